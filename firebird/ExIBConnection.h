#pragma once

#include "ExDBEvents.h"
#include "ExFirebirdApi.h"
#include "ExIBCallThread.h"
#include "ExIBStatementCache.h"
#include "ExIBTransaction.h"

#include <QMap>
#include <QObject>
#include <QSet>
#include <chrono>
#include <memory>
#include <mutex>
#include <tuple>

class TExIBStatement;

// The state of a call that ends an engine object (close, free, detach) with a
// reference of the call's own: released when the end fails.
template <typename T>
struct TExIBFinish
{
    TExFbRef<T> Ref;
    void (*End)(T *, Firebird::ThrowStatusWrapper *) = nullptr;

    static void Run(TExIBFinish &s)
    {
        ExFb::Status status;
        try {
            s.Ref.Finish([&s, &status](T *object) { s.End(object, &status); });
        } catch (...) {
            s.Ref.Reset();
            throw;
        }
    }
};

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
    // What the connection to a server tells its log whatever LogEvents holds: each
    // request that failed or got no answer, and the end of a former attachment (see
    // Open). Never a value of a parameter, never a password.
    std::function<void(const QString &)> OnServerLog;
    // While set, a failed request whose engine codes it accepts is the answer its caller
    // waits for (a row another connection holds, asked for again until it is let go),
    // not a failure: OnServerLog is not told.
    std::function<bool(const QList<qint64> &codes)> ExpectedFailure;

    // What the client library is given: the database name alone without a host name,
    // else host, "/" and the port when one is set, ":" and the database name.
    QString AttachString() const;

    // How long a call to a server waits for its answer; zero (the default) runs every
    // call on the caller's thread with no bound, as the embedded engine's always run.
    // With a bound, calls run on the connection's own thread (TExIBCallThread) and one
    // that gets no answer in time ends the attachment and raises a network error.
    std::chrono::milliseconds RequestTimeout() const { return m_requestTimeout; }
    void SetRequestTimeout(std::chrono::milliseconds v) { m_requestTimeout = v; }

    bool Connected() const { return static_cast<bool>(m_attachment); }
    // Attaches. To a server, also ends there the former attachments that a lost
    // connection left (which may hold rows the next work needs): on an attachment of
    // their own, within a short bound, so that the new connection never waits for them
    // longer nor is ended with them; one that could not be ended is tried again by
    // EndFormerAttachments on a later action.
    void Open();
    void Close();
    // Drops the attachment whatever the engine says: every statement's handles and the
    // transaction go with it. The one point where a closed or lost connection lets go
    // of what it held on the engine.
    void ForceClose();
    // A call found the connection lost: drops it as ForceClose does, and until it is
    // opened or closed again, statements and transactions raise a lost connection.
    void ConnectionLost();
    // True after a call failed on the network or got no answer, until the next Open
    // or Close; the attachment may still be held (it is dropped by the next work).
    bool Lost() const { return m_lost; }
    // True when the loss was a call with no answer within the bound.
    bool NoAnswer() const { return m_noAnswer; }
    // True when a call the abort did not end was left behind on this attachment: what
    // it may use is let go without a call and never freed.
    bool GivenUp() const { return m_givenUp; }
    // Raises the network error of a lost connection for Operation, when it is lost.
    void CheckNotLost(const QString &operation) const;
    // Tries again to end the former attachments that could not be ended before (see
    // Open), when there are any and no earlier try still runs; never raises.
    void EndFormerAttachments() noexcept;
    // The former attachments still to be ended on the server.
    QList<qint64> FormerAttachmentIds() const;

    // Runs one engine call on this connection (see RequestTimeout and TExIBCall). When
    // it returns, the call has ended and its state is the caller's to read. A call
    // with no answer in time raises a network error naming Operation and keeps its
    // state to itself: the caller reads nothing of it. An engine error the call ends
    // with (Firebird::FbException) passes through, the state then the caller's again.
    // A network error marks the connection lost. While a call given up still holds the
    // attachment, every call raises a lost connection at once. A failure through a
    // server is told to OnServerLog with the request (Operation and the first words of
    // Sql, the statement's text), the bound and the engine's codes.
    void Run(const QString &operation, TExIBCall call, const QString &sql = QString());
    // True when the connection's calls run on a thread of their own (a server's), where
    // a call can be posted.
    bool CanPost() const { return m_requestTimeout.count() > 0; }
    // Queues a call whose failure may wait (see TExIBCallThread::Post) and returns at
    // once; every later call runs after it. Where calls cannot be posted, runs it.
    void Post(const QString &operation, TExIBCall call, const QString &sql = QString());
    // Waits for the posted calls and raises the first failure among them, once.
    void WaitPosted(const QString &operation);
    // Waits for the posted calls and drops their failure; never raises.
    void DiscardPosted() noexcept;

    // Ends an engine object on the way out (ExFb::Close, ExFb::Free, ExFb::Detach)
    // through Run; never raises. The call takes Ref's reference over: when it fails,
    // the reference is only released. On a lost connection the reference is only
    // released (the client lets go of what it kept for the object).
    template <typename T>
    void FinishOrRelease(TExFbRef<T> &ref, void (*end)(T *, Firebird::ThrowStatusWrapper *)) noexcept
    {
        if (!ref)
            return;
        if (m_givenUp) {
            ref.Take();  // a call left behind may still use it: never freed under it
            return;
        }
        if (m_lost) {
            ref.Reset();
            return;
        }
        TExIBCallSlot<TExIBFinish<T>> &slot = std::get<TExIBCallSlot<TExIBFinish<T>>>(m_finish);
        TExIBFinish<T> &state = slot.Next();
        state.Ref = std::move(ref);
        state.End = end;
        try {
            Run(QStringLiteral("Close"), slot.Call(&TExIBFinish<T>::Run));
        } catch (...) {
        }
    }

    Firebird::IAttachment *Attachment() const { return m_attachment.Get(); }
    // A reference of the caller's own to the attachment, for a call.
    TExFbRef<Firebird::IAttachment> ShareAttachment() const { return m_attachment.Share(); }
    // The server's id of the attachment (CURRENT_CONNECTION), known while connected to
    // a server; 0 otherwise.
    qint64 AttachmentId() const { return m_attachmentId; }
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
    // Frees a prepared statement on the engine through Run; never raises.
    void FreePrepared(TExIBPrepared &prepared) noexcept;

    // Creates an empty database (dialect 3) with the given default character set.
    static void CreateDatabase(const QString &path, const QString &userName, const QString &password,
                               const QString &charSet = QStringLiteral("UTF8"), int pageSize = 8192);

