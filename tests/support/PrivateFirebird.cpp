#include "PrivateFirebird.h"

#include "ExDatabaseLaz.h"
#include "ExIBConnection.h"
#include "ExInstalacao.h"
#include "TestProgramDir.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QThread>

namespace {

// Fixed locations of the packaged server: its binary, the folder whose intl files the private root
// links to, and the security database that is copied.
const QString kServer = QStringLiteral("/usr/sbin/firebird");
const QString kPackageRoot = QStringLiteral("/usr/lib/x86_64-linux-gnu/firebird/3.0");
const QString kPackagedSecurity = QStringLiteral("/var/lib/firebird/3.0/system/security3.fdb");

bool WriteText(const QString &path, const QString &text)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // Fails when the file cannot be opened, the write fails or the flush fails; the flush makes a
    // write error show up before the file closes.
    return file.write(text.toUtf8()) >= 0 && file.flush();
}

// A port no one listens on now; the server takes it from its configuration a moment
// later (a start that finds it taken is tried again with another).
int FreePort()
{
    // Port 0 lets the system choose a port. The probe closes when it goes out of scope, which
    // frees the port again; the result is 0 when nothing can listen.
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost, 0))
        return 0;
    return probe.serverPort();
}

QString RandomPassword()
{
    QString text;
    // Four 32-bit values, each padded to 8 hex digits, give 32 hex characters (0xabc becomes
    // "00000abc"). Hex digits need no escaping inside the SQL quotes used by Start.
    for (int i = 0; i < 4; ++i)
        text += QString::number(QRandomGenerator::system()->generate(), 16).rightJustified(8, QLatin1Char('0'));
    return text;
}

} // namespace

void WriteInstalacao(const TestProgramDir &dir, const QByteArray &text)
{
    QFile file(dir.File(QStringLiteral("Config/Instalacao.ini")));
    // Any error or short write ends the test process through qFatal instead of letting later steps
    // run against stale settings.
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qFatal("Config/Instalacao.ini could not be written");
    file.close();
    RecarregarInstalacao();
}

PrivateFirebird::PrivateFirebird()
{
    // Stop ends any server a failed TryStart left running; m_failure keeps the reason.
    if (!Start())
        Stop();
}

PrivateFirebird::~PrivateFirebird()
{
    Stop();
}

QString PrivateFirebird::DataFile(const QString &name) const
{
    // Database files sit under "dados" in the temporary folder, so they are removed along with the
    // object.
    return m_dir.filePath(QStringLiteral("dados/") + name);
}

QString PrivateFirebird::ConnectionString(const QString &path) const
{
    return TExDatabaseLaz::ConnectionString(Host(), m_port, path);
}

std::unique_ptr<TExDatabaseLaz> PrivateFirebird::NewConnection(const QString &path) const
{
    // Each call returns a new, unopened connection that the caller owns, set up for this server's
    // host, port, SYSDBA user and password.
    auto db = std::make_unique<TExDatabaseLaz>();
    db->setObjectName(QStringLiteral("Database"));
    db->SetServerName(Host());
    db->SetServerPort(m_port);
    db->SetDatabaseName(path);
    db->SetUserName(UserName());
    db->SetPassword(m_password);
    db->SetCharSet(QStringLiteral("UTF8"));
    db->SetCommitRetain(true);
    return db;
}

void PrivateFirebird::CreateDatabase(const QString &path) const
{
    // Creates the database through the running server, using the same credentials as
    // NewConnection.
    TExIBConnection::CreateDatabase(ConnectionString(path), UserName(), m_password);
}

QByteArray PrivateFirebird::Instalacao(const QString &path, int port, int bound) const
{
    QString text = QStringLiteral("[Instalacao]\nBancoDadosServidor=%1\nBancoDadosPorta=%2\nBancoDadosArquivo=%3\n"
                                  "BancoDadosUsuario=%4\nBancoDadosSenha=%5\n")
                       .arg(Host())
                       .arg(port > 0 ? port : m_port)
                       .arg(path, UserName(), m_password);
    if (bound > 0)
        text += QStringLiteral("BancoDadosTempoLimite=%1\n").arg(bound);
    return text.toUtf8();
}

