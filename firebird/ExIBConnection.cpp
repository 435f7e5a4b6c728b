#include "ExIBConnection.h"

#include "ExApplication.h"
#include "ExDatabaseError.h"
#include "ExFirebirdApi.h"
#include "ExIBStatement.h"

namespace {

// The client's network codes ("Unable to complete network request", "Error reading
// data from the connection"...).
bool IsNetworkStatus(Firebird::IStatus *status)
{
    const intptr_t *errors = status->getErrors();
    return errors[0] == isc_arg_gds && errors[1] >= isc_network_error && errors[1] <= isc_net_write_err;
}

// What an attach uses, owned by the call: a call left without an answer goes on
// alone and lets go of the attachment it may still get.
struct TAttach
{
    QByteArray Name;
    QByteArray Dpb;
    Firebird::IAttachment *Result = nullptr;
};

} // namespace

TExIBConnection::TExIBConnection(QObject *owner) : QObject(owner), m_transaction(*this)
{
    m_transaction.BeforeEnd = [this] { CloseCursors(); };
    m_statementCache.SetFree([this](TExIBPrepared &prepared) { FreePrepared(prepared); });
    m_calls.Abort = [this] {
        // The client then shuts the attachment's socket down; the waiting call ends at
        // once with a network error.
        TExFbRef<Firebird::IAttachment> target;
        {
            const std::lock_guard lock(m_abortMutex);
            if (!m_abortTarget)
                return;
            m_abortTarget->addRef();
            target.Reset(m_abortTarget.Get());
        }
        ExFb::Status status;
        try {
            target->cancelOperation(&status, fb_cancel_abort);
        } catch (const Firebird::FbException &) {
        }
    };
}

TExIBConnection::~TExIBConnection()
{
    try {
        Close();
    } catch (const std::exception &) {
        ForceClose();
    }
    for (TExIBStatement *statement : std::as_const(m_statements))
        statement->m_connection = nullptr;
}

QString TExIBConnection::AttachString() const
{
    QString text;
    if (!m_hostName.isEmpty()) {
        text = m_hostName;
        const QString port = m_params.value(QStringLiteral("Port"));
        if (!port.isEmpty())
            text += QLatin1Char('/') + port;
        text += QLatin1Char(':');
    }
    return text + m_databaseName;
}

void TExIBConnection::Open()
{
    if (m_attachment)
        return;
    if (BeforeConnect)
        BeforeConnect(this);
    ExFb::XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    if (!m_userName.isEmpty())
        dpb.String(isc_dpb_user_name, m_userName.toUtf8());
    if (!m_password.isEmpty())
        dpb.String(isc_dpb_password, m_password.toUtf8());
    if (!m_charSet.isEmpty())
        dpb.String(isc_dpb_lc_ctype, m_charSet.toUtf8());
    if (!m_role.isEmpty())
        dpb.String(isc_dpb_sql_role_name, m_role.toUtf8());
    if (m_requestTimeout.count() > 0) {
        // The client's own limit for a server that does not answer the connection
        // request; a second past the bound, so that the bound ends the wait first.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(m_requestTimeout).count() + 1;
        dpb.String(isc_dpb_config, "ConnectionTimeout = " + QByteArray::number(seconds));
    }
    const auto attach = std::make_shared<TAttach>();
    attach->Name = AttachString().toUtf8();
    attach->Dpb = QByteArray(reinterpret_cast<const char *>(dpb.Buffer()), static_cast<qsizetype>(dpb.Length()));
    const auto call = [attach] {
        ExFb::Status status;
        const auto *dpbBytes = reinterpret_cast<const unsigned char *>(attach->Dpb.constData());
        attach->Result = ExFb::Provider()->attachDatabase(&status, attach->Name.constData(),
                                                           static_cast<unsigned>(attach->Dpb.size()), dpbBytes);
    };
    try {
        if (m_requestTimeout.count() <= 0) {
            call();
        } else {
            const auto discard = [attach] {
                ExFb::Status status;
                TExFbRef<Firebird::IAttachment>(attach->Result).FinishOrRelease([&status](Firebird::IAttachment *a) {
                    a->detach(&status);
                });
            };
            if (m_calls.Run(call, m_requestTimeout, discard) != TExIBCallThread::TEnd::Answered)
                RaiseNoAnswer(QStringLiteral("Open"));
        }
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(SourceName(), QStringLiteral("Open"), e.getStatus());
    }
    m_attachment.Reset(attach->Result);
    {
        const std::lock_guard lock(m_abortMutex);
        attach->Result->addRef();
        m_abortTarget.Reset(attach->Result);
    }
    m_lost = false;
    m_noAnswer = false;
    m_givenUp = false;
    if (m_requestTimeout.count() > 0) {
        EndFormerAttachment();
        ReadAttachmentId();
    }
    if (AfterConnect)
        AfterConnect(this);
}

