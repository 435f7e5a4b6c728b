#pragma once

#include <exception>
#include <utility>

// One side of a counted disable/enable pair for the life of a block. The normal way
// out calls Enable, whose errors pass on; on the way out of an error the destructor
// enables, and what that raises is dropped so that the first error wins.
template <typename T, void (T::*DisableFn)(), void (T::*EnableFn)()> class [[nodiscard]] TCountedGuard
{
public:
    // Takes over a disable made earlier elsewhere instead of making one.
    enum AdoptTag { Adopt };

    explicit TCountedGuard(T &object) : m_object(&object) { (object.*DisableFn)(); }
    TCountedGuard(T &object, AdoptTag) : m_object(&object) {}
    ~TCountedGuard()
    {
        if (!m_object)
            return;
        try {
            (m_object->*EnableFn)();
        } catch (const std::exception &) {
        }
    }
    TCountedGuard(const TCountedGuard &) = delete;
    TCountedGuard &operator=(const TCountedGuard &) = delete;

    void Enable() { (std::exchange(m_object, nullptr)->*EnableFn)(); }
    // Leaves the pair open for a later enable.
    void Keep() { m_object = nullptr; }

private:
    T *m_object;
};
