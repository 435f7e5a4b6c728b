#include "ExIBTransaction.h"

#include "ExDatabaseError.h"
#include "ExFirebirdApi.h"
#include "ExIBConnection.h"

namespace {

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

TExIBTransaction::TExIBTransaction(TExIBConnection &connection) : m_connection(connection) {}

TExIBTransaction::~TExIBTransaction()
{
    ExFb::Status status;
    m_handle.FinishOrRelease([&status](Firebird::ITransaction *t) { t->rollback(&status); });
}

void TExIBTransaction::StartTransaction()
{
    if (m_handle)
        throw EDatabaseError(QStringLiteral("A transação já está ativa."));
    m_commitRefused = false;
    Firebird::IAttachment *attachment = m_connection.Attachment();
    if (!attachment) {
        m_connection.CheckNotLost(QStringLiteral("StartTransaction"));
        throw EDatabaseError(QStringLiteral("O banco de dados não está conectado."));
    }
    ExFb::XpbBuilder tpb(Firebird::IXpbBuilder::TPB);
    for (const QString &param : m_params)
        tpb.Tag(TpbTag(param));
    ExFb::Status status;
    try {
        m_connection.Run(QStringLiteral("StartTransaction"), [&] {
            m_handle.Reset(attachment->startTransaction(&status, tpb.Length(), tpb.Buffer()));
        });
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(m_connection.SourceName(), QStringLiteral("StartTransaction"), e.getStatus());
    }
}

void TExIBTransaction::End(bool commit, bool retaining)
{
    if (!m_handle)
        return;
    const QString operation = commit ? QStringLiteral("Commit") : QStringLiteral("Rollback");
    if (commit && m_commitRefused)
        throw EDatabaseError(
            QStringLiteral("Uma gravação desta transação falhou: a transação precisa ser desfeita antes de ser confirmada."));
    // A posted statement that failed is never committed as if it had not.
    if (commit) {
        try {
            m_connection.WaitPosted(operation);
        } catch (...) {
            // Whoever retries the commit would store the group without the writes
            // skipped after the failed one.
            m_commitRefused = true;
            throw;
        }
    } else
        m_connection.DiscardPosted();
    if (!retaining && BeforeEnd)
        BeforeEnd();
    ExFb::Status status;
    try {
        m_connection.Run(operation, [&] {
            if (commit && retaining)
                m_handle->commitRetaining(&status);
            else if (retaining)
                m_handle->rollbackRetaining(&status);
            else if (commit)
                m_handle.Finish([&status](Firebird::ITransaction *t) { t->commit(&status); });
            else
                m_handle.Finish([&status](Firebird::ITransaction *t) { t->rollback(&status); });
        });
    } catch (const Firebird::FbException &e) {
        ExFb::RaiseStatus(m_connection.SourceName(), operation, e.getStatus());
    }
    if (!commit)
        m_commitRefused = false;
}

void TExIBTransaction::Commit() { End(true, false); }
void TExIBTransaction::CommitRetaining() { End(true, true); }
void TExIBTransaction::Rollback() { End(false, false); }
void TExIBTransaction::RollbackRetaining() { End(false, true); }

void TExIBTransaction::Forget()
{
    if (m_connection.GivenUp())
        m_handle.Take();  // a call left behind may still use it
    else
        m_handle.Reset();
    m_commitRefused = false;
}
