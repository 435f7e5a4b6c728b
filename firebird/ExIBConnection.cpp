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

// The most a try at ending the former attachments keeps the new connection waiting
// (never more than the request bound), and the tries each gets.
constexpr std::chrono::milliseconds kFormerBound{3000};
constexpr int kFormerTries = 3;

// An attach, owned by the call: a call given up goes on alone and detaches the
// attachment it may still get.
struct TAttach
{
    QByteArray Name;
    QByteArray Dpb;
    TExFbRef<Firebird::IAttachment> Result;

    TAttach() = default;
    TAttach(const TAttach &) = delete;
    TAttach &operator=(const TAttach &) = delete;
    ~TAttach()
    {
        ExFb::Status status;
        Result.FinishOrRelease([&status](Firebird::IAttachment *a) { a->detach(&status); });
    }

    static void Run(TAttach &s)
    {
        ExFb::Status status;
        const auto *dpb = reinterpret_cast<const unsigned char *>(s.Dpb.constData());
        s.Result.Reset(
            ExFb::Provider()->attachDatabase(&status, s.Name.constData(), static_cast<unsigned>(s.Dpb.size()), dpb));
    }
};

// The server's id of an attachment, read by a call that owns its answer.
struct TAttachmentInfo
{
    TExFbRef<Firebird::IAttachment> Attachment;
    unsigned char Answer[32] = {};

    static void Run(TAttachmentInfo &s)
    {
        const unsigned char items[] = {isc_info_attachment_id, isc_info_end};
        ExFb::Status status;
        s.Attachment->getInfo(&status, sizeof(items), items, sizeof(s.Answer), s.Answer);
        s.Attachment.Reset();
    }

    qint64 Id() const
    {
        if (Answer[0] != isc_info_attachment_id)
            return 0;
        const int length = Answer[1] | (Answer[2] << 8);
        qint64 id = 0;
        for (int i = 0; i < length && i < 8; ++i)
            id |= qint64(Answer[3 + i]) << (8 * i);
        return id;
    }
};

// Ends former attachments on the server, on an attachment of its own. A user may end
// its own attachments: the server rolls back what each left open and lets go of its
// rows. Deleted holds, for each id tried in order, the rows the server deleted (none
// when it no longer had that attachment, or it is not the user's); Error tells why the
// tries stopped short.
struct TEndFormer : TAttach
{
    QList<qint64> Ids;
    QList<qint64> Deleted;
    QString Error;

    static void Run(TEndFormer &s)
    {
        try {
            TAttach::Run(s);
            for (const qint64 id : std::as_const(s.Ids)) {
                ExFb::Status status;
                TExFbRef<Firebird::ITransaction> transaction(s.Result->startTransaction(&status, 0, nullptr));
                TExFbRef<Firebird::IStatement> statement(
                    s.Result->prepare(&status, transaction.Get(), 0,
                                      "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", SQL_DIALECT_V6, 0));
                const TExFbRef<Firebird::IMessageMetadata> input(statement->getInputMetadata(&status));
                QByteArray buffer(static_cast<qsizetype>(input->getMessageLength(&status)), '\0');
                memcpy(buffer.data() + input->getOffset(&status, 0), &id, sizeof(id));
                statement->execute(&status, transaction.Get(), input.Get(), buffer.data(), nullptr, nullptr);
                const auto deleted = static_cast<qint64>(statement->getAffectedRecords(&status));
                statement.Finish([&status](Firebird::IStatement *st) { st->free(&status); });
                transaction.Finish([&status](Firebird::ITransaction *t) { t->commit(&status); });
                s.Deleted.append(deleted);
            }
        } catch (const Firebird::FbException &e) {
            s.Error = ExFb::StatusText(e.getStatus());
        }
        ExFb::Status status;
        s.Result.FinishOrRelease([&status](Firebird::IAttachment *a) { a->detach(&status); });
    }
};

