/*
 * Implements TExDatabaseLaz over a TExIBConnection it owns: the base class's Do* hooks forward
 * connecting, disconnecting and transaction calls to the connector, and the constructor relays the
 * connector's log and connect events to the database's own handlers. RunStatement checks the
 * connection, starts the transaction on demand and commits a write made outside any counted
 * transaction. Failures go through HandleDatabaseError, which marks the connector lost on network
 * errors and may reconnect through CheckConnected. The isolation level and log settings live in
 * fields and reach the connector only through ApplyTransactionParams and ApplyLogEvents.
 */
#include "ExDatabaseLaz.h"

#include "ExDatabaseError.h"
#include "ExApplication.h"
#include "ExLazQuery.h"
#include "ExTransGuard.h"

TExDatabaseLaz::TExDatabaseLaz(QObject *owner)
    : TExDatabase(owner), m_connector(std::make_unique<TExIBConnection>())
{
    m_connector->OnLog = [this](TDBEventType type, const QString &message) {
        Log(DBEventName(type) + QStringLiteral(" - ") + message);
    };
    // Whatever LogActive says: what failed on a server is what the log is read for.
    m_connector->OnServerLog = [this](const QString &text) { Log(text, true); };
    // The database's handlers are looked up at each event, so a handler set after construction
    // still takes effect, and an unset one is skipped.
    m_connector->BeforeConnect = [this](QObject *sender) { if (BeforeConnect) BeforeConnect(sender); };
    m_connector->AfterConnect = [this](QObject *sender) { if (AfterConnect) AfterConnect(sender); };
    m_connector->BeforeDisconnect = [this](QObject *sender) { if (BeforeDisconnect) BeforeDisconnect(sender); };
    m_connector->AfterDisconnect = [this](QObject *sender) { if (AfterDisconnect) AfterDisconnect(sender); };
    // Run once here so the connector starts with the read committed parameters and with the log
    // events that LogActive allows.
    ApplyTransactionParams();
    ApplyLogEvents();
}

TExDatabaseLaz::~TExDatabaseLaz()
{
    CloseInDestructor();
}

QString TExDatabaseLaz::ConnectionString(const QString &serverName, int port, const QString &databaseName)
{
    // With a server: ("srv", 0, "/d/x.fdb") gives "srv:/d/x.fdb". Without one: ("", 3050,
    // "/d/x.fdb") gives "/d/x.fdb" and the port is ignored.
    QString text;
    if (!serverName.isEmpty()) {
        text = serverName;
        if (port > 0)
            text += QLatin1Char('/') + QString::number(port);
        text += QLatin1Char(':');
    }
    return text + databaseName;
}

QString TExDatabaseLaz::ConnectAdvice()
{
    return QStringLiteral("Para correto funcionamento o caminho do banco de dados não pode conter acentos ou "
                          "caracteres especiais. Verifique os dados de conexão e tente novamente.");
}

void TExDatabaseLaz::DoConnect()
{
    if (m_connector->Connected())
        return;
    try {
        if (m_connectorType != QLatin1String("ExFirebird"))
            throw EDatabaseError(QStringLiteral("Tipo de conector desconhecido: %1").arg(m_connectorType));
        // Only a non-default port with a server goes into the database name. Otherwise the host
        // name is set, and a Port parameter is added when the port is positive and removed when it
        // is not, so an earlier value does not linger.
        if (m_serverPort != DefaultPort && !m_serverName.isEmpty()) {
            m_connector->SetDatabaseName(ConnectionString(m_serverName, m_serverPort, m_databaseName));
        } else {
            m_connector->SetHostName(m_serverName);
            if (m_serverPort > 0)
                m_connector->Params().insert(QStringLiteral("Port"), QString::number(m_serverPort));
            else
                m_connector->Params().remove(QStringLiteral("Port"));
            m_connector->SetDatabaseName(m_databaseName);
        }
        // Only server calls get the request timeout; the embedded engine gets 0.
        m_connector->SetRequestTimeout(m_serverName.isEmpty() ? std::chrono::milliseconds(0) : m_requestTimeout);
        Log(QStringLiteral("Open"));
        m_connector->Open();
    } catch (const std::exception &e) {
        // The advice is added to every failure, even an unknown connector type. An engine error is
        // rebuilt with its codes and engine text, so callers can still test them.
        const QString text = ExExceptionMessage(e) + QStringLiteral("\n\r\n\r") + ConnectAdvice();
        if (const auto *ib = dynamic_cast<const EIBDatabaseError *>(&e)) {
            EIBDatabaseError erro(text, ib->GDSErrorCode(), ib->SQLCode(), QString(), ib->GDSErrorCodes());
            erro.SetEngineText(ib->EngineText());
            throw erro;
        }
        throw EDatabaseError(text);
    }
}

void TExDatabaseLaz::DoDisconnect()
{
    if (!m_connector->Connected())
        return;
    Log(QStringLiteral("Close"));
    // When the engine refuses the close, the attachment is ended by force, so the disconnect does
    // not fail.
    try {
        m_connector->Close();
    } catch (const std::exception &) {
        Log(QStringLiteral("ForceClose"));
        m_connector->ForceClose();
    }
}

void TExDatabaseLaz::DoStartTransaction()
{
    TExIBTransaction &transaction = m_connector->Transaction();
    // An active transaction is kept, so repeated calls from RunStatement start at most one.
    if (transaction.Active())
        return;
    Log(QStringLiteral("StartTransaction"));
    transaction.StartTransaction();
}

