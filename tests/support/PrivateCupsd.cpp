/*
 * Runs a private cupsd for a test and points the CUPS client library at it. The constructor saves
 * CUPS_SERVER, then Start builds a temporary ServerRoot with its own configuration and a shell
 * backend that writes each job to out/job-N.bin, launches the daemon in the foreground, and polls
 * its socket until it accepts connections. If anything fails, Stop undoes what was started and
 * Failure() keeps the reason. Once the daemon runs, AddCaptureQueue adds queues through lpadmin,
 * Jobs and WaitForJob query the daemon named by CUPS_SERVER, and Captured reads what the backend
 * wrote. The destructor calls Stop, which ends the daemon and restores CUPS_SERVER.
 */
#include "PrivateCupsd.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QStandardPaths>
#include <QThread>
#include <cups/cups.h>
#include <unistd.h>

namespace {

// Replaces any earlier content with Text as UTF-8. Empty Permissions keeps the mode the file was
// created with; otherwise the mode is set after closing, and a failed change counts as a failure.
bool WriteText(const QString &path, const QString &text, QFile::Permissions permissions = {})
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    file.write(text.toUtf8());
    file.close();
    return permissions == QFile::Permissions() || file.setPermissions(permissions);
}

} // namespace

PrivateCupsd::PrivateCupsd()
{
    // Keeps both whether CUPS_SERVER was set and its value, so Stop can leave an unset variable
    // unset instead of setting it to empty.
    m_hadServer = qEnvironmentVariableIsSet("CUPS_SERVER");
    m_previousServer = qgetenv("CUPS_SERVER");
    // A failed start may leave a daemon running, for instance one that never listened; Stop ends
    // it and restores the environment, while m_failure keeps the reason.
    if (!Start())
        Stop();
}

PrivateCupsd::~PrivateCupsd()
{
    Stop();
}

