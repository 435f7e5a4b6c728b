#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <thread>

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

    // Runs Call on the thread and waits for its end, rethrowing what it threw. Past
    // the bound, Abort ends it: Run gives Aborted when the call then fails (the error
    // it ends with is dropped). A call the abort does not end within a short second
    // bound is left to end on its own and Run gives Abandoned: the caller must then
    // let go of nothing the call may still use. A call that owns everything it
    // touches can be given Discard instead: past the bound it is left to end on its
    // own (its thread then runs Discard) and Run gives Abandoned at once. Raises when
    // called again while a call waits.
    TEnd Run(const std::function<void()> &call, std::chrono::milliseconds bound,
             const std::function<void()> &discard = nullptr);

    // Queues Call and returns at once, so that the caller prepares its next work while
    // the server does this one; every later call runs after it. Past kPostedAhead
    // calls still to run, waits (within the bound, as Run) for the oldest to end. A
    // posted call that fails keeps its error for WaitPosted, and the posted calls
    // after it are not run; Run's calls still are, and never report it.
    TEnd Post(const std::function<void()> &call, std::chrono::milliseconds bound);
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
    // past the bound (Discard as in Run).
    TEnd Wait(const std::function<bool()> &ready, std::chrono::milliseconds bound,
              const std::function<void()> &discard);

    std::shared_ptr<TShared> m_shared;
    std::thread m_thread;
    bool m_busy = false;
};