void TExIBConnection::Close()
{
    if (!m_attachment)
        return;
    if (BeforeDisconnect)
        BeforeDisconnect(this);
    if (m_givenUp) {
        // Its calls would wait behind the one left there.
        ForceClose();
        m_lost = false;
        m_noAnswer = false;
        return;
    }
    DiscardPosted();  // what was left to run belongs to this attachment
    ReleaseStatements();
    if (m_transaction.Active())
        m_transaction.Rollback();
    try {
        // The call owns what it uses: the attachment is the connection's until it ends.
        Firebird::IAttachment *attachment = m_attachment.Get();
        Run(QStringLiteral("Close"), [attachment] {
            ExFb::Status status;
            attachment->detach(&status);
        });
        m_attachment.Take();  // detach freed it
        ReleaseAbortTarget();
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(SourceName(), QStringLiteral("Close"), e.getStatus());
    }
    m_lost = false;
    m_noAnswer = false;
    m_attachmentId = 0;
    if (AfterDisconnect)
        AfterDisconnect(this);
}

void TExIBConnection::ForceClose()
{
    if (!m_attachment)
        return;
    if (m_calls.Busy()) {
        // Reached from a window answered while a call of this connection waits: the
        // handles are in use, so the next work drops them.
        m_lost = true;
        return;
    }
    DiscardPosted();  // what was left to run belongs to this attachment
    ReleaseStatements();
    m_transaction.Forget();
    ExFb::Status status;
    FinishOrRelease(m_attachment, [&status](Firebird::IAttachment *a) { a->detach(&status); });
    ReleaseAbortTarget();
    m_givenUp = false;  // what the call left behind uses stays held; the next attachment is new
    if (m_attachmentId)
        m_formerAttachmentId = std::exchange(m_attachmentId, 0);
    if (AfterDisconnect)
        AfterDisconnect(this);
}

void TExIBConnection::ConnectionLost()
{
    m_lost = true;
    ForceClose();
}

void TExIBConnection::ReadAttachmentId()
{
    const unsigned char items[] = {isc_info_attachment_id, isc_info_end};
    unsigned char answer[32] = {};
    ExFb::Status status;
    try {
        Run(QStringLiteral("Open"), [&] {
            m_attachment->getInfo(&status, sizeof(items), items, sizeof(answer), answer);
        });
    } catch (const std::exception &) {
        return;  // unknown: a later loss leaves the attachment to the server
    }
    if (answer[0] != isc_info_attachment_id)
        return;
    const int length = answer[1] | (answer[2] << 8);
    qint64 id = 0;
    for (int i = 0; i < length && i < 8; ++i)
        id |= qint64(answer[3 + i]) << (8 * i);
    m_attachmentId = id;
}