// The first words of a statement, for the log: enough to tell which it was, and
// never past a quote, after which a value may stand.
QString FirstWords(const QString &sql)
{
    constexpr int kWords = 4;
    const QStringList words = sql.simplified().split(QLatin1Char(' '), Qt::SkipEmptyParts);
    QStringList kept;
    for (const QString &word : words) {
        if (kept.size() == kWords || word.contains(QLatin1Char('\'')))
            break;
        kept << word;
    }
    QString text = kept.join(QLatin1Char(' '));
    if (kept.size() < words.size())
        text += QStringLiteral(" ...");
    return text;
}

QString RequestText(const QString &operation, const QString &sql)
{
    return sql.isEmpty() ? operation : QStringLiteral("%1 \"%2\"").arg(operation, FirstWords(sql));
}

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
            target = m_abortTarget.Share();
        }
        if (!target)
            return;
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

QByteArray TExIBConnection::Dpb(std::chrono::milliseconds timeout) const
{
    ExFb::XpbBuilder dpb(Firebird::IXpbBuilder::DPB);
    if (!m_userName.isEmpty())
        dpb.String(isc_dpb_user_name, m_userName.toUtf8());
    if (!m_password.isEmpty())
        dpb.String(isc_dpb_password, m_password.toUtf8());
    if (!m_charSet.isEmpty())
        dpb.String(isc_dpb_lc_ctype, m_charSet.toUtf8());
    if (!m_role.isEmpty())
        dpb.String(isc_dpb_sql_role_name, m_role.toUtf8());
    if (timeout.count() > 0) {
        // The client's own limit for a server that does not answer the connection
        // request; a second past the bound, so that the bound ends the wait first.
        const auto seconds = std::chrono::ceil<std::chrono::seconds>(timeout).count() + 1;
        dpb.String(isc_dpb_config, "ConnectionTimeout = " + QByteArray::number(seconds));
    }
    return QByteArray(reinterpret_cast<const char *>(dpb.Buffer()), static_cast<qsizetype>(dpb.Length()));
}

