/*
 * The provider hands each queued attachment to attachDatabase in queue order, and each attachment
 * counts its calls in atomic fields. A held ping waits on the mutex and condition variable until
 * LetGo sets the flag; cancelOperation counts and wakes the waiters but leaves that flag alone, so
 * an abort never ends a held ping. Each call first checks the reference count, so one made after
 * release is recorded rather than crashing.
 */
#include "HeldEngine.h"

#include "ExFirebirdApi.h"

#include <ibase.h>

using namespace std::chrono_literals;

void HeldAttachment::Used()
{
    if (Released())
        UsedAfterRelease = true;
}

void HeldAttachment::LetGo()
{
    {
        const std::lock_guard lock(m_mutex);
        m_letGo = true;
    }
    m_changed.notify_all();
}

void HeldAttachment::getInfo(Firebird::ThrowStatusWrapper *, unsigned, const unsigned char *, unsigned length,
                             unsigned char *buffer)
{
    Used();
    if (length > 0)
        buffer[0] = isc_info_end;
}

void HeldAttachment::cancelOperation(Firebird::ThrowStatusWrapper *, int)
{
    Used();
    {
        const std::lock_guard lock(m_mutex);
        ++Cancels;
    }
    m_changed.notify_all();  // the abort does not end a held ping
}

void HeldAttachment::ping(Firebird::ThrowStatusWrapper *)
{
    Used();
    ++Pings;
    if (HoldPing) {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_letGo; });
    }
    PingEnded = true;
}

void HeldAttachment::detach(Firebird::ThrowStatusWrapper *)
{
    Used();
    ++Detaches;
    release();  // a detach that succeeds frees the interface
    if (HoldDetach) {
        // Ends just as the bound's abort comes.
        std::unique_lock lock(m_mutex);
        // Waits at most 5 seconds for the first cancel; a detach that sees no abort still returns
        // then.
        m_changed.wait_for(lock, 5s, [this] { return Cancels.load() > 0; });
    }
}

HeldProvider::HeldProvider()
{
    ExFb::SetProvider(this);
}

HeldProvider::~HeldProvider()
{
    ExFb::SetProvider(nullptr);
}

void HeldProvider::Queue(HeldAttachment &attachment)
{
    const std::lock_guard lock(m_mutex);
    m_next.push_back(&attachment);
}

Firebird::IAttachment *HeldProvider::attachDatabase(Firebird::ThrowStatusWrapper *, const char *, unsigned,
                                                    const unsigned char *)
{
    const std::lock_guard lock(m_mutex);
    // An empty queue gives a null attachment.
    if (m_next.empty())
        return nullptr;
    HeldAttachment *next = m_next.front();
    m_next.pop_front();
    return next;
}
