#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

class TExQuery;

enum TExTransIsoLevel : quint8 { extilReadCommitted = 0, extilRepeatableRead = 1, extilDirtyRead = 2 };

using TNotifyEvent = std::function<void(QObject *sender)>;

// The database connection: settings, open and close, and counted nested
// transactions of which only the outermost commit or rollback reaches the engine.
// A rollback at any depth makes every enclosing commit fail, so one unit of work is
// undone as a whole. The engine side is left to a descendant.
class TExDatabase : public QObject
{
    Q_OBJECT
public:
    explicit TExDatabase(QObject *owner = nullptr);
    ~TExDatabase() override;

    bool Connected() const { return GetConnected(); }
    void SetConnected(bool value) { DoSetConnected(value); }
    QString ServerName() const { return GetServerName(); }
    void SetServerName(const QString &v) { DoSetServerName(v); }
    int ServerPort() const { return GetServerPort(); }
    void SetServerPort(int v) { DoSetServerPort(v); }
    QString DatabaseName() const { return GetDatabaseName(); }
    void SetDatabaseName(const QString &v) { DoSetDatabaseName(v); }
    QString Role() const { return GetRole(); }
    void SetRole(const QString &v) { DoSetRole(v); }
    QString UserName() const { return GetUserName(); }
    void SetUserName(const QString &v) { DoSetUserName(v); }
    QString Password() const { return GetPassword(); }
    void SetPassword(const QString &v) { DoSetPassword(v); }
    QString CharSet() const { return GetCharSet(); }
    void SetCharSet(const QString &v) { DoSetCharSet(v); }
    TExTransIsoLevel TransIsoLevel() const { return GetTransIsoLevel(); }
    void SetTransIsoLevel(TExTransIsoLevel v) { DoSetTransIsoLevel(v); }
    bool CommitRetain() const { return m_commitRetain; }
    void SetCommitRetain(bool v) { m_commitRetain = v; }
    bool LogActive() const { return m_logActive; }
    void SetLogActive(bool v) { DoSetLogActive(v); }

    TNotifyEvent AfterConnect, AfterDisconnect, BeforeConnect, BeforeDisconnect;

    bool InTransaction() const { return m_transCount > 0; }
    int TransCount() const { return m_transCount; }
    bool CancelPending() const { return m_cancel; }

    // While properties are set as from a stored description, SetConnected only
    // remembers the value; Loaded applies it.
    void BeginLoading() { m_loading = true; }
    void Loaded();

    void Open();
    void Close();
    void BeginTrans();
    void CommitTrans();
    void RollbackTrans();

    // A new statement on this connection, owned by the caller.
    virtual std::unique_ptr<TExQuery> CreateQuery();

    virtual void CheckConnected();
    void CheckInTransaction();
    void CheckNoTransaction();

    // Appends to "Database.log" in the program folder when LogActive or forced.
    void Log(const QString &text, bool force = false);
    void Log(const QObject *source, const QString &text, bool force = false);

protected:
    virtual bool GetConnected() const = 0;
    virtual QString GetServerName() const = 0;
    virtual int GetServerPort() const = 0;
    virtual QString GetDatabaseName() const = 0;
    virtual QString GetRole() const = 0;
    virtual QString GetUserName() const = 0;
    virtual QString GetPassword() const = 0;
    virtual QString GetCharSet() const = 0;
    virtual TExTransIsoLevel GetTransIsoLevel() const = 0;

    virtual void DoConnect() = 0;
    virtual void DoDisconnect() = 0;
    virtual void DoStartTransaction() = 0;
    virtual void DoCommit() = 0;
    virtual void DoRollback() = 0;

    virtual void DoSetConnected(bool value);
    virtual void DoSetServerName(const QString &v) = 0;
    virtual void DoSetServerPort(int v) = 0;
    virtual void DoSetDatabaseName(const QString &v) = 0;
    virtual void DoSetRole(const QString &v) = 0;
    virtual void DoSetUserName(const QString &v) = 0;
    virtual void DoSetPassword(const QString &v) = 0;
    virtual void DoSetCharSet(const QString &v) = 0;
    virtual void DoSetTransIsoLevel(TExTransIsoLevel v) = 0;
    virtual void DoSetLogActive(bool value) { m_logActive = value; }

    // Descendants close in their own destructor, while their engine side still exists.
    void CloseInDestructor() noexcept;

private:
    bool m_streamedConnected = false;
    bool m_loading = false;
    int m_transCount = 0;
    bool m_cancel = false;
    bool m_commitRetain = false;
    bool m_logActive = false;
};
