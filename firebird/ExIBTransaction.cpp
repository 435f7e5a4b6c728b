/*
 * Wraps the connection's single engine transaction. StartTransaction turns the parameter names
 * into a transaction parameter block and starts the transaction through the connection's Run. End
 * carries commit, rollback and their retaining forms the same way. Each engine call works on a
 * state object from a call slot, and that object holds its own references to the attachment or
 * handle, so the call does not rely on this object's fields. m_commitRefused ties End to the
 * connection's posted writes: a failure found while waiting for them blocks every commit until a
 * rollback.
 */
#include "ExIBTransaction.h"

#include "ExDatabaseError.h"
#include "ExFirebirdApi.h"
#include "ExIBConnection.h"

namespace {

// Maps one parameter name to its TPB tag, ignoring surrounding blanks and case and with every
// "isc_tpb_" removed. For example, " ISC_TPB_NoWait " becomes "nowait" and yields isc_tpb_nowait.
// An unknown name throws EDatabaseError quoting the text as given.
unsigned char TpbTag(const QString &name)
{
    static const struct { const char *Name; unsigned char Tag; } kTags[] = {
        {"consistency", isc_tpb_consistency}, {"concurrency", isc_tpb_concurrency},
        {"read_committed", isc_tpb_read_committed}, {"rec_version", isc_tpb_rec_version},
        {"no_rec_version", isc_tpb_no_rec_version}, {"wait", isc_tpb_wait},
        {"nowait", isc_tpb_nowait}, {"read", isc_tpb_read}, {"write", isc_tpb_write},
    };
    const QString key = name.trimmed().toLower().remove(QStringLiteral("isc_tpb_"));
    for (const auto &t : kTags)
        if (key == QLatin1String(t.Name))
            return t.Tag;
    throw EDatabaseError(QStringLiteral("Parâmetro de transação desconhecido: %1").arg(name));
}

} // namespace

struct TExIBTransaction::TStartCall
{
    TExFbRef<Firebird::IAttachment> Attachment;
    QByteArray Tpb;
    TExFbRef<Firebird::ITransaction> Result;

    static void Run(TStartCall &s)
    {
        // The attachment reference moves into a local, so the state no longer holds it once the
        // call returns. The started transaction stays in Result until StartTransaction takes it.
        const TExFbRef<Firebird::IAttachment> attachment = std::move(s.Attachment);
        ExFb::Status status;
        s.Result.Reset(attachment->startTransaction(&status, static_cast<unsigned>(s.Tpb.size()),
                                                    reinterpret_cast<const unsigned char *>(s.Tpb.constData())));
    }
};

struct TExIBTransaction::TEndCall
{
    TExFbRef<Firebird::ITransaction> Handle;
    bool Commit = false;
    bool Retaining = false;

    static void Run(TEndCall &s)
    {
        // The call's own reference: a commit or rollback frees it, and any other end
        // lets it go.
        TExFbRef<Firebird::ITransaction> handle = std::move(s.Handle);
        ExFb::Status status;
        // Retaining is checked first: commitRetaining and rollbackRetaining leave the transaction
        // open, so only the two hard ends go through Finish.
        if (s.Commit && s.Retaining)
            handle->commitRetaining(&status);
        else if (s.Retaining)
            handle->rollbackRetaining(&status);
        else if (s.Commit)
            handle.Finish([&status](Firebird::ITransaction *t) { t->commit(&status); });
        else
            handle.Finish([&status](Firebird::ITransaction *t) { t->rollback(&status); });
    }
};

TExIBTransaction::TExIBTransaction(TExIBConnection &connection) : m_connection(connection) {}

TExIBTransaction::~TExIBTransaction()
{
    ExFb::Status status;
    // A transaction still held is never committed by destruction, because the only end passed here
    // is rollback.
    m_handle.FinishOrRelease([&status](Firebird::ITransaction *t) { t->rollback(&status); });
}

