/*
 * The engine-independent half of the connection. Nested BeginTrans calls only raise m_transCount,
 * and only the outermost level reaches DoStartTransaction, DoCommit or DoRollback. m_cancel is set
 * by any rollback and refuses commits until the outermost rollback clears it. Open and Close
 * refuse while a level is counted.
 */
#include "ExDatabase.h"

#include "ExDatabaseError.h"
#include "ExQuery.h"
#include "ExLogFile.h"
#include "ExSysUtil.h"

#include <QScopeGuard>

TExDatabase::TExDatabase(QObject *owner) : QObject(owner) {}

TExDatabase::~TExDatabase() = default;

void TExDatabase::Loaded()
{
    m_loading = false;
    // The flag is cleared first, so the remembered value now opens or closes instead of being
    // stored again.
    DoSetConnected(m_streamedConnected);
}

void TExDatabase::DoSetConnected(bool value)
{
    if (m_loading)
        m_streamedConnected = value;
    else if (value)
        Open();
    else
        Close();
}

void TExDatabase::Open()
{
    // An already open connection is left alone, and its counter is not reset.
    CheckNoTransaction();
    if (!Connected()) {
        DoConnect();
        m_transCount = 0;
        m_cancel = false;
    }
}

void TExDatabase::Close()
{
    CheckNoTransaction();
    if (Connected())
        DoDisconnect();
    m_transCount = 0;
    m_cancel = false;
}

void TExDatabase::BeginTrans()
{
    CheckConnected();
    if (m_transCount == 0) {
        // Only the first level starts the engine transaction: three BeginTrans calls give a count
        // of 3 with one DoStartTransaction.
        DoStartTransaction();
        m_cancel = false;
    }
    ++m_transCount;
}

void TExDatabase::CommitTrans()
{
    CheckInTransaction();
    // This check runs before the count goes down, so the caller still holds its level and must
    // roll it back. Example: Begin, Begin, Rollback (count 1, cancel set), then Commit throws; the
    // outer Rollback reaches DoRollback and clears the flag.
    if (m_cancel)
        throw EDatabaseError(QStringLiteral("A transação não pode ser confirmada porque um cancelamento foi iniciado."));
    if (m_transCount == 1) {
        try {
            // When DoCommit throws, the decrement below is skipped and the count stays at 1.
            DoCommit();
        } catch (EIBDatabaseError &e) {
            // The commit may have reached the server before the network failed: whether
            // the work is stored is not known.
            if (e.IsNetworkError())
                e.SetCommitOutcomeUnknown(true);
            throw;
        }
    }
    --m_transCount;
}

void TExDatabase::RollbackTrans()
{
    CheckInTransaction();
    m_cancel = true;
    // The level ends even when the engine's rollback fails.
    const auto countDown = qScopeGuard([this] { --m_transCount; });
    if (m_transCount == 1) {
        // If DoRollback throws, m_cancel stays set while the guard brings the count to 0; the next
        // outermost BeginTrans clears it.
        DoRollback();
        m_cancel = false;
    }
}

std::unique_ptr<TExQuery> TExDatabase::CreateQuery()
{
    throw EDatabaseError(QStringLiteral("Método não implementado: %1.CreateQuery").arg(
        QString::fromLatin1(metaObject()->className())));
}

void TExDatabase::CheckConnected()
{
    // Reconnects only when no level is counted; inside a transaction a closed connection is left
    // as it is.
    if (!Connected() && m_transCount == 0)
        Open();
}

void TExDatabase::CheckInTransaction()
{
    if (m_transCount <= 0) {
        const QString text = QStringLiteral("Não existe uma transação ativa.");
        Log(text, true);
        throw EDatabaseError(text);
    }
}

void TExDatabase::CheckNoTransaction()
{
    if (m_transCount > 0) {
        const QString text = QStringLiteral("Existe uma transação ativa.");
        Log(text, true);
        throw EDatabaseError(text);
    }
}

void TExDatabase::Log(const QString &text, bool force)
{
    Log(nullptr, text, force);
}

void TExDatabase::Log(const QObject *source, const QString &text, bool force)
{
    if (!m_logActive && !force)
        return;
    TExLogFile::WriteFileLog(source ? source : this, AppFile(QStringLiteral("Database.log")), text, false);
}

void TExDatabase::CloseInDestructor() noexcept
{
    try {
        // Counted levels are dropped without a rollback, only logged. A disconnect error derived
        // from std::exception is logged instead of leaving the destructor.
        if (m_transCount > 0) {
            Log(QStringLiteral("Existe uma transação ativa."), true);
            m_transCount = 0;
        }
        if (Connected())
            DoDisconnect();
    } catch (const std::exception &e) {
        Log(QStringLiteral("Close: %1").arg(QString::fromUtf8(e.what())), true);
    }
}
