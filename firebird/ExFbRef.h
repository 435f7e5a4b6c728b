#pragma once

#include <firebird/Interface.h>

#include <utility>

// Owns one reference to an engine interface (attachment, transaction, statement,
// cursor, blob, metadata): released when the holder goes, however the block ends.
// The calls that free the interface themselves when they succeed (close, free,
// commit, rollback, detach) go through Finish, so the holder lets go only then;
// when such a call fails the holder still releases the interface. A call on another
// thread finishes a reference of its own (Share), never its owner's: the owner's
// holder may by then hold other work's interface.
template <typename T>
class TExFbRef
{
public:
    TExFbRef() = default;
    explicit TExFbRef(T *interface) : m_interface(interface) {}
    ~TExFbRef() { Reset(); }
    TExFbRef(const TExFbRef &) = delete;
    TExFbRef &operator=(const TExFbRef &) = delete;
    TExFbRef(TExFbRef &&other) noexcept : m_interface(other.Take()) {}
    TExFbRef &operator=(TExFbRef &&other) noexcept
    {
        Reset(other.Take());
        return *this;
    }

    T *Get() const { return m_interface; }
    T *operator->() const { return m_interface; }
    explicit operator bool() const { return m_interface != nullptr; }

    void Reset(T *interface = nullptr)
    {
        if (m_interface)
            m_interface->release();
        m_interface = interface;
    }
    // Gives up ownership without releasing.
    T *Take() { return std::exchange(m_interface, nullptr); }
    // A reference of its own to the same interface.
    TExFbRef Share() const
    {
        if (m_interface)
            m_interface->addRef();
        return TExFbRef(m_interface);
    }

    // call(interface) frees the interface when it returns; a throw leaves it held.
    template <typename Call>
    void Finish(Call &&call)
    {
        if (!m_interface)
            return;
        std::forward<Call>(call)(m_interface);
        m_interface = nullptr;
    }

    // Finish for the way out: when the call fails the interface is only released.
    template <typename Call>
    void FinishOrRelease(Call &&call) noexcept
    {
        try {
            Finish(std::forward<Call>(call));
        } catch (const Firebird::FbException &) {
        }
        Reset();
    }

private:
    T *m_interface = nullptr;
};
