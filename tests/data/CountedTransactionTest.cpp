/*
 * Drives a FakeDatabase through sequences of open, close, begin, commit and rollback, and checks
 * which calls reach the engine, the error text each step raises, and the transaction count and
 * cancel flag left behind. The table test builds a fresh program directory and database per case
 * and runs each step through ErrorOf, so a raised error becomes its text. The other tests cover a
 * cancelled commit, a failing engine rollback, logging of misuse while the log is off, a
 * connection requested during loading, a dropped connection inside a transaction and the
 * TExTransGuard scope helper.
 */
#include "ErrorOf.h"
#include "ExDatabase.h"
#include "ExDatabaseError.h"
#include "ExTransGuard.h"
#include "FakeDatabase.h"
#include "TestProgramDir.h"

#include <gtest/gtest.h>

namespace {

// These texts are compared exactly with what ErrorOf returns, so any change of wording in the
// database code must be made here too.
const QString kCancel = "A transação não pode ser confirmada porque um cancelamento foi iniciado.";
const QString kNoTransaction = "Não existe uma transação ativa.";
const QString kActive = "Existe uma transação ativa.";

// Errors needs one entry per step, because the loop indexes it with the step index. An empty
// string means the step raised nothing.
struct Case
{
    const char *Name;
    QStringList Steps;     // open, close, begin, commit, rollback
    QStringList Engine;    // calls that reached the engine
    QStringList Errors;    // one entry per step: "" or the text raised
    int FinalCount;
    bool FinalCancel;
};

} // namespace

TEST(CountedTransaction, TableOfSequences)
{
    // In the second case the inner rollback goes to the engine at once. The commit that follows
    // raises kCancel, and the outer rollback sends nothing more, so the engine sees a single
    // rollback.
    const Case cases[] = {
        {"nested commit reaches the engine once",
         {"begin", "begin", "commit", "commit"},
         {"connect", "start", "commit"},
         {"", "", "", ""}, 0, false},
        {"inner rollback makes the outer commit fail until the outer rollback",
         {"begin", "begin", "rollback", "commit", "rollback"},
         {"connect", "start", "rollback"},
         {"", "", "", kCancel, ""}, 0, false},
        {"commit without a transaction",
         {"commit"}, {}, {kNoTransaction}, 0, false},
        {"rollback without a transaction",
         {"rollback"}, {}, {kNoTransaction}, 0, false},
        {"close inside a transaction refuses and stays connected",
         {"begin", "close", "commit"},
         {"connect", "start", "commit"},
         {"", kActive, ""}, 0, false},
        {"open inside a transaction refuses",
         {"begin", "open", "rollback"},
         {"connect", "start", "rollback"},
         {"", kActive, ""}, 0, false},
        {"open on an open connection keeps the count",
         {"open", "begin", "begin", "commit", "commit"},
         {"connect", "start", "commit"},
         {"", "", "", "", ""}, 0, false},
        {"a new transaction after a rollback starts clean",
         {"begin", "rollback", "begin", "commit"},
         {"connect", "start", "rollback", "start", "commit"},
         {"", "", "", ""}, 0, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Name);
        // Each case gets its own directory and database, so counts, flags and recorded calls do
        // not carry over from one case to the next.
        TestProgramDir dir;
        FakeDatabase db;
        for (int i = 0; i < c.Steps.size(); ++i) {
            const QString step = c.Steps[i];
            const QString error = ErrorOf([&] {
                if (step == "open") db.Open();
                else if (step == "close") db.Close();
                else if (step == "begin") db.BeginTrans();
                else if (step == "commit") db.CommitTrans();
                else if (step == "rollback") db.RollbackTrans();
            });
            EXPECT_EQ(error, c.Errors[i]) << "step " << i << " " << step.toStdString();
        }
        EXPECT_EQ(db.Calls, c.Engine);
        EXPECT_EQ(db.TransCount(), c.FinalCount);
        EXPECT_EQ(db.CancelPending(), c.FinalCancel);
        // A case that reached the engine must still be connected at the end. The case that tries
        // close inside a transaction depends on this check.
        EXPECT_TRUE(db.Connected() || c.Engine.isEmpty());
    }
}

