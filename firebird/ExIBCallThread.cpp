#include "ExIBCallThread.h"

#include "ExDatabaseError.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QThread>
#include <atomic>
#include <condition_variable>
#include <mutex>

namespace {

using Clock = std::chrono::steady_clock;
using std::chrono::milliseconds;

// Most answers come within this: the windows are not disturbed for them.
constexpr milliseconds kQuiet{100};
// How often the windows are answered while a call waits.
constexpr milliseconds kSlice{20};
// Calls come and end in quick runs (a row fetched from the client's buffer takes a
// microsecond): each side looks for the other's next step this long before it
// sleeps, as waking a sleeping thread costs far more than such a call.
constexpr std::chrono::microseconds kSpin{50};

// True when Flag was set within Spin.
bool SpinUntil(const std::atomic<bool> &flag, std::chrono::microseconds spin)
{
    const Clock::time_point until = Clock::now() + spin;
    do {
        for (int i = 0; i < 64; ++i) {
            if (flag.load(std::memory_order_acquire))
                return true;
        }
        std::this_thread::yield();
    } while (Clock::now() < until);
    return flag.load(std::memory_order_acquire);
}

// Paints and answers the window system; clicks and keys wait.
void AnswerWindows()
{
    QCoreApplication *app = QCoreApplication::instance();
    if (app && QThread::currentThread() == app->thread() && !QCoreApplication::closingDown())
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

struct TExIBCallThread::TShared
{
    std::mutex Mutex;
    std::condition_variable Wake;  // a call or the end, for the thread
    std::condition_variable Ended;  // a call's end, for the caller
    std::function<void()> Call, Discard;
    // Set under the mutex, and read without it while spinning.
    std::atomic<bool> Pending{false};
    std::atomic<bool> Done{false};
    bool Abandoned = false;
    bool Stop = false;
    std::exception_ptr Error;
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
        SpinUntil(s.Pending, kSpin);
        lock.lock();
        s.Wake.wait(lock, [&s] { return s.Pending.load() || s.Stop; });
        if (!s.Pending)
            return;
        s.Pending = false;
        const std::function<void()> call = std::move(s.Call);
        lock.unlock();
        std::exception_ptr error;
        try {
            call();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        s.Error = error;
        s.Done = true;
        if (s.Abandoned) {
            // No one waits any more: what the call made is let go here, and the
            // thread ends.
            const std::function<void()> discard = std::move(s.Discard);
            lock.unlock();
            if (discard)
                discard();
            return;
        }
        s.Ended.notify_all();
    }
}

TExIBCallThread::TEnd TExIBCallThread::Run(const std::function<void()> &call, milliseconds bound,
                                           const std::function<void()> &discard)
{
    if (m_busy)
        throw EDatabaseError(QStringLiteral("O servidor do banco de dados ainda não respondeu ao pedido anterior. "
                                            "Tente novamente em instantes."));
    m_busy = true;
    struct TNotBusy
    {
        bool &Busy;
        ~TNotBusy() { Busy = false; }
    } notBusy{m_busy};

    Start();
    TShared &s = *m_shared;
    std::unique_lock lock(s.Mutex);
    s.Call = call;
    s.Discard = discard;
    s.Done = false;
    s.Error = nullptr;
    s.Pending = true;
    s.Wake.notify_all();

    const Clock::time_point deadline = Clock::now() + bound;
    TEnd end = TEnd::Answered;
    lock.unlock();
    SpinUntil(s.Done, kSpin);
    lock.lock();
    s.Ended.wait_until(lock, std::min(deadline, Clock::now() + kQuiet), [&s] { return s.Done.load(); });
    while (!s.Done) {
        if (end == TEnd::Answered && Clock::now() >= deadline) {
            if (discard) {
                s.Abandoned = true;
                lock.unlock();
                m_thread.detach();  // it ends on its own after the call
                m_shared.reset();
                return TEnd::Abandoned;
            }
            end = TEnd::Aborted;
            lock.unlock();
            if (Abort)
                Abort();
            lock.lock();
            continue;
        }
        lock.unlock();
        AnswerWindows();
        lock.lock();
        const Clock::time_point next = Clock::now() + kSlice;
        const Clock::time_point until = end == TEnd::Answered ? std::min(next, deadline) : next;
        s.Ended.wait_until(lock, until, [&s] { return s.Done.load(); });
    }
    const std::exception_ptr error = s.Error;
    s.Error = nullptr;
    lock.unlock();
    if (!error)
        return TEnd::Answered;  // an answer that came as the call was being ended
    if (end == TEnd::Aborted)
        return end;  // its error says only that the call was ended
    std::rethrow_exception(error);
}