void TExDatabaseLaz::DoCommit()
{
    TExIBTransaction &transaction = m_connector->Transaction();
    if (!transaction.Active())
        return;
    m_connector->LogEvent(detCommit, QString());
    // A retaining commit keeps the engine transaction, which holds back the collection
    // of old row versions for the whole run; it is needed only while a cursor reads.
    if (CommitRetain() && m_connector->CursorOpen())
        transaction.CommitRetaining();
    else
        transaction.Commit();
}

void TExDatabaseLaz::DoRollback()
{
    TExIBTransaction &transaction = m_connector->Transaction();
    if (!transaction.Active())
        return;
    m_connector->LogEvent(detRollBack, QString());
    try {
        // Unlike DoCommit, the retaining form is used whenever CommitRetain is set, whether or not
        // a cursor is open.
        if (CommitRetain())
            transaction.RollbackRetaining();
        else
            transaction.Rollback();
    } catch (...) {
        // Work that could not be undone must never reach a later commit: dropping
        // the attachment makes the engine discard it.
        Log(QStringLiteral("ForceClose"));
        m_connector->ForceClose();
        // The caller still sees the rollback's failure after the forced close.
        throw;
    }
}

void TExDatabaseLaz::DoSetTransIsoLevel(TExTransIsoLevel v)
{
    if (v == m_isoLevel)
        return;
    // The refusal comes before m_isoLevel changes, so a failed set keeps the former parameters.
    if (v > extilRepeatableRead)
        throw EDatabaseError(QStringLiteral("Nível de isolamento de transação não suportado."));
    m_isoLevel = v;
    ApplyTransactionParams();
}

void TExDatabaseLaz::ApplyTransactionParams()
{
    // Repeatable read becomes a concurrency transaction; every other accepted level becomes read
    // committed with record versions. With nowait in both, a lock conflict fails at once instead
    // of waiting.
    if (m_isoLevel == extilRepeatableRead)
        m_connector->Transaction().SetParams({QStringLiteral("concurrency"), QStringLiteral("nowait")});
    else
        m_connector->Transaction().SetParams(
            {QStringLiteral("read_committed"), QStringLiteral("rec_version"), QStringLiteral("nowait")});
}

void TExDatabaseLaz::DoSetLogActive(bool value)
{
    // The base is called only on an actual change, and the connector's events are applied after
    // it, so they follow the new value.
    if (value == LogActive())
        return;
    TExDatabase::DoSetLogActive(value);
    ApplyLogEvents();
}

void TExDatabaseLaz::SetLogEvents(TDBEventTypes v)
{
    if (v == m_logEvents)
        return;
    m_logEvents = v;
    ApplyLogEvents();
}

void TExDatabaseLaz::ApplyLogEvents()
{
    // With logging off the connector gets an empty set, while m_logEvents keeps the chosen events
    // for when logging is turned on again.
    m_connector->SetLogEvents(LogActive() ? m_logEvents : TDBEventTypes());
}

std::unique_ptr<TExIBStatement> TExDatabaseLaz::CreateStatement(const QString &sql)
{
    // The statement is bound to this connection's connector, with this database as its host.
    auto statement = std::make_unique<TExIBStatement>(*m_connector, this);
    statement->SetSQL(sql);
    return statement;
}

std::unique_ptr<TExQuery> TExDatabaseLaz::CreateQuery()
{
    auto query = std::make_unique<TExLazQuery>();
    query->SetDatabase(this);
    return query;
}

void TExDatabaseLaz::RunStatement(const std::function<bool()> &prepare, const std::function<void()> &execute)
{
    try {
        CheckConnected();
        DoStartTransaction();
        // prepare reports whether the statement writes; only a write with no counted transaction
        // gets its own unit of work.
        const bool isWrite = prepare();
        if (isWrite && TransCount() == 0) {
            // A write outside any counted transaction is made durable at once, so a
            // later unrelated rollback cannot undo what was reported as saved.
            TExTransGuard unit(*this);
            execute();
            unit.Commit();
        } else {
            execute();
        }
    } catch (const std::exception &e) {
        // Any failure, including a failed check or prepare, is logged and handled here, and is
        // then rethrown unchanged.
        HandleDatabaseError(e);
        throw;
    }
}

void TExDatabaseLaz::CheckConnected()
{
    // Taken before ConnectionLost changes the state, so former attachments are ended only when the
    // attachment was usable on entry.
    const bool connected = m_connector->Connected() && !m_connector->Lost();
    // A connection still marked connected but found lost is dropped first, so the base check sees
    // it closed.
    if (m_connector->Lost() && m_connector->Connected()) {
        Log(QStringLiteral("ForceClose"));
        m_connector->ConnectionLost();
    }
    TExDatabase::CheckConnected();
    // A former attachment the last reconnection could not end is tried again now.
    if (connected)
        m_connector->EndFormerAttachments();
}

void TExDatabaseLaz::HandleDatabaseError(const std::exception &e)
{
    Log(QStringLiteral("HandleDatabaseError: ") + ExExceptionMessage(e));
    // The statement's text, never its parameter values, helps find what failed.
    const auto *dbError = dynamic_cast<const EDatabaseError *>(&e);
    if (dbError && !dbError->SQL().isEmpty())
        Log(QStringLiteral("HandleDatabaseError SQL: ") + dbError->SQL());
    const auto *ib = dynamic_cast<const EIBDatabaseError *>(&e);
    // Other errors end here after logging; the caller rethrows them.
    if (!ib || !ib->IsNetworkError())
        return;
    m_connector->ConnectionLost();
    // After no answer from the server, a reconnection here would wait again, so it is left to the
    // next work.
    if (m_connector->NoAnswer())
        return;
    // A failed reconnection is only logged, so the caller's own error is the one that propagates.
    try {
        CheckConnected();
    } catch (const std::exception &reconnectError) {
        Log(QStringLiteral("HandleDatabaseError: ") + ExExceptionMessage(reconnectError));
    }
}
