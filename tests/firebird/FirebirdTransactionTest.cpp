/*
 * Tests the database layer's transaction rules on Firebird: writes made outside BeginTrans are
 * committed when they return, reads commit nothing, an inner rollback dooms the outer commit, and
 * a failed write sent ahead blocks commits. The FirebirdTransaction suite runs twice, once with
 * retaining commits and once with hard commits, chosen through the test parameter. Its SetUp
 * creates table w on each fixture's database. The FirebirdRecovery tests cover reconnecting after
 * a network error, the transaction parameters set by each isolation level, and what the log holds.
 */
#include "ExDatabaseError.h"
#include "ExTransGuard.h"
#include "TestDatabase.h"

namespace {

// A second connection counts only committed rows, which is how these tests tell a stored write
// from a pending one.
qint64 CountRows(TExDatabaseLaz &db)
{
    return Scalar(db, "select count(*) from w").AsLargeInt();
}

} // namespace

class FirebirdTransaction : public DatabaseTest, public ::testing::WithParamInterface<bool>
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // true makes every commit in the test a retaining commit; false makes them hard commits.
        db->SetCommitRetain(GetParam());
        Exec(*db, "create table w (id integer not null primary key)");
    }
};

TEST_P(FirebirdTransaction, WriteOutsideATransactionSurvivesALaterRollbackAndReconnect)
{
    // No BeginTrans is active, so this insert is committed on its own, and the guard's rollback
    // below cannot undo it.
    Exec(*db, "insert into w values (1)");
    {
        // The guard goes out of scope without Commit, so only row 2 is undone.
        TExTransGuard guard(*db);
        Exec(*db, "insert into w values (2)");
    }  // rolled back
    EXPECT_EQ(CountRows(*db), 1);

    db->Close();
    db->Open();
    EXPECT_EQ(CountRows(*db), 1);

    // A fresh connection proves that row 1 reached the database, not just the first connection's
    // transaction.
    auto other = NewTestConnection(DatabasePath());
    EXPECT_EQ(CountRows(*other), 1);
}

// The engine gives a block that returns rows the kind of a SELECT, whatever its body
// does: a write is stored when it returns all the same, however it gives its row back,
// while a read commits nothing.
TEST_P(FirebirdTransaction, AWriteThatGivesRowsBackOutsideATransactionIsStoredWhenItReturns)
{
    const bool retain = GetParam();
    const struct
    {
        const char *Nome;
        QString SQL;
        bool Cursor;  // read through a cursor, which only a retaining commit keeps open
        qint64 Id;    // the row written, and the value given back; 0 for a read
    } casos[] = {
        {"a read", "select count(*) from w", false, 0},
        {"a block that gives one row", "execute block returns (n integer) as begin insert into w values (1); n = 1; "
                                       "suspend; end", false, 1},
        {"a block after a comment", "-- the stamp\n /* of the row */ EXECUTE\n\tBLOCK returns (n integer) as begin "
                                    "insert into w values (2); n = 2; suspend; end", false, 2},
        {"a block read through a cursor", "execute block returns (n integer) as begin insert into w values (3); "
                                          "n = 3; suspend; end", true, 3},
        {"an insert returning", "insert into w values (4) returning id", false, 4},
        {"an update or insert returning", "update or insert into w values (5) matching (id) returning id", false, 5},
        {"an update returning", "update w set id = 6 where id = 5 returning id", false, 6},
    };
    // All cases share one connection and one table, so each case writes a different id.
    for (const auto &caso : casos) {
        if (caso.Cursor && !retain)
            continue;  // a hard commit ends the cursor; the program's connection retains
        SCOPED_TRACE(caso.Nome);
        auto statement = db->CreateStatement();
        statement->SetParamCheck(false);  // the blocks' ":n" are their own
        statement->SetSQL(caso.SQL);
        if (caso.Cursor)
            statement->Open();
        else
            statement->ExecuteOneRow();
        // Whether it writes or reads, the statement leaves no explicit transaction counted.
        EXPECT_EQ(db->TransCount(), 0);
        if (caso.Id == 0) {
            // A read leaves the engine transaction open, showing that it committed nothing.
            EXPECT_TRUE(db->Connection().Transaction().Active()) << "a read ended its transaction";
            continue;
        }
        EXPECT_EQ(statement->Field(0).AsLargeInt(), caso.Id);
        // A new connection sees the row only if it was committed when the statement returned.
        auto other = NewTestConnection(DatabasePath());
        EXPECT_EQ(Scalar(*other, "select count(*) from w where id = ?", {caso.Id}).AsLargeInt(), 1)
            << "another connection does not see it";
    }
    {
        // Rolling back an unrelated guard must not undo the rows stored above.
        TExTransGuard unrelated(*db);
        Exec(*db, "insert into w values (100)");
    }  // rolled back
    db->Close();
    db->Open();
    // Traced: ids 1 to 4 are inserted, 5 is inserted and then changed to 6, and 100 is rolled
    // back, which gives "1,2,3,4,6". Hard commits skip the cursor case, so row 3 is never written,
    // which gives "1,2,4,6".
    EXPECT_EQ(Scalar(*db, "select list(id, ',') from (select id from w order by id)").AsString(),
              retain ? "1,2,3,4,6" : "1,2,4,6");
}