TEST(CountedTransaction, CancelledCommitLeavesTheCountForTheEnclosingRollback)
{
    TestProgramDir dir;
    FakeDatabase db;
    db.BeginTrans();
    db.BeginTrans();
    db.RollbackTrans();
    // The cancelled commit raises but leaves the count at 1 with the flag set, so the enclosing
    // rollback still has a transaction to close.
    EXPECT_THROW(db.CommitTrans(), EDatabaseError);
    EXPECT_EQ(db.TransCount(), 1);
    EXPECT_TRUE(db.CancelPending());
}

TEST(CountedTransaction, FailedEngineRollbackStillCountsDownAndKeepsTheCancelFlag)
{
    TestProgramDir dir;
    FakeDatabase db;
    // FailRollback makes the engine rollback raise. The count still drops to 0, and the cancel
    // flag stays set until the next begin starts a real transaction.
    db.FailRollback = true;
    db.BeginTrans();
    EXPECT_THROW(db.RollbackTrans(), EDatabaseError);
    EXPECT_EQ(db.TransCount(), 0);
    EXPECT_TRUE(db.CancelPending());
    db.FailRollback = false;
    db.BeginTrans();  // the next real transaction clears it
    EXPECT_FALSE(db.CancelPending());
}

TEST(CountedTransaction, MisuseIsLoggedEvenWithTheLogOff)
{
    TestProgramDir dir;
    FakeDatabase db;
    db.setObjectName("Database");
    // With the log off, the misuse message still reaches Database.log with the object name as its
    // prefix, while a plain Log call is dropped.
    ASSERT_FALSE(db.LogActive());
    EXPECT_THROW(db.CommitTrans(), EDatabaseError);
    db.Log("not forced");
    const QString log = dir.ReadFile("Database.log");
    EXPECT_TRUE(log.contains("Database - " + kNoTransaction)) << log.toStdString();
    EXPECT_FALSE(log.contains("not forced"));
}

TEST(CountedTransaction, ConnectedFromADescriptionOpensWhenLoadingEnds)
{
    TestProgramDir dir;
    FakeDatabase db;
    // During loading, SetConnected(true) only records the request. The engine connect happens in
    // Loaded.
    db.BeginLoading();
    db.SetConnected(true);
    EXPECT_TRUE(db.Calls.isEmpty());
    db.Loaded();
    EXPECT_EQ(db.Calls, QStringList{"connect"});
}

TEST(CountedTransaction, BeginOpensAClosedConnectionButCheckConnectedInsideATransactionDoesNot)
{
    TestProgramDir dir;
    FakeDatabase db;
    db.BeginTrans();
    EXPECT_EQ(db.Calls, (QStringList{"connect", "start"}));
    // Clearing Open_ makes the engine look disconnected. Because a transaction is open,
    // CheckConnected reports the lost connection instead of reopening it.
    db.Open_ = false;  // the engine dropped the connection
    db.CheckConnected();
    EXPECT_FALSE(db.Connected());
}

TEST(CountedTransaction, GuardRollsBackUnlessCommitted)
{
    TestProgramDir dir;
    FakeDatabase db;
    {
        // The inner guard's Commit only counts down. The outer guard leaves scope without a commit
        // and rolls back, which is the single rollback the engine sees.
        TExTransGuard guard(db);
        TExTransGuard inner(db);
        inner.Commit();
    }
    EXPECT_EQ(db.Calls, (QStringList{"connect", "start", "rollback"}));
    {
        TExTransGuard guard(db);
        // A committed guard does nothing when destroyed, so the last engine call is the commit and
        // the count is back to 0.
        guard.Commit();
    }
    EXPECT_EQ(db.Calls.last(), "commit");
    EXPECT_EQ(db.TransCount(), 0);
}
