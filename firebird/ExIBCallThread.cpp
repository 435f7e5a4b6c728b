#include "ExIBCallThread.h"

#include "ExDatabaseError.h"

#include "ExCallWait.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <stdexcept>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Most answers come within this: the windows are not disturbed for them.
constexpr milliseconds kQuiet{100};
// How often the windows are answered while a call waits.
constexpr milliseconds kSlice{20};
// After the abort, how long a call may take to end; a call the abort does not end is
// left behind (see Wait).
constexpr milliseconds kAfterAbort{3000};
// Calls come and end in quick runs (a row fetched from the client's buffer takes a
// microsecond): each side looks for the other's next step this long before it
// sleeps, as waking a sleeping thread costs far more than such a call.
constexpr std::chrono::microseconds kSpin{50};

// True when Ready held within Spin.
template <typename Ready>
bool SpinUntil(Ready &&ready, std::chrono::microseconds spin)
{
    const Clock::time_point until = Clock::now() + spin;
    do {
        for (int i = 0; i < 64; ++i) {
            if (ready())
                return true;
        }
        std::this_thread::yield();
    } while (Clock::now() < until);
    return ready();
}

} // namespace

struct TExIBCallThread::TShared
{
    struct TJob
    {
        TExIBCall Call;
        bool Posted = false;
    };
    // The calls to run, in order: at most the posted calls ahead and one of Run's wait
    // at a time, so a ring of fixed size holds them without allocating.
    class TQueue
    {
    public:
        bool Empty() const { return m_count == 0; }
        void Push(TJob job)
        {
            if (m_count == kSize)
                throw std::logic_error("TExIBCallThread: too many calls queued");
            m_jobs[(m_first + m_count++) % kSize] = std::move(job);
        }
        TJob Pop()
        {
            TJob job = std::move(m_jobs[m_first]);
            m_first = (m_first + 1) % kSize;
            --m_count;
            return job;
        }

    private:
        static constexpr int kSize = kPostedAhead + 2;
        std::array<TJob, kSize> m_jobs;
        int m_first = 0;
        int m_count = 0;
    };
    std::mutex Mutex;
    std::condition_variable Wake;  // a call or the end, for the thread
    std::condition_variable Ended;  // a call's end, for the caller
    TQueue Queue;
    // Set under the mutex, and read without it while spinning.
    std::atomic<bool> Pending{false};  // the queue holds a call
    std::atomic<bool> Done{true};  // nothing queued or running
    std::atomic<int> Posted{0};  // posted calls queued or running
    bool Abandoned = false;
    bool Stop = false;
    std::exception_ptr Error, PostedError;
};

TExIBCallThread::TExIBCallThread() = default;

TExIBCallThread::~TExIBCallThread()
{
    if (!m_shared)
        return;
    {
        const std::lock_guard lock(m_shared->Mutex);
        m_shared->Stop = true;
    }
    m_shared->Wake.notify_all();
    m_thread.join();
}

void TExIBCallThread::Start()
{
    if (m_shared)
        return;
    m_shared = std::make_shared<TShared>();
    m_thread = std::thread(&TExIBCallThread::Work, m_shared);
}

void TExIBCallThread::Work(const std::shared_ptr<TShared> &shared)
{
    TShared &s = *shared;
    std::unique_lock lock(s.Mutex);
    for (;;) {
        lock.unlock();
        SpinUntil([&s] { return s.Pending.load(std::memory_order_acquire); }, kSpin);
        lock.lock();
        s.Wake.wait(lock, [&s] { return s.Pending.load() || s.Stop; });
        if (!s.Pending)
            return;
        TShared::TJob job = s.Queue.Pop();
        s.Pending = !s.Queue.Empty();
        // The posted calls after a failed one belong to the work that failed.
        const bool skip = job.Posted && s.PostedError;
        lock.unlock();
        std::exception_ptr error;
        if (!skip) {
            try {
                job.Call();
            } catch (...) {
                error = std::current_exception();
            }
        }
        // The call's share of its state goes before its end is told: the caller then
        // holds the state alone. A call left behind lets go of what it held here.
        job.Call.Reset();
        lock.lock();
        if (job.Posted) {
            if (error && !s.PostedError)
                s.PostedError = error;
            --s.Posted;
        } else {
            s.Error = error;
        }
        if (s.Queue.Empty())
            s.Done = true;
        if (s.Abandoned && s.Queue.Empty())
            return;  // no one waits any more: the thread ends
        s.Ended.notify_all();
    }
}