// However long the blanks and comments before its first words, a block is stored when
// it returns and a read commits nothing.
TEST_P(FirebirdTransaction, ABlockIsStoredAndAReadIsNotBehindAnyRunOfBlanksAndComments)
{
    // blanks is 10000 spaces; mixed repeats a space, a tab, a line comment, a block comment and a
    // CRLF 2500 times, so the first word of the statement lies far from its start.
    const QString blanks(10000, QLatin1Char(' '));
    const QString mixed = QStringLiteral(" \t-- c\n/* d */\r\n").repeated(2500);
    const QString read = QStringLiteral("select count(*) from w");
    const QString block =
        QStringLiteral("execute block returns (n integer) as begin insert into w values (%1); n = %1; suspend; end");
    const struct
    {
        const char *Nome;
        QString SQL;
        qint64 Id;  // the row written; 0 for a read
    } casos[] = {
        {"a read behind blanks", blanks + read, 0},
        {"a read behind blanks and comments", mixed + read, 0},
        {"a block behind blanks", blanks + block.arg(1), 1},
        {"a block behind comments", QStringLiteral("/* c */ ").repeated(10000) + block.arg(2), 2},
        {"a block behind line comments", QStringLiteral("-- c\n").repeated(10000) + block.arg(3), 3},
        {"a block behind blanks and comments", mixed + block.arg(4), 4},
        {"a block with a comment between its words",
         "execute/* the stamp */block returns (n integer) as begin insert into w values (5); n = 5; suspend; end", 5},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        auto statement = db->CreateStatement();
        statement->SetParamCheck(false);  // the blocks' ":n" are their own
        statement->SetSQL(caso.SQL);
        // Every case, read or block, goes through ExecuteOneRow.
        statement->ExecuteOneRow();
        if (caso.Id == 0) {
            EXPECT_TRUE(db->Connection().Transaction().Active()) << "a read ended its transaction";
            continue;
        }
        auto other = NewTestConnection(DatabasePath());
        EXPECT_EQ(Scalar(*other, "select count(*) from w where id = ?", {caso.Id}).AsLargeInt(), 1)
            << "another connection does not see it";
    }
}

TEST_P(FirebirdTransaction, FailedWriteOutsideATransactionIsRolledBackAndLeavesNoCount)
{
    Exec(*db, "insert into w values (1)");
    // The duplicate primary key makes the second insert of id 1 fail.
    EXPECT_THROW(Exec(*db, "insert into w values (1)"), EIBDatabaseError);
    // After the failure no transaction is left counted and no cancel is pending, so the next write
    // goes ahead as normal.
    EXPECT_EQ(db->TransCount(), 0);
    EXPECT_FALSE(db->CancelPending());
    Exec(*db, "insert into w values (2)");
    EXPECT_EQ(CountRows(*db), 2);
}