bool PrivateFirebird::Start()
{
    if (!QFile::exists(kServer) || !QFile::exists(kPackagedSecurity)) {
        m_failure = QStringLiteral("the Firebird server is not installed (package firebird3.0-server)");
        return false;
    }
    const QString isql = QStandardPaths::findExecutable(QStringLiteral("isql-fb"));
    if (isql.isEmpty()) {
        m_failure = QStringLiteral("isql-fb is not installed (package firebird3.0-utils)");
        return false;
    }
    if (!m_dir.isValid()) {
        m_failure = QStringLiteral("no temporary folder");
        return false;
    }
    // root holds the configuration, the security database and the intl link; lock receives the
    // server's lock files; dados holds the databases.
    const QString root = m_dir.filePath(QStringLiteral("root"));
    const QString lock = m_dir.filePath(QStringLiteral("lock"));
    QDir(m_dir.path()).mkpath(QStringLiteral("root"));
    QDir(m_dir.path()).mkpath(QStringLiteral("lock"));
    QDir(m_dir.path()).mkpath(QStringLiteral("dados"));
    const QString security = root + QStringLiteral("/security3.fdb");
    // QFile::copy does not overwrite an existing file, so the layout works once per temporary
    // folder.
    if (!QFile::copy(kPackagedSecurity, security) ||
        !QFile::link(kPackageRoot + QStringLiteral("/intl"), root + QStringLiteral("/intl"))) {
        m_failure = QStringLiteral("the server's folder could not be laid out");
        return false;
    }
    QFile::setPermissions(security, QFile::ReadOwner | QFile::WriteOwner);

    // The SYSDBA password goes into the copy through the embedded engine, which reads
    // the private configuration when FIREBIRD names its root; the password travels on
    // standard input, never on a command line.
    m_password = RandomPassword();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    env.insert(QStringLiteral("FIREBIRD_LOCK"), lock);
    // This first firebird.conf only names the copied security database for the embedded isql run;
    // TryStart rewrites it with the port.
    if (!WriteText(root + QStringLiteral("/firebird.conf"),
                   QStringLiteral("SecurityDatabase = %1\nRemoteBindAddress = 127.0.0.1\n").arg(security))) {
        m_failure = QStringLiteral("the server's configuration could not be written");
        return false;
    }
    QProcess setPassword;
    setPassword.setProcessEnvironment(env);
    setPassword.setProcessChannelMode(QProcess::MergedChannels);
    setPassword.start(isql, {QStringLiteral("-q"), QStringLiteral("-user"), UserName(), security});
    setPassword.write(QStringLiteral("create or alter user %1 password '%2';\ncommit;\n")
                          .arg(UserName(), m_password)
                          .toUtf8());
    // Closing standard input ends isql's input, so it runs the statements and exits.
    setPassword.closeWriteChannel();
    // A timeout or a nonzero exit fails the start, and isql's output goes into the reason.
    if (!setPassword.waitForFinished(30000) || setPassword.exitCode() != 0) {
        m_failure = QStringLiteral("the SYSDBA password could not be set: ") +
                    QString::fromLocal8Bit(setPassword.readAll());
        return false;
    }

    // Each failed try leaves its own reason in m_failure, so the last one is what Failure()
    // reports.
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (TryStart())
            return true;
    }
    return false;
}

bool PrivateFirebird::TryStart()
{
    const QString root = m_dir.filePath(QStringLiteral("root"));
    const QString lock = m_dir.filePath(QStringLiteral("lock"));
    // A new port each try, so a retry does not reuse a port that was taken.
    m_port = FreePort();
    if (m_port <= 0) {
        m_failure = QStringLiteral("no free port on 127.0.0.1");
        return false;
    }
    // The port comes from the configuration: "-p" would make the server listen on
    // every interface.
    if (!WriteText(root + QStringLiteral("/firebird.conf"),
                   QStringLiteral("RemoteServicePort = %1\nRemoteBindAddress = 127.0.0.1\nSecurityDatabase = %2\n")
                       .arg(m_port)
                       .arg(root + QStringLiteral("/security3.fdb")))) {
        m_failure = QStringLiteral("the server's configuration could not be written");
        return false;
    }
    // "-e" alone does not make the packaged server read the root's firebird.conf;
    // FIREBIRD does.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("FIREBIRD"), root);
    m_server.setProcessEnvironment(env);
    m_server.setProcessChannelMode(QProcess::MergedChannels);
    // The lock folder comes after "-el"; the root comes after "-e" and through FIREBIRD.
    m_server.start(kServer, {QStringLiteral("-e"), root, QStringLiteral("-el"), lock});
    if (!m_server.waitForStarted(10000)) {
        m_failure = QStringLiteral("the server did not start: ") + m_server.errorString();
        return false;
    }
    const QDeadlineTimer deadline(60000);
    while (!deadline.hasExpired()) {
        if (m_server.state() != QProcess::Running) {
            m_failure = QStringLiteral("the server stopped: ") + QString::fromLocal8Bit(m_server.readAll());
            return false;
        }
        QTcpSocket probe;
        probe.connectToHost(Host(), static_cast<quint16>(m_port));
        // A connection counts only while the server still runs, because another program may hold a
        // port this server failed to bind.
        if (probe.waitForConnected(200) && m_server.state() == QProcess::Running) {
            m_failure.clear();
            return true;
        }
        QThread::msleep(50);
    }
    m_failure = QStringLiteral("the server did not listen in time");
    // Stopping the server here lets the next attempt start m_server again.
    Stop();
    return false;
}

void PrivateFirebird::Kill()
{
    // Does nothing when no server runs. SIGKILL gives the server no chance to shut down in order.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.kill();  // SIGKILL to its own process id
    m_server.waitForFinished(10000);
}

bool PrivateFirebird::Restart()
{
    // After the kill, up to three tries each choose a fresh port, so m_port may change and earlier
    // connection strings can name the old port.
    Kill();
    for (int attempt = 0; attempt < 3; ++attempt) {
        if (TryStart())
            return true;
    }
    return false;
}

void PrivateFirebird::Stop()
{
    // Does nothing when no server runs. Otherwise SIGTERM comes first, and SIGKILL only if the
    // server has not exited within 10 s.
    if (m_server.state() == QProcess::NotRunning)
        return;
    m_server.terminate();  // SIGTERM to its own process id
    if (!m_server.waitForFinished(10000)) {
        m_server.kill();
        m_server.waitForFinished(5000);
    }
}
