#pragma once

#include <QThread>
#include <atomic>
#include <exception>
#include <functional>

// A worker thread whose body is an event. What the body throws is kept and handed
// to OnError on the GUI thread by ReportError, once the thread has ended: no call
// ever waits across threads, so a destructor that joins cannot deadlock.
class TExThread : public QThread
{
    Q_OBJECT
public:
    TExThread() = default;
    ~TExThread() override;

    std::function<void(TExThread *sender)> OnExecute;
    std::function<void(TExThread *sender, const std::exception &e)> OnError;
    std::function<void(TExThread *sender)> OnDestroy;

    // The system's id of the running thread (0 before it runs).
    int ThreadID() const { return m_threadID; }
    // Hands the kept error, if any, to OnError; call on the GUI thread after the end.
    void ReportError();

protected:
    void run() override;

private:
    std::atomic<int> m_threadID{0};
    std::exception_ptr m_error;
};
