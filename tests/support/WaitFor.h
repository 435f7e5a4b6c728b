#pragma once

#include <chrono>
#include <thread>

// Waits for Condition, looking again every few milliseconds, for at most Bound; true
// once it holds. For what a thread of its own or another process does, which nothing
// tells the test: the test waits for what it expects instead of sleeping a while and
// then looking, so that a loaded machine only makes it wait longer.
template <typename Condition>
bool WaitFor(Condition &&condition, std::chrono::milliseconds bound = std::chrono::seconds(20))
{
    const auto until = std::chrono::steady_clock::now() + bound;
    while (!condition()) {
        if (std::chrono::steady_clock::now() >= until)
            return condition();
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
}