void TExIBConnection::Open()
{
    if (m_attachment)
        return;
    if (BeforeConnect)
        BeforeConnect(this);
    const auto attach = std::make_shared<TAttach>();
    attach->Name = AttachString().toUtf8();
    attach->Dpb = Dpb(m_requestTimeout);
    try {
        if (m_requestTimeout.count() <= 0) {
            TAttach::Run(*attach);
        } else if (m_calls.Run({attach, &TAttach::Run}, m_requestTimeout, TExIBCallThread::TGiveUp::AtBound) !=
                   TExIBCallThread::TEnd::Answered) {
            RaiseNoAnswer(QStringLiteral("Open"));
        }
    } catch (const Firebird::FbException &e) {
        if (m_requestTimeout.count() > 0)
            LogFailure(QStringLiteral("Open"), QString(), ExFb::StatusCodes(e.getStatus()));
        ExFb::RaiseStatus(SourceName(), QStringLiteral("Open"), e.getStatus());
    }
    m_attachment = std::move(attach->Result);
    {
        const std::lock_guard lock(m_abortMutex);
        m_abortTarget = m_attachment.Share();
    }
    m_lost = false;
    m_noAnswer = false;
    m_givenUp = false;
    if (m_requestTimeout.count() > 0) {
        ReadAttachmentId();
        EndFormerAttachments();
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
        // The call detaches with a reference of its own; the connection's goes once
        // the detach has freed the attachment.
        auto &slot = std::get<TExIBCallSlot<TExIBFinish<Firebird::IAttachment>>>(m_finish);
        TExIBFinish<Firebird::IAttachment> &detach = slot.Next();
        detach.Ref = m_attachment.Share();
        detach.End = ExFb::Detach;
        Run(QStringLiteral("Close"), slot.Call(&TExIBFinish<Firebird::IAttachment>::Run));
        m_attachment.Reset();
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
    FinishOrRelease(m_attachment, ExFb::Detach);
    ReleaseAbortTarget();
    m_givenUp = false;  // what the call left behind uses stays held; the next attachment is new
    if (m_attachmentId)
        m_formerAttachments.append({std::exchange(m_attachmentId, 0), 0});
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
    const auto info = std::make_shared<TAttachmentInfo>();
    info->Attachment = m_attachment.Share();
    try {
        Run(QStringLiteral("Open"), {info, &TAttachmentInfo::Run});
    } catch (const std::exception &) {
        return;  // unknown: a later loss leaves the attachment to the server
    } catch (const Firebird::FbException &) {
        return;
    }
    m_attachmentId = info->Id();
}

QList<qint64> TExIBConnection::FormerAttachmentIds() const
{
    QList<qint64> ids;
    for (const TFormer &former : m_formerAttachments)
        ids << former.Id;
    return ids;
}

void TExIBConnection::EndFormerAttachments() noexcept
{
    if (m_formerAttachments.isEmpty() || m_requestTimeout.count() <= 0 || m_formerCalls.Busy())
        return;
    // A try given up may still be under way, and would be waited for behind.
    if (m_formerTry && m_formerTry.use_count() > 1)
        return;
    m_formerTry.reset();
    const QList<TFormer> formers = std::exchange(m_formerAttachments, {});
    const std::chrono::milliseconds bound = std::min(m_requestTimeout, kFormerBound);
    const auto ending = std::make_shared<TEndFormer>();
    QList<qint64> deleted;  // for each id tried, in order
    QString error;  // why the others were not
    try {
        ending->Name = AttachString().toUtf8();
        ending->Dpb = Dpb(bound);
        for (const TFormer &former : formers)
            ending->Ids << former.Id;
        if (m_formerCalls.Run({ending, &TEndFormer::Run}, bound, TExIBCallThread::TGiveUp::AtBound) ==
            TExIBCallThread::TEnd::Answered) {
            deleted = ending->Deleted;
            error = ending->Error;
        } else {
            m_formerTry = ending;  // its own from now on: only its end is looked for
            error = QStringLiteral("sem resposta em %1 s").arg(std::chrono::ceil<std::chrono::seconds>(bound).count());
        }
    } catch (const std::exception &e) {
        error = ExExceptionMessage(e);
    }
    QList<TFormer> left;
    for (int i = 0; i < formers.size(); ++i) {
        TFormer former = formers[i];
        if (i < deleted.size()) {
            ServerLog(deleted[i] > 0
                          ? QStringLiteral("Conexão anterior %1 encerrada no servidor.").arg(former.Id)
                          : QStringLiteral("A conexão anterior %1 não estava mais no servidor (ou o usuário não pode "
                                           "encerrá-la).")
                                .arg(former.Id));
            continue;
        }
        ++former.Tries;
        const bool again = former.Tries < kFormerTries;
        ServerLog(QStringLiteral("A conexão anterior %1 não foi encerrada no servidor: %2. %3")
                      .arg(former.Id)
                      .arg(error)
                      .arg(again ? QStringLiteral("Será tentado de novo na próxima ação.")
                                 : QStringLiteral("O servidor a encerrará quando notar que ela caiu.")));
        if (again)
            left.append(former);
    }
    m_formerAttachments = left + m_formerAttachments;  // and any dropped meanwhile
}

void TExIBConnection::FreePrepared(TExIBPrepared &prepared) noexcept
{
    FinishOrRelease(prepared.Statement, ExFb::Free);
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

void TExIBConnection::CheckNotGivenUp(const QString &operation, const QString &sql)
{
    if (!m_givenUp)
        return;
    // It would wait behind the call left on the attachment.
    ServerLog(QStringLiteral("Pedido não enviado ao servidor do banco de dados: %1 (um pedido anterior sem resposta "
                             "ainda ocupa a conexão).")
                  .arg(RequestText(operation, sql)));
    m_lost = true;
    CheckNotLost(operation);
}

void TExIBConnection::Run(const QString &operation, TExIBCall call, const QString &sql)
{
    if (m_requestTimeout.count() <= 0) {
        call();
        return;
    }
    CheckNotGivenUp(operation, sql);
    TExIBCallThread::TEnd end;
    try {
        end = m_calls.Run(std::move(call), m_requestTimeout);
    } catch (const Firebird::FbException &e) {
        if (IsNetworkStatus(e.getStatus()))
            m_lost = true;
        LogFailure(operation, sql, ExFb::StatusCodes(e.getStatus()));
        throw;
    } catch (const EIBDatabaseError &e) {
        LogFailure(operation, sql.isEmpty() ? e.SQL() : sql, e.GDSErrorCodes());
        throw;
    }
    if (end == TExIBCallThread::TEnd::Answered)
        return;
    CheckLeftBehind(end);
    RaiseNoAnswer(operation, sql);
}

void TExIBConnection::Post(const QString &operation, TExIBCall call, const QString &sql)
{
    if (!CanPost()) {
        Run(operation, std::move(call), sql);
        return;
    }
    CheckNotGivenUp(operation, sql);
    const TExIBCallThread::TEnd end = m_calls.Post(std::move(call), m_requestTimeout);
    if (end == TExIBCallThread::TEnd::Answered)
        return;
    CheckLeftBehind(end);
    RaiseNoAnswer(operation, sql);
}

void TExIBConnection::WaitPosted(const QString &operation)
{
    if (!CanPost())
        return;
    TExIBCallThread::TEnd end;
    try {
        end = m_calls.WaitPosted(m_requestTimeout);
    } catch (const Firebird::FbException &e) {
        if (IsNetworkStatus(e.getStatus()))
            m_lost = true;
        LogFailure(operation, QString(), ExFb::StatusCodes(e.getStatus()));
        throw;
    } catch (const EIBDatabaseError &e) {
        if (e.IsNetworkError())
            m_lost = true;
        // The failed call is a statement sent ahead, which the error names.
        LogFailure(e.SQL().isEmpty() ? operation : QStringLiteral("Execute"), e.SQL(), e.GDSErrorCodes());
        throw;
    }
    if (end == TExIBCallThread::TEnd::Answered)
        return;
    CheckLeftBehind(end);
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

void TExIBConnection::RaiseNoAnswer(const QString &operation, const QString &sql)
{
    m_lost = true;
    m_noAnswer = true;
    const auto seconds = std::chrono::ceil<std::chrono::seconds>(m_requestTimeout).count();
    ServerLog(QStringLiteral("Pedido ao servidor do banco de dados sem resposta: %1 (tempo limite %2 s).")
                  .arg(RequestText(operation, sql))
                  .arg(seconds));
    throw EIBDatabaseError(QStringLiteral("%1 : %2 : \r\nO servidor do banco de dados não respondeu em %3 segundos.")
                               .arg(SourceName(), operation)
                               .arg(seconds),
                           isc_net_read_err, -902, QString(), {isc_net_read_err});
}

namespace {

// A row another connection is writing (or wrote since this transaction read it): the
// server refuses the request, and the program tells its user the row is in use on
// another computer. Not a failure of the request or of the server.
bool RowInUseElsewhere(const QList<qint64> &codes)
{
    return codes.contains(isc_update_conflict) || codes.contains(isc_deadlock) ||
           codes.contains(isc_concurrent_transaction) || codes.contains(isc_lock_conflict);
}

} // namespace

void TExIBConnection::LogFailure(const QString &operation, const QString &sql, const QList<qint64> &codes)
{
    if (ExpectedFailure && ExpectedFailure(codes))
        return;
    QStringList numbers;
    for (const qint64 code : codes)
        numbers << QString::number(code);
    const QString codigos = QStringLiteral("%1 %2")
                                .arg(numbers.size() == 1 ? QStringLiteral("código") : QStringLiteral("códigos"))
                                .arg(numbers.join(QStringLiteral(", ")));
    if (RowInUseElsewhere(codes)) {
        ServerLog(QStringLiteral("Registro em uso por outra conexão; o servidor do banco de dados recusou: %1 (%2).")
                      .arg(RequestText(operation, sql), codigos));
        return;
    }
    ServerLog(QStringLiteral("Pedido ao servidor do banco de dados falhou: %1 (tempo limite %2 s; %3).")
                  .arg(RequestText(operation, sql))
                  .arg(std::chrono::ceil<std::chrono::seconds>(m_requestTimeout).count())
                  .arg(codigos));
}

void TExIBConnection::ServerLog(const QString &text)
{
    if (OnServerLog)
        OnServerLog(text);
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
