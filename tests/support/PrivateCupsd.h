#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <optional>

// A print service of the test's own: cupsd started as root on a private
// ServerRoot, listening only on a socket in a private folder, with queues whose
// backend writes each job's bytes to a file. CUPS_SERVER points at it while the
// object lives; the daemon is stopped by its own process id.
class PrivateCupsd
{
public:
    PrivateCupsd();
    ~PrivateCupsd();
    PrivateCupsd(const PrivateCupsd &) = delete;
    PrivateCupsd &operator=(const PrivateCupsd &) = delete;

    // Empty when the service runs; else why it could not start.
    const QString &Failure() const { return m_failure; }

    // A raw queue of that name whose jobs are captured; false with the reason in
    // Failure() when it cannot be made.
    bool AddCaptureQueue(const QString &name);

    // Waits for the job to reach a final state (pending, held and processing jobs are
    // waited for) and returns it (IPP job-state values: 7 cancelled, 8 aborted,
    // 9 completed); nothing when it does not end within the time.
    std::optional<int> WaitForJob(const QString &queue, int jobId, int timeoutMs = 30000) const;
    // The jobs of a queue so far, oldest first.
    QList<int> Jobs(const QString &queue) const;
    // What the backend received for the job; nothing when it never ran.
    std::optional<QByteArray> Captured(int jobId) const;
    // The daemon's own log, for failure messages.
    QString ErrorLog() const;

private:
    bool Start();
    void Stop();

    QTemporaryDir m_dir;
    QProcess m_daemon;
    QString m_failure;
    QByteArray m_previousServer;
    bool m_hadServer = false;
};
