#pragma once

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>
#include <type_traits>

// One call to the engine and the state it works on: its inputs, set by the caller
// before the call, and its results, read by the caller once the call has ended. The
// call is a plain function of its state (a lambda that captures nothing), so it
// reaches nothing of its caller's: no local of a frame that may have returned, no
// member that may by then serve other work. The state is shared with the caller,
// never borrowed from it, and holds references of its own to the engine objects the
// call uses: a call given up keeps its state, and what the state holds is let go when
// the call ends, on the call's thread.
class TExIBCall
{
public:
    TExIBCall() = default;
    template <typename State>
    TExIBCall(std::shared_ptr<State> state, std::type_identity_t<void (*)(State &)> call)
        : m_invoke(&Invoke<State>), m_call(reinterpret_cast<void (*)()>(call)), m_state(std::move(state))
    {
    }

    void operator()() const { m_invoke(m_state.get(), m_call); }
    explicit operator bool() const { return m_call != nullptr; }
    // Lets go of this share of the state.
    void Reset() { *this = TExIBCall(); }

private:
    template <typename State>
    static void Invoke(void *state, void (*call)())
    {
        reinterpret_cast<void (*)(State &)>(call)(*static_cast<State *>(state));
    }

    void (*m_invoke)(void *, void (*)()) = nullptr;
    void (*m_call)() = nullptr;
    std::shared_ptr<void> m_state;
};

// The state of one kind of call, kept for the next call of that kind so that a call
// needs no new one. A call given up keeps the state it had; the next call then gets a
// new one.
template <typename State>
class TExIBCallSlot
{
public:
    // The state for the next call; the caller sets every input the call reads.
    State &Next()
    {
        // Only this slot holds the state once its last call has ended.
        if (!m_state || m_state.use_count() != 1)
            m_state = std::make_shared<State>();
        std::atomic_thread_fence(std::memory_order_acquire);  // what that call wrote is seen
        return *m_state;
    }
    // The call of Function on the state Next gave.
    TExIBCall Call(void (*function)(State &)) const { return TExIBCall(m_state, function); }

private:
    std::shared_ptr<State> m_state;
};

// Runs the calls of a connection to a Firebird server on a thread of its own. The
// Firebird 3 client waits for a server's answer as long as its socket stays open and
// has no time limit of its own for a request, so a network that goes silent would
// hold the caller for good. While a call waits here, the calling thread keeps
// answering its windows (painting, the window system; clicks, keys and the end by a
// signal wait for the call's end, so no other work can start on the connection
// meanwhile and nothing undoes the work that waits), and a call
// that gets no answer within its bound is ended.
class TExIBCallThread
{
public:
    TExIBCallThread();
    ~TExIBCallThread();
    TExIBCallThread(const TExIBCallThread &) = delete;
    TExIBCallThread &operator=(const TExIBCallThread &) = delete;

    // Ends the call under way once its bound has passed; runs on the waiting thread.
    std::function<void()> Abort;

    enum class TEnd { Answered, Aborted, Abandoned };
    // How a call past its bound is given up: after the abort has had a short second
    // bound to end it (a call on the connection's attachment, which the abort ends),
    // or at once, without the abort (a call that touches nothing of the connection's,
    // such as one on an attachment of its own).
    enum class TGiveUp { AfterAbort, AtBound };

    // Runs Call on the thread and waits for its end, rethrowing what it threw. Past
    // the bound, Abort ends it: Run gives Aborted when the call then fails (the error
    // it ends with is dropped). A call the abort does not end within a short second
    // bound (or, with AtBound, any call past its bound) is left to end on its own with
    // its state and Run gives Abandoned: nothing the call does from then on reaches the
    // caller, whose next call runs on a new thread. Raises when called again while a
    // call waits.
    TEnd Run(TExIBCall call, std::chrono::milliseconds bound, TGiveUp giveUp = TGiveUp::AfterAbort);

    // Queues Call and returns at once, so that the caller prepares its next work while
    // the server does this one; every later call runs after it. Past kPostedAhead
    // calls still to run, waits (within the bound, as Run) for the oldest to end. A
    // posted call that fails keeps its error for WaitPosted, and the posted calls
    // after it are not run; Run's calls still are, and never report it.
    TEnd Post(TExIBCall call, std::chrono::milliseconds bound);
    // Waits (within the bound, as Run) for the posted calls to end; rethrows the error
    // of the first that failed, once. Discard: drops that error instead.
    TEnd WaitPosted(std::chrono::milliseconds bound, bool discard = false);
    static constexpr int kPostedAhead = 2;

    // True while a call of this thread waits for its end.
    bool Busy() const { return m_busy; }

private:
    struct TShared;
    void Start();
    static void Work(const std::shared_ptr<TShared> &shared);
    // Waits until Ready holds, answering the windows and ending the call under way
    // past the bound (see Run).
    TEnd Wait(const std::function<bool()> &ready, std::chrono::milliseconds bound, TGiveUp giveUp);

    std::shared_ptr<TShared> m_shared;
    std::thread m_thread;
    bool m_busy = false;
};
