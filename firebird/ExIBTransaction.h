#pragma once

#include "ExFbRef.h"
#include "ExIBCallThread.h"

#include <QStringList>
#include <functional>

class TExIBConnection;

// The connection's one engine transaction, started from a parameter list such as
// "read_committed", "rec_version", "nowait".
class TExIBTransaction
{
public:
    explicit TExIBTransaction(TExIBConnection &connection);
    ~TExIBTransaction();
    TExIBTransaction(const TExIBTransaction &) = delete;
    TExIBTransaction &operator=(const TExIBTransaction &) = delete;

    QStringList Params() const { return m_params; }
    void SetParams(const QStringList &params) { m_params = params; }

    bool Active() const { return static_cast<bool>(m_handle); }
    Firebird::ITransaction *Handle() const { return m_handle.Get(); }
    // A reference of the caller's own to the handle, for a call.
    TExFbRef<Firebird::ITransaction> ShareHandle() const { return m_handle.Share(); }

    void StartTransaction();
    void Commit();
    void CommitRetaining();
    void Rollback();
    void RollbackRetaining();

    // Drops the handle without talking to the engine (the attachment is gone).
    void Forget();


    // Called before a hard commit or rollback ends the transaction, so that open
    // cursors can be closed first.
    std::function<void()> BeforeEnd;

private:
    struct TStartCall;
    struct TEndCall;
    void End(bool commit, bool retaining);

    TExIBConnection &m_connection;
    QStringList m_params;
    TExFbRef<Firebird::ITransaction> m_handle;
    // A commit raised the failure of a write sent ahead, whose later writes were
    // skipped: until rolled back, the transaction refuses to commit.
    bool m_commitRefused = false;
    // The calls' own states: a start hands its transaction over, and a commit or
    // rollback ends a reference of its own, only once answered.
    TExIBCallSlot<TStartCall> m_start;
    TExIBCallSlot<TEndCall> m_end;
};