private:
    friend class TExIBStatement;
    void Register(TExIBStatement *statement) { m_statements.insert(statement); }
    void Unregister(TExIBStatement *statement) { m_statements.remove(statement); }
    void CloseCursors();
    void ReleaseStatements();
    [[noreturn]] void RaiseNoAnswer(const QString &operation, const QString &sql = QString());
    void CheckNotGivenUp(const QString &operation, const QString &sql);
    void LogFailure(const QString &operation, const QString &sql, const QList<qint64> &codes);
    void ServerLog(const QString &text);
    QByteArray Dpb(std::chrono::milliseconds timeout) const;
    void ReadAttachmentId();
    void CheckLeftBehind(TExIBCallThread::TEnd end);
    void ReleaseAbortTarget();

    QString m_hostName, m_databaseName, m_userName, m_password, m_role, m_charSet;
    QMap<QString, QString> m_params;
    TDBEventTypes m_logEvents;
    TExFbRef<Firebird::IAttachment> m_attachment;
    TExIBTransaction m_transaction;
    QSet<TExIBStatement *> m_statements;
    std::chrono::milliseconds m_requestTimeout{0};
    TExIBCallThread m_calls;
    bool m_lost = false;
    bool m_noAnswer = false;
    bool m_givenUp = false;
    // The attachment the bound's abort ends, with a reference of its own: the abort
    // runs on the waiting thread while the call thread may be detaching the attachment.
    std::mutex m_abortMutex;
    TExFbRef<Firebird::IAttachment> m_abortTarget;
    // An attachment dropped without the server being told may still hold its
    // transaction's rows there until the server notices the client is gone: the next
    // Open ends it, on its own call thread.
    qint64 m_attachmentId = 0;
    struct TFormer
    {
        qint64 Id = 0;
        int Tries = 0;
    };
    QList<TFormer> m_formerAttachments;
    TExIBCallThread m_formerCalls;
    // A try given up that may still run: no other starts until it has ended.
    std::shared_ptr<void> m_formerTry;
    TExIBStatementCache m_statementCache;
    std::tuple<TExIBCallSlot<TExIBFinish<Firebird::IResultSet>>, TExIBCallSlot<TExIBFinish<Firebird::IStatement>>,
               TExIBCallSlot<TExIBFinish<Firebird::IAttachment>>>
        m_finish;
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
