/*
 * A TExDatabase whose connect, disconnect and transaction hooks each append a name to Calls, so a
 * test checks their order, e.g. "connect", "start", "rollback". Open_ is what connecting sets and
 * GetConnected reports, every other getter gives an empty or zero value, and setters discard what
 * they get.
 */
#pragma once

#include "ExDatabase.h"
#include "ExDatabaseError.h"

#include <QStringList>

// An engine that only records what reaches it.
class FakeDatabase : public TExDatabase
{
public:
    // One entry per hook call, in call order: "connect", "disconnect", "start", "commit" or
    // "rollback".
    QStringList Calls;
    bool Open_ = false;
    // When set, DoRollback throws an EDatabaseError.
    bool FailRollback = false;

protected:
    bool GetConnected() const override { return Open_; }
    QString GetServerName() const override { return {}; }
    int GetServerPort() const override { return 0; }
    QString GetDatabaseName() const override { return {}; }
    QString GetRole() const override { return {}; }
    QString GetUserName() const override { return {}; }
    QString GetPassword() const override { return {}; }
    QString GetCharSet() const override { return {}; }
    TExTransIsoLevel GetTransIsoLevel() const override { return extilReadCommitted; }
    void DoConnect() override { Calls << "connect"; Open_ = true; }
    void DoDisconnect() override { Calls << "disconnect"; Open_ = false; }
    void DoStartTransaction() override { Calls << "start"; }
    void DoCommit() override { Calls << "commit"; }
    void DoRollback() override
    {
        Calls << "rollback";
        // The call is recorded before the throw, so even a failed rollback shows in Calls.
        if (FailRollback)
            throw EDatabaseError("engine rollback failed");
    }
    void DoSetServerName(const QString &) override {}
    void DoSetServerPort(int) override {}
    void DoSetDatabaseName(const QString &) override {}
    void DoSetRole(const QString &) override {}
    void DoSetUserName(const QString &) override {}
    void DoSetPassword(const QString &) override {}
    void DoSetCharSet(const QString &) override {}
    void DoSetTransIsoLevel(TExTransIsoLevel) override {}
};
