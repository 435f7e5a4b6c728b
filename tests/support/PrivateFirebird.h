#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <memory>

class TExDatabaseLaz;
class TestProgramDir;

// Writes the program folder's "Config/Instalacao.ini" and has it read again.
void WriteInstalacao(const TestProgramDir &dir, const QByteArray &text);

// A Firebird server of the test's own: Debian's server binary started as the test's
// user (root) on a private root folder (its own firebird.conf, a copy of the packaged
// security database whose SYSDBA password the test sets, its own lock folder and a
// link to the package's intl/ folder), listening on 127.0.0.1 only at a free port
// taken from its configuration. The package's own service is never started; this
// server is stopped by its own process id.
class PrivateFirebird
{
public:
    PrivateFirebird();
    ~PrivateFirebird();
    PrivateFirebird(const PrivateFirebird &) = delete;
    PrivateFirebird &operator=(const PrivateFirebird &) = delete;

    // Empty when the server runs; else why it could not start.
    const QString &Failure() const { return m_failure; }

    QString Host() const { return QStringLiteral("127.0.0.1"); }
    int Port() const { return m_port; }
    QString UserName() const { return QStringLiteral("SYSDBA"); }
    const QString &Password() const { return m_password; }
    // A folder for the server's databases, removed with the server.
    QString DataFile(const QString &name) const;
    // "127.0.0.1/port:path": what the client library is given for a database here.
    QString ConnectionString(const QString &path) const;

    // A connection to a database of this server, set up as the program's (UTF8,
    // commit retaining), not yet open.
    std::unique_ptr<TExDatabaseLaz> NewConnection(const QString &path) const;
    // Creates an empty database through the server.
    void CreateDatabase(const QString &path) const;

    // Ends the server at once (SIGKILL to its own process id), as a server that dies.
    void Kill();
    // Starts the server again on the same databases (at another port); false when it
    // did not start (Failure says why).
    bool Restart();

    // The text of "Config/Instalacao.ini" that points a program folder at a database
    // of this server, reached at Port (a relay's) or at the server's own; with Bound,
    // the seconds a request waits for the server's answer.
    QByteArray Instalacao(const QString &path, int port = 0, int bound = 0) const;

private:
    bool Start();
    bool TryStart();
    void Stop();

    QTemporaryDir m_dir;
    QProcess m_server;
    QString m_failure;
    QString m_password;
    int m_port = 0;
};
