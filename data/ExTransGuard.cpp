/*
 * Commit marks the guard done only after CommitTrans returns, so a failed commit is still rolled
 * back; rollback errors are logged, not thrown.
 */
#include "ExTransGuard.h"

TExTransGuard::~TExTransGuard()
{
    if (m_done)
        return;
    try {
        m_database.RollbackTrans();
    } catch (const std::exception &e) {
        m_database.Log(QStringLiteral("RollbackTrans: %1").arg(QString::fromUtf8(e.what())), true);
    }
}

void TExTransGuard::Commit()
{
    m_database.CommitTrans();
    m_done = true;
}