bool PrivateCupsd::Start()
{
    if (geteuid() != 0) {
        m_failure = QStringLiteral("the private print service needs root (the daemon starts as root, runs as lp)");
        return false;
    }
    const QString cupsd = QStandardPaths::findExecutable(QStringLiteral("cupsd"), {QStringLiteral("/usr/sbin")});
    if (cupsd.isEmpty() || !QFile::exists(QStringLiteral("/usr/lib/cups/daemon/cups-exec"))) {
        m_failure = QStringLiteral("cupsd is not installed (package cups-daemon)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return false;
    }

    // The daemon checks that the folders of its programs belong to root and cannot
    // be written by others.
    const QString root = m_dir.path();
    // Mode 0755 lets the daemon, which runs as lp, reach the files below while only the owner
    // (root) can write.
    QFile::setPermissions(root, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner | QFile::ReadGroup |
                                    QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    QDir dir(root);
    for (const char *sub : {"conf", "bin/backend", "bin/daemon", "spool/tmp", "cache", "state", "log", "run", "out"})
        dir.mkpath(QString::fromLatin1(sub));
    // cups-files.conf points ServerBin at root/bin, so the daemon looks for its cups-exec helper
    // there.
    QFile::link(QStringLiteral("/usr/lib/cups/daemon/cups-exec"), root + QStringLiteral("/bin/daemon/cups-exec"));

    // The same path is the daemon's only Listen address and later the value of CUPS_SERVER, so no
    // TCP port is used.
    const QString socket = root + QStringLiteral("/run/cups.sock");
    // cupsd.conf allows every operation without authentication, so lpadmin and job queries work
    // without credentials. cups-files.conf moves spool, cache, state and logs under the private
    // root and keeps the system DataDir.
    const bool written =
        WriteText(root + QStringLiteral("/conf/cupsd.conf"),
                  QStringLiteral("LogLevel info\n"
                                 "Listen %1\n"
                                 "Browsing No\n"
                                 "WebInterface No\n"
                                 "DefaultAuthType None\n"
                                 "<Location />\n  Order allow,deny\n  Allow all\n</Location>\n"
                                 "<Policy default>\n  <Limit All>\n    Order allow,deny\n    Allow all\n"
                                 "  </Limit>\n</Policy>\n")
                      .arg(socket)) &&
        WriteText(root + QStringLiteral("/conf/cups-files.conf"),
                  QStringLiteral("User lp\nGroup lp\nSystemGroup root\n"
                                 "ServerRoot %1/conf\nServerBin %1/bin\nDataDir /usr/share/cups\n"
                                 "RequestRoot %1/spool\nTempDir %1/spool/tmp\nCacheDir %1/cache\n"
                                 "StateDir %1/state\nAccessLog %1/log/access_log\n"
                                 "ErrorLog %1/log/error_log\nPageLog %1/log/page_log\n")
                      .arg(root)) &&
        // Not world-executable: the daemon runs it as root, so it may write here.
        WriteText(root + QStringLiteral("/bin/backend/capture"),
                  QStringLiteral("#!/bin/sh\n"
                                 "[ $# -eq 0 ] && { echo 'direct capture \"Unknown\" \"Captura\"'; exit 0; }\n"
                                 "out=%1/out/job-$1\n"
                                 "if [ -n \"$6\" ]; then cat \"$6\" > \"$out.part\"; else cat > \"$out.part\"; fi\n"
                                 "mv \"$out.part\" \"$out.bin\"\n")
                      .arg(root),
                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (!written) {
        m_failure = QStringLiteral("the service's files could not be written");
        return false;
    }

    m_daemon.setProcessChannelMode(QProcess::MergedChannels);
    // "-f" keeps cupsd in the foreground, so the process QProcess holds is the daemon itself and
    // Stop can signal it directly.
    m_daemon.start(cupsd, {QStringLiteral("-f"), QStringLiteral("-c"), root + QStringLiteral("/conf/cupsd.conf"),
                           QStringLiteral("-s"), root + QStringLiteral("/conf/cups-files.conf")});
    if (!m_daemon.waitForStarted(10000)) {
        m_failure = QStringLiteral("cupsd did not start: ") + m_daemon.errorString();
        return false;
    }
    // Each round, for up to 60 s, first checks that the daemon still runs (reporting its output
    // and the tail of its log if not), then tries the socket for 200 ms, then sleeps 50 ms.
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (m_daemon.state() != QProcess::Running) {
            m_failure = QStringLiteral("cupsd stopped: ") + QString::fromLocal8Bit(m_daemon.readAll()) + ErrorLog();
            return false;
        }
        QLocalSocket probe;
        probe.connectToServer(socket);
        if (probe.waitForConnected(200))
            break;
        QThread::msleep(50);
    }
    if (deadline.hasExpired()) {
        m_failure = QStringLiteral("cupsd did not listen in time: ") + ErrorLog();
        return false;
    }

    // From here CUPS calls in this process and child programs such as lpadmin, which inherit the
    // environment, use the private socket.
    qputenv("CUPS_SERVER", socket.toLocal8Bit());
    cupsSetServer(nullptr);  // read CUPS_SERVER again
    return true;
}

void PrivateCupsd::Stop()
{
    // Stop runs after a failed start and again from the destructor; the state check skips the
    // daemon on the second call, but the environment is restored each time.
    if (m_daemon.state() != QProcess::NotRunning) {
        m_daemon.terminate();  // SIGTERM to its own process id
        if (!m_daemon.waitForFinished(10000)) {
            m_daemon.kill();
            m_daemon.waitForFinished(5000);
        }
    }
    if (m_hadServer)
        qputenv("CUPS_SERVER", m_previousServer);
    else
        qunsetenv("CUPS_SERVER");
    cupsSetServer(nullptr);
}

bool PrivateCupsd::AddCaptureQueue(const QString &name)
{
    QProcess lpadmin;
    lpadmin.setProcessChannelMode(QProcess::MergedChannels);
    // "-E" enables the queue and lets it accept jobs, "capture:/" selects the private backend, and
    // "raw" passes the job bytes unchanged.
    lpadmin.start(QStringLiteral("lpadmin"), {QStringLiteral("-p"), name, QStringLiteral("-E"), QStringLiteral("-v"),
                                              QStringLiteral("capture:/"), QStringLiteral("-m"),
                                              QStringLiteral("raw")});
    // Fails on a timeout, a crash or a nonzero exit; the message joins lpadmin's output and
    // QProcess's error text.
    if (!lpadmin.waitForFinished(30000) || lpadmin.exitStatus() != QProcess::NormalExit || lpadmin.exitCode() != 0) {
        m_failure = QStringLiteral("lpadmin failed: ") + QString::fromLocal8Bit(lpadmin.readAll()) +
                    lpadmin.errorString();
        return false;
    }
    return true;
}

QList<int> PrivateCupsd::Jobs(const QString &queue) const
{
    QList<int> ids;
    cups_job_t *jobs = nullptr;
    // CUPS_HTTP_DEFAULT connects to the server named by CUPS_SERVER; 0 asks for every user's jobs,
    // and CUPS_WHICHJOBS_ALL includes finished ones.
    const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
    for (int i = 0; i < count; ++i)
        ids << jobs[i].id;
    cupsFreeJobs(count, jobs);
    // CUPS gives jobs increasing ids, so sorting by id puts the oldest first.
    std::sort(ids.begin(), ids.end());
    return ids;
}

// Polls every 50 ms and treats any state from IPP_JSTATE_CANCELED (7) upward as final. The
// do-while asks at least once, even with a zero timeout. For example, if the job completes after 2
// s under the default 30000 ms, the result is 9.
std::optional<int> PrivateCupsd::WaitForJob(const QString &queue, int jobId, int timeoutMs) const
{
    const QDeadlineTimer deadline(timeoutMs);
    do {
        cups_job_t *jobs = nullptr;
        const int count = cupsGetJobs2(CUPS_HTTP_DEFAULT, &jobs, queue.toUtf8().constData(), 0, CUPS_WHICHJOBS_ALL);
        std::optional<int> state;
        for (int i = 0; i < count; ++i)
            if (jobs[i].id == jobId && jobs[i].state >= IPP_JSTATE_CANCELED)
                state = int(jobs[i].state);
        cupsFreeJobs(count, jobs);
        if (state)
            return state;
        QThread::msleep(50);
    } while (!deadline.hasExpired());
    return std::nullopt;
}

std::optional<QByteArray> PrivateCupsd::Captured(int jobId) const
{
    // The backend renames job-N.part to job-N.bin only after cat has finished, so a file found
    // here holds the whole job.
    QFile file(m_dir.filePath(QStringLiteral("out/job-%1.bin").arg(jobId)));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return file.readAll();
}

QString PrivateCupsd::ErrorLog() const
{
    QFile file(m_dir.filePath(QStringLiteral("log/error_log")));
    // Only the last 4000 bytes are kept, which keeps failure messages short; the result is empty
    // when the log does not exist yet.
    return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll().right(4000)) : QString();
}