namespace {

struct TNotBusy
{
    bool &Busy;
    ~TNotBusy() { Busy = false; }
};

void CheckNotBusy(bool busy)
{
    if (busy)
        throw EDatabaseError(QStringLiteral("O servidor do banco de dados ainda não respondeu ao pedido anterior. "
                                            "Tente novamente em instantes."));
}

} // namespace

TExIBCallThread::TEnd TExIBCallThread::Wait(const std::function<bool()> &ready, milliseconds bound,
                                            TGiveUp giveUp)
{
    TShared &s = *m_shared;
    Clock::time_point deadline = Clock::now() + bound;
    TEnd end = TEnd::Answered;
    SpinUntil(ready, kSpin);
    std::unique_lock lock(s.Mutex);
    s.Ended.wait_until(lock, std::min(deadline, Clock::now() + kQuiet), ready);
    // Paints and answers the window system; clicks, keys and the end by a signal wait
    // for the call's end, as what they do could undo the work that waits.
    std::optional<TExCallWait> answering;
    while (!ready()) {
        if (Clock::now() >= deadline) {
            if (end == TEnd::Aborted || giveUp == TGiveUp::AtBound) {
                // Left to end on its own, with its state; the calls not yet begun
                // belong to the work given up, and go with what they hold.
                s.Abandoned = true;
                TShared::TQueue dropped;
                std::swap(dropped, s.Queue);
                s.Pending = false;
                lock.unlock();
                m_thread.detach();
                m_shared.reset();
                return TEnd::Abandoned;
            }
            end = TEnd::Aborted;
            lock.unlock();
            if (Abort)
                Abort();
            lock.lock();
            deadline = Clock::now() + kAfterAbort;
            continue;
        }
        lock.unlock();
        if (!answering)
            answering.emplace();
        answering->AnswerEvents();
        lock.lock();
        s.Ended.wait_until(lock, std::min(Clock::now() + kSlice, deadline), ready);
    }
    return end;
}

TExIBCallThread::TEnd TExIBCallThread::Run(TExIBCall call, milliseconds bound, TGiveUp giveUp)
{
    CheckNotBusy(m_busy);
    m_busy = true;
    const TNotBusy notBusy{m_busy};

    Start();
    TShared *s = m_shared.get();
    // A call left behind at its bound must be the only one: the posted ones end first.
    if (giveUp == TGiveUp::AtBound && s->Posted > 0) {
        const TEnd end = Wait([s] { return s->Posted.load() == 0; }, bound, TGiveUp::AfterAbort);
        if (end != TEnd::Answered)
            return end;
    }
    {
        const std::lock_guard lock(s->Mutex);
        s->Queue.Push({std::move(call), false});
        s->Error = nullptr;
        s->Done = false;
        s->Pending = true;
    }
    s->Wake.notify_all();
    const TEnd end = Wait([s] { return s->Done.load(); }, bound, giveUp);
    if (end == TEnd::Abandoned)
        return end;
    std::unique_lock lock(s->Mutex);
    const std::exception_ptr error = std::exchange(s->Error, nullptr);
    lock.unlock();
    if (!error)
        return TEnd::Answered;  // an answer that came as the call was being ended
    if (end == TEnd::Aborted)
        return end;  // its error says only that the call was ended
    std::rethrow_exception(error);
}

TExIBCallThread::TEnd TExIBCallThread::Post(TExIBCall call, milliseconds bound)
{
    CheckNotBusy(m_busy);
    m_busy = true;
    const TNotBusy notBusy{m_busy};

    Start();
    TShared *s = m_shared.get();
    if (s->Posted >= kPostedAhead) {
        const TEnd end = Wait([s] { return s->Posted.load() < kPostedAhead; }, bound, TGiveUp::AfterAbort);
        if (end != TEnd::Answered)
            return end;
    }
    {
        const std::lock_guard lock(s->Mutex);
        s->Queue.Push({std::move(call), true});
        ++s->Posted;
        s->Done = false;
        s->Pending = true;
    }
    s->Wake.notify_all();
    return TEnd::Answered;
}

TExIBCallThread::TEnd TExIBCallThread::WaitPosted(milliseconds bound, bool discard)
{
    if (!m_shared)
        return TEnd::Answered;
    CheckNotBusy(m_busy);
    m_busy = true;
    const TNotBusy notBusy{m_busy};

    TShared *s = m_shared.get();
    const TEnd end = Wait([s] { return s->Posted.load() == 0; }, bound, TGiveUp::AfterAbort);
    if (end == TEnd::Abandoned)
        return end;  // s is the left call's own now
    std::unique_lock lock(s->Mutex);
    const std::exception_ptr error = std::exchange(s->PostedError, nullptr);
    lock.unlock();
    if (!error || discard || end == TEnd::Aborted)
        return end;
    std::rethrow_exception(error);
}