TEST_P(FirebirdTransaction, InnerRollbackUndoesTheWholeUnitOfWork)
{
    // The outer guard's Commit throws because the inner guard left its scope without committing;
    // ErrorOf gives back the message of that error.
    const QString error = ErrorOf<EDatabaseError>([&] {
        TExTransGuard outer(*db);
        Exec(*db, "insert into w values (1)");
        {
            TExTransGuard inner(*db);
            Exec(*db, "insert into w values (2)");
        }
        outer.Commit();
    });
    EXPECT_EQ(error, "A transação não pode ser confirmada porque um cancelamento foi iniciado.");
    // The failed commit leaves nothing counted, and row 1 is undone along with row 2.
    EXPECT_EQ(db->TransCount(), 0);
    EXPECT_EQ(CountRows(*db), 0);
}

TEST_P(FirebirdTransaction, CommitRetainKeepsTheEngineTransactionAndOpenCursors)
{
    const bool retain = GetParam();
    for (int i = 1; i <= 3; ++i)
        Exec(*db, "insert into w values (:id)", {i});
    // The cursor is opened outside the guard and stands on its first row, id 1.
    auto cursor = Exec(*db, "select id from w order by id");
    ASSERT_FALSE(cursor->Eof());

    TExTransGuard guard(*db);
    Exec(*db, "insert into w values (10)");
    guard.Commit();

    // Only a retaining commit keeps the engine transaction, and with it the cursor, alive.
    EXPECT_EQ(db->Connection().Transaction().Active(), retain);
    if (retain) {
        cursor->Next();
        ASSERT_FALSE(cursor->Eof());
        // The retained cursor goes on from where it stood, to id 2.
        EXPECT_EQ(cursor->Field(0).AsLargeInt(), 2);
    } else {
        EXPECT_FALSE(cursor->Active());  // a hard commit ends the cursor's transaction
    }
    auto other = NewTestConnection(DatabasePath());
    // Rows 1, 2, 3 and 10 are committed, whichever kind of commit was used.
    EXPECT_EQ(CountRows(*other), 4);
}

TEST_P(FirebirdTransaction, AWriteSentAheadThatFailedKeepsEveryCommitRefusedUntilTheTransactionIsRolledBack)
{
    using namespace std::chrono_literals;
    Exec(*db, "insert into w values (1)");
    TExIBConnection &connection = db->Connection();
    connection.SetRequestTimeout(10s);  // calls on the connection's thread, where writes can be sent ahead
    TExIBTransaction &transaction = connection.Transaction();
    const QString refused = QStringLiteral(
        "Uma gravação desta transação falhou: a transação precisa ser desfeita antes de ser confirmada.");

    // ExecutePosted sends each insert ahead without waiting for its answer; id 1 already exists,
    // so the second insert fails.
    db->BeginTrans();
    auto insert = db->CreateStatement("insert into w values (:id)");
    for (const qint64 id : {100, 1, 101}) {  // the second fails; the third is skipped
        insert->SetParamByName("id", id);
        insert->ExecutePosted();
    }
    // The first commit reports the failed write's own error.
    EXPECT_THROW(transaction.Commit(), EIBDatabaseError) << "the failure sent ahead, once";
    // Every later attempt, by Commit or by CommitRetaining, is refused with the same message and
    // leaves the transaction active.
    for (int attempt = 0; attempt < 2; ++attempt) {
        for (const auto &commit : {std::function<void()>([&] { transaction.Commit(); }),
                                   std::function<void()>([&] { transaction.CommitRetaining(); })}) {
            try {
                commit();
                ADD_FAILURE() << "committed, attempt " << attempt;
            } catch (const EDatabaseError &e) {
                EXPECT_EQ(e.Message(), refused) << attempt;
            }
            EXPECT_TRUE(transaction.Active());
        }
    }
    // The engine transaction is rolled back through the connector, and RollbackTrans then brings
    // the layer's count back down.
    transaction.Rollback();
    db->RollbackTrans();
    // Row 100 was sent before the failure, yet it is not kept.
    EXPECT_EQ(CountRows(*db), 1) << "nothing of the failed group was kept";

    // The next transaction commits as ever.
    db->BeginTrans();
    Exec(*db, "insert into w values (2)");
    db->CommitTrans();
    EXPECT_EQ(CountRows(*db), 2);
    connection.SetRequestTimeout(0ms);
}

