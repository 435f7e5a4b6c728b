#pragma once

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

// Ends a wait that nothing else would end: unless it goes first, after Delay it runs
// Action on a thread of its own (letting a held call go), so that a wait with no end
// of its own fails the test instead of holding it.
class Rescue
{
public:
    Rescue(std::function<void()> action, std::chrono::milliseconds delay)
        : m_thread([this, action = std::move(action), delay] {
              std::unique_lock lock(m_mutex);
              if (!m_end.wait_for(lock, delay, [this] { return m_stop; }))
                  action();
          })
    {
    }
    ~Rescue()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_end.notify_all();
        m_thread.join();
    }
    Rescue(const Rescue &) = delete;
    Rescue &operator=(const Rescue &) = delete;

private:
    std::mutex m_mutex;
    std::condition_variable m_end;
    bool m_stop = false;
    std::thread m_thread;
};
