#pragma once

#include <QString>
#include <memory>

class TExDatabase;
class TExWaitDlg;

// Writes a backup of the connection's database through the engine's services
// interface (in process for the embedded engine) while a wait window shows.
class TExBackupFirebird
{
public:
    TExBackupFirebird();
    ~TExBackupFirebird();
    TExBackupFirebird(const TExBackupFirebird &) = delete;
    TExBackupFirebird &operator=(const TExBackupFirebird &) = delete;

    TExDatabase *Database() const { return m_database; }
    void SetDatabase(TExDatabase *database) { m_database = database; }
    QString BackupFile() const { return m_backupFile; }
    void SetBackupFile(const QString &file) { m_backupFile = file; }
    bool Verbose() const { return m_verbose; }
    void SetVerbose(bool v) { m_verbose = v; }

    void SetMsg(const QString &text);
    TExWaitDlg &WaitDlg() { return *m_wait; }

    // A local backup file is readable by its owner only; through a server the file is
    // the server's path and the server writes it.
    void Backup();

    // The service manager the connection's settings lead to: local without a server,
    // else the connection's server (its default port when the port is 0 or less).
    static QString ServiceName(const QString &serverName, int serverPort);

private:
    void Run();

    TExDatabase *m_database = nullptr;
    QString m_backupFile;
    bool m_verbose = true;
    std::unique_ptr<TExWaitDlg> m_wait;
};
