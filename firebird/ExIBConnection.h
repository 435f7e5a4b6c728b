#pragma once

#include "ExDBEvents.h"
#include "ExIBStatementCache.h"
#include "ExIBTransaction.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <memory>

class TExIBStatement;

// The engine connection: attaches to a database (embedded for a local path, a
// server for "host/port:path") with user, password, character set and role, owns
// the one transaction, and reports its events to a log callback.
class TExIBConnection : public QObject
{
    Q_OBJECT
public:
    explicit TExIBConnection(QObject *owner = nullptr);
    ~TExIBConnection() override;

    QString HostName() const { return m_hostName; }
    void SetHostName(const QString &v) { m_hostName = v; }
    QString DatabaseName() const { return m_databaseName; }
    void SetDatabaseName(const QString &v) { m_databaseName = v; }
    // Connection parameters; "Port" is the server's port.
    QMap<QString, QString> &Params() { return m_params; }
    const QMap<QString, QString> &Params() const { return m_params; }
    QString UserName() const { return m_userName; }
    void SetUserName(const QString &v) { m_userName = v; }
    QString Password() const { return m_password; }
    void SetPassword(const QString &v) { m_password = v; }
    QString Role() const { return m_role; }
    void SetRole(const QString &v) { m_role = v; }
    QString CharSet() const { return m_charSet; }
    void SetCharSet(const QString &v) { m_charSet = v; }

    TDBEventTypes LogEvents() const { return m_logEvents; }
    void SetLogEvents(TDBEventTypes v) { m_logEvents = v; }
    TDBLogNotifyEvent OnLog;

    std::function<void(QObject *)> BeforeConnect, AfterConnect, BeforeDisconnect, AfterDisconnect;

    // What the client library is given: the database name alone without a host name,
    // else host, "/" and the port when one is set, ":" and the database name.
    QString AttachString() const;

    bool Connected() const { return static_cast<bool>(m_attachment); }
    void Open();
    void Close();
    // Drops the attachment whatever the engine says (a lost connection).
    void ForceClose();

    Firebird::IAttachment *Attachment() const { return m_attachment.Get(); }
    TExIBTransaction &Transaction() { return m_transaction; }

    // Bytes per character of the connection's character set ("UTF8" 4, "ISO8859_1" 1).
    int CharSetBytesPerChar() const;

    // The name that starts the connection's error texts.
    QString SourceName() const { return QStringLiteral("TExIBConnection"); }

    void LogEvent(TDBEventType type, const QString &message);

    // True while a statement of the connection has a result set open.
    bool CursorOpen() const;

    // The statements kept prepared for the next use of their texts; freed when the
    // connection closes or is lost.
    TExIBStatementCache &StatementCache() { return m_statementCache; }
    // After a schema change: nothing prepared before it is used again.
    void ForgetPreparedStatements() { m_statementCache.Clear(); }

    // Creates an empty database (dialect 3) with the given default character set.
    static void CreateDatabase(const QString &path, const QString &userName, const QString &password,
                               const QString &charSet = QStringLiteral("UTF8"), int pageSize = 8192);

private:
    friend class TExIBStatement;
    void Register(TExIBStatement *statement) { m_statements.insert(statement); }
    void Unregister(TExIBStatement *statement) { m_statements.remove(statement); }
    void CloseCursors();
    void ReleaseStatements();

    QString m_hostName, m_databaseName, m_userName, m_password, m_role, m_charSet;
    QMap<QString, QString> m_params;
    TDBEventTypes m_logEvents;
    TExFbRef<Firebird::IAttachment> m_attachment;
    TExIBTransaction m_transaction;
    QSet<TExIBStatement *> m_statements;
    TExIBStatementCache m_statementCache;
};

// A character-set name reduced to its lower-case letters and digits ("UTF-8" is "utf8").
QString CharSetKey(const QString &name);
// The engine's code of a character-set name: 4 UTF8, 21 ISO8859_1, 0 for any other.
int CharSetId(const QString &name);
// Bytes per character of a character-set name: only its letters and digits count,
// without case ("UTF-8" is "utf8"); unknown and empty names raise.
int CharSetNameBytesPerChar(const QString &name);
// Bytes per character of a column's character-set code; unknown codes raise.
int CharSetCodeBytesPerChar(int code, const QString &connectionCharSet);
// The size of a text column as the connection sees it.
int TextColumnSize(int size, int charSetCode, const QString &connectionCharSet);