void TExIBTransaction::StartTransaction()
{
    // Starting twice is refused, so an active handle is never overwritten.
    if (m_handle)
        throw EDatabaseError(QStringLiteral("A transação já está ativa."));
    m_commitRefused = false;
    Firebird::IAttachment *attachment = m_connection.Attachment();
    if (!attachment) {
        // CheckNotLost runs before the generic "not connected" error, so a lost connection can be
        // reported as such.
        m_connection.CheckNotLost(QStringLiteral("StartTransaction"));
        throw EDatabaseError(QStringLiteral("O banco de dados não está conectado."));
    }
    ExFb::XpbBuilder tpb(Firebird::IXpbBuilder::TPB);
    // Tags follow the order of m_params, and an empty list gives a block with no tags. An unknown
    // name throws here, before any engine call.
    for (const QString &param : m_params)
        tpb.Tag(TpbTag(param));
    TStartCall &start = m_start.Next();
    // The call state gets its own share of the attachment rather than using the connection's
    // pointer.
    start.Attachment = m_connection.ShareAttachment();
    start.Tpb = QByteArray(reinterpret_cast<const char *>(tpb.Buffer()), static_cast<qsizetype>(tpb.Length()));
    try {
        m_connection.Run(QStringLiteral("StartTransaction"), m_start.Call(&TStartCall::Run));
    } catch (const Firebird::FbException &e) {
        // An engine failure is passed to RaiseStatus with the connection's source name and the
        // operation. m_handle stays empty because the line below is not reached.
        ExFb::RaiseStatus(m_connection.SourceName(), QStringLiteral("StartTransaction"), e.getStatus());
    }
    m_handle = std::move(start.Result);  // answered: the transaction is this one's
}

void TExIBTransaction::End(bool commit, bool retaining)
{
    if (!m_handle)
        return;
    const QString operation = commit ? QStringLiteral("Commit") : QStringLiteral("Rollback");
    // Once a commit has been refused, every commit fails here until a rollback, hard or retaining,
    // clears the flag.
    if (commit && m_commitRefused)
        throw EDatabaseError(
            QStringLiteral("Uma gravação desta transação falhou: a transação precisa ser desfeita antes de ser confirmada."));
    // A posted statement that failed is never committed as if it had not.
    if (commit) {
        try {
            // A commit first waits for the writes still posted on the connection, while a rollback
            // discards them instead.
            m_connection.WaitPosted(operation);
        } catch (...) {
            // Whoever retries the commit would store the group without the writes
            // skipped after the failed one.
            m_commitRefused = true;
            throw;
        }
    } else
        m_connection.DiscardPosted();
    // Only hard ends call BeforeEnd, since a retaining end keeps the transaction.
    if (!retaining && BeforeEnd)
        BeforeEnd();
    TEndCall &end = m_end.Next();
    // The end call gets its own reference to the handle.
    end.Handle = m_handle.Share();
    end.Commit = commit;
    end.Retaining = retaining;
    try {
        // If the call throws, the lines below are skipped, so the handle and any refusal stay as
        // they were.
        m_connection.Run(operation, m_end.Call(&TEndCall::Run));
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(m_connection.SourceName(), operation, e.getStatus());
    }
    // Answered: a commit or rollback freed the transaction, and this reference is the last.
    if (!retaining)
        m_handle.Reset();
    // For example, after a refused commit, RollbackRetaining clears the flag here and a later
    // Commit proceeds on the same handle.
    if (!commit)
        m_commitRefused = false;
}

// The four public ends map onto End's commit and retaining flags.
void TExIBTransaction::Commit() { End(true, false); }
void TExIBTransaction::CommitRetaining() { End(true, true); }
void TExIBTransaction::Rollback() { End(false, false); }
void TExIBTransaction::RollbackRetaining() { End(false, true); }

void TExIBTransaction::Forget()
{
    // No engine call is made in either branch, and the refusal is cleared afterwards.
    if (m_connection.GivenUp())
        m_handle.Take();  // a call left behind may still use it
    else
        m_handle.Reset();
    m_commitRefused = false;
}