// The two runs are named "Retaining" and "Hard" from the bool parameter.
INSTANTIATE_TEST_SUITE_P(RetainingAndHard, FirebirdTransaction, ::testing::Bool(),
                         [](const auto &testInfo) { return testInfo.param ? "Retaining" : "Hard"; });

using FirebirdRecovery = DatabaseTest;

TEST_F(FirebirdRecovery, NetworkErrorReopensTheConnectionOnlyOutsideATransaction)
{
    // The error carries a code and an SQL code; the test builds it by hand rather than losing a
    // real connection.
    const EIBDatabaseError lost("connection lost", 335544721, -902);
    // Outside a transaction the connection is reopened: it is connected, has an attachment, and
    // answers a query.
    db->HandleDatabaseError(lost);
    EXPECT_TRUE(db->Connected());
    EXPECT_NE(db->Connection().Attachment(), nullptr);
    EXPECT_EQ(Scalar(*db, "select 1 from rdb$database").AsLargeInt(), 1);

    db->BeginTrans();
    // Inside a transaction the connection is closed instead, and RollbackTrans still brings the
    // count back to 0.
    db->HandleDatabaseError(lost);
    EXPECT_FALSE(db->Connected());
    db->RollbackTrans();
    EXPECT_EQ(db->TransCount(), 0);

    const EIBDatabaseError other("other", 335544665, -803);
    db->Open();
    // An error with other codes leaves the open connection as it is.
    db->HandleDatabaseError(other);
    EXPECT_TRUE(db->Connected());
}

TEST_F(FirebirdRecovery, IsolationLevelsSetTheTransactionParameters)
{
    // The default isolation level gives read_committed, rec_version and nowait.
    EXPECT_EQ(db->Connection().Transaction().Params(), (QStringList{"read_committed", "rec_version", "nowait"}));
    db->Close();
    // The level is changed while the connection is closed; the Open at the end then attaches with
    // these parameters.
    db->SetTransIsoLevel(extilRepeatableRead);
    EXPECT_EQ(db->Connection().Transaction().Params(), (QStringList{"concurrency", "nowait"}));
    // Dirty read has no Firebird parameters, so setting it throws this message.
    EXPECT_EQ(ErrorOf<EDatabaseError>([&] { db->SetTransIsoLevel(extilDirtyRead); }),
              "Nível de isolamento de transação não suportado.");
    db->Open();
    EXPECT_EQ(Scalar(*db, "select 1 from rdb$database").AsLargeInt(), 1);
}

TEST_F(FirebirdRecovery, LogHoldsEventsOnlyWhileActiveAndNeverThePassword)
{
    db->SetPassword("segredo-123");
    Exec(*db, "select 'antes' from rdb$database");
    // Before SetLogActive nothing the statement does reaches the log file.
    EXPECT_FALSE(m_dir.ReadFile("Database.log").contains("antes"));

    db->SetLogActive(true);
    // The parameter value and the password set above are the two strings the log must never hold.
    Exec(*db, "select cast(:valor as varchar(20)) from rdb$database", {"parametro-secreto"});
    // Closing and reopening puts the Close and Open events in the log.
    db->Close();
    db->Open();
    const QString log = m_dir.ReadFile("Database.log");
    EXPECT_TRUE(log.contains("Database - Prepare - select cast(:valor as varchar(20)) from rdb$database")) << log.toStdString();
    EXPECT_TRUE(log.contains("Database - Execute - select cast(:valor"));
    EXPECT_TRUE(log.contains("Database - Open"));
    EXPECT_TRUE(log.contains("Database - Close"));
    EXPECT_FALSE(log.contains("parametro-secreto"));
    EXPECT_FALSE(log.contains("segredo-123"));
}