void TExIBConnection::EndFormerAttachment()
{
    const qint64 former = std::exchange(m_formerAttachmentId, 0);
    if (!former)
        return;
    // A user may end its own attachments: the server rolls back what the former one
    // left open and lets go of its rows before the user's next work needs them.
    ExFb::Status status;
    try {
        Run(QStringLiteral("Open"), [&] {
            TExFbRef<Firebird::ITransaction> transaction(m_attachment->startTransaction(&status, 0, nullptr));
            TExFbRef<Firebird::IStatement> statement(m_attachment->prepare(
                &status, transaction.Get(), 0, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", 3, 0));
            TExFbRef<Firebird::IMessageMetadata> input(statement->getInputMetadata(&status));
            QByteArray buffer(static_cast<qsizetype>(input->getMessageLength(&status)), '\0');
            const qint64 value = former;
            memcpy(buffer.data() + input->getOffset(&status, 0), &value, sizeof(value));
            statement->execute(&status, transaction.Get(), input.Get(), buffer.data(), nullptr, nullptr);
            statement.Finish([&status](Firebird::IStatement *s) { s->free(&status); });
            transaction.Finish([&status](Firebird::ITransaction *t) { t->commit(&status); });
        });
        LogEvent(detExecute, QStringLiteral("Conexão anterior %1 encerrada no servidor.").arg(former));
    } catch (const Firebird::FbException &e) {
        LogEvent(detExecute, QStringLiteral("A conexão anterior %1 não foi encerrada no servidor: %2")
                                 .arg(former)
                                 .arg(ExFb::StatusText(e.getStatus())));
    } catch (const std::exception &e) {
        LogEvent(detExecute, QStringLiteral("A conexão anterior %1 não foi encerrada no servidor: %2")
                                 .arg(former)
                                 .arg(ExExceptionMessage(e)));
    }
}

void TExIBConnection::FreePrepared(TExIBPrepared &prepared) noexcept
{
    ExFb::Status status;
    FinishOrRelease(prepared.Statement, [&status](Firebird::IStatement *statement) { statement->free(&status); });
}

void TExIBConnection::CheckNotLost(const QString &operation) const
{
    if (m_lost)
        throw EIBDatabaseError(QStringLiteral("%1 : %2 : \r\nA conexão com o servidor do banco de dados foi perdida.")
                                   .arg(SourceName(), operation),
                               isc_lost_db_connection, -902, QString(), {isc_lost_db_connection});
}

void TExIBConnection::ReleaseAbortTarget()
{
    const std::lock_guard lock(m_abortMutex);
    if (m_givenUp)
        m_abortTarget.Take();
    else
        m_abortTarget.Reset();
}

void TExIBConnection::CheckLeftBehind(TExIBCallThread::TEnd end)
{
    if (end == TExIBCallThread::TEnd::Abandoned)
        m_givenUp = true;
}

void TExIBConnection::RunBounded(const QString &operation, const std::function<void()> &call)
{
    try {
        const TExIBCallThread::TEnd end = m_calls.Run(call, m_requestTimeout);
        if (end == TExIBCallThread::TEnd::Answered)
            return;
        CheckLeftBehind(end);
    } catch (const Firebird::FbException &e) {
        if (IsNetworkStatus(e.getStatus()))
            m_lost = true;
        throw;
    }
    RaiseNoAnswer(operation);
}

void TExIBConnection::Post(const QString &operation, const std::function<void()> &call)
{
    if (!CanPost()) {
        Run(operation, call);
        return;
    }
    const TExIBCallThread::TEnd end = m_calls.Post(call, m_requestTimeout);
    if (end == TExIBCallThread::TEnd::Answered)
        return;
    CheckLeftBehind(end);
    RaiseNoAnswer(operation);
}

void TExIBConnection::WaitPosted(const QString &operation)
{
    if (!CanPost())
        return;
    try {
        const TExIBCallThread::TEnd end = m_calls.WaitPosted(m_requestTimeout);
        if (end == TExIBCallThread::TEnd::Answered)
            return;
        CheckLeftBehind(end);
    } catch (const Firebird::FbException &e) {
        if (IsNetworkStatus(e.getStatus()))
            m_lost = true;
        throw;
    } catch (const EIBDatabaseError &e) {
        if (e.IsNetworkError())
            m_lost = true;
        throw;
    }
    RaiseNoAnswer(operation);
}

void TExIBConnection::DiscardPosted() noexcept
{
    if (!CanPost())
        return;
    try {
        const TExIBCallThread::TEnd end = m_calls.WaitPosted(m_requestTimeout, true);
        if (end != TExIBCallThread::TEnd::Answered) {
            CheckLeftBehind(end);
            m_lost = true;
            m_noAnswer = true;
        }
    } catch (...) {
    }
}

void TExIBConnection::RaiseNoAnswer(const QString &operation)
{
    m_lost = true;
    m_noAnswer = true;
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(m_requestTimeout).count();
    throw EIBDatabaseError(QStringLiteral("%1 : %2 : \r\nO servidor do banco de dados não respondeu em %3 segundos.")
                               .arg(SourceName(), operation)
                               .arg(seconds),
                           isc_net_read_err, -902, QString(), {isc_net_read_err});
}

int TExIBConnection::CharSetBytesPerChar() const
{
    return CharSetNameBytesPerChar(m_charSet);
}

void TExIBConnection::LogEvent(TDBEventType type, const QString &message)
{
    if (OnLog && (m_logEvents & type))
        OnLog(type, message);
}

bool TExIBConnection::CursorOpen() const
{
    for (const TExIBStatement *statement : m_statements) {
        if (statement->CursorOpen())
            return true;
    }
    return false;
}

void TExIBConnection::CloseCursors()
{
    for (TExIBStatement *statement : std::as_const(m_statements))
        statement->CloseCursorUnder();
}

void TExIBConnection::ReleaseStatements()
{
    // What the statements in use let go now is freed too: none outlives the attachment.
    m_statementCache.Clear();
    for (TExIBStatement *statement : std::as_const(m_statements)) {
        statement->CloseCursorUnder();
        statement->ReleaseHandles();
    }
}

void TExIBConnection::CreateDatabase(const QString &path, const QString &userName, const QString &password,
                                     const QString &charSet, int pageSize)
{
    ExFb::XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    dpb.String(isc_dpb_user_name, userName.toUtf8());
    dpb.String(isc_dpb_password, password.toUtf8());
    dpb.String(isc_dpb_set_db_charset, charSet.toUtf8());
    dpb.Int(isc_dpb_sql_dialect, 3);
    dpb.Int(isc_dpb_page_size, pageSize);
    ExFb::Status status;
    try {
        TExFbRef<Firebird::IAttachment> attachment(
            ExFb::Provider()->createDatabase(&status, path.toUtf8().constData(), dpb.Length(), dpb.Buffer()));
        attachment.Finish([&status](Firebird::IAttachment *a) { a->detach(&status); });
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(QStringLiteral("TExIBConnection"), QStringLiteral("CreateDatabase"), e.getStatus());
    }
}

QString CharSetKey(const QString &name)
{
    QString key;
    for (QChar c : name)
        if (c.isLetterOrNumber())
            key += c.toLower();
    return key;
}

int CharSetId(const QString &name)
{
    const QString key = CharSetKey(name);
    return key == QLatin1String("utf8") ? 4 : key == QLatin1String("iso88591") ? 21 : 0;
}

int CharSetNameBytesPerChar(const QString &name)
{
    const QString key = CharSetKey(name);
    if (key.isEmpty())
        throw EDatabaseError(QStringLiteral("Não é possível definir a quantidade de bytes por caractere de um charset vazio."));
    if (key == QLatin1String("utf8"))
        return 4;
    if (key == QLatin1String("iso88591"))
        return 1;
    throw EDatabaseError(QStringLiteral("Não foi definido a quantidade de bytes por caractere do charset %1.").arg(name));
}

int CharSetCodeBytesPerChar(int code, const QString &connectionCharSet)
{
    switch (code) {
    case 0:   // NONE
    case 1:   // OCTETS
    case 2:   // ASCII
    case 21:  // ISO8859_1
        return 1;
    case 3:   // UNICODE_FSS
        return 3;
    case 4:   // UTF8
        return 4;
    case 4117:  // ISO8859_1 in the connection's character set
        return CharSetNameBytesPerChar(connectionCharSet);
    default:
        // The high byte names a collation of the character set in the low byte.
        if (code > 0xFF)
            return CharSetCodeBytesPerChar(code & 0xFF, connectionCharSet);
        throw EDatabaseError(QStringLiteral("Não foi definido a quantidade de bytes por caractere do charset %1.").arg(code));
    }
}

int TextColumnSize(int size, int charSetCode, const QString &connectionCharSet)
{
    return size / CharSetCodeBytesPerChar(charSetCode, connectionCharSet) * CharSetNameBytesPerChar(connectionCharSet);
}
