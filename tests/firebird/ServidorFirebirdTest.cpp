// The binding and the backup through a Firebird server of the test's own, as the
// computers of a shop reach one database.
#include "ExBackupFirebird.h"
#include "ExDatabaseError.h"
#include "ExIBBatch.h"
#include "ExTransGuard.h"
#include "PrivateFirebird.h"
#include "TcpRelay.h"
#include "TestDatabase.h"

#include <QElapsedTimer>
#include <QFileInfo>
#include <QRegularExpression>
#include <ibase.h>

namespace {

// Each test gets a private server and a fresh database file in that server's data folder. Every
// connection made through it stands for a separate computer.
class ServidorFirebird : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // Stops the test at once if the server could not start, printing the reason.
        ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
        path = server.DataFile(QStringLiteral("Dados.fdb"));
        server.CreateDatabase(path);
    }

    // A connection of another computer, open.
    std::unique_ptr<TExDatabaseLaz> Computador() const
    {
        // Each call makes a new attachment, so two calls behave as two computers whose
        // transactions can conflict.
        auto db = server.NewConnection(path);
        db->Open();
        return db;
    }

    // A connection of this computer through the network Rede, each call bounded so
    // (unopened).
    std::unique_ptr<TExDatabaseLaz> PelaRede(
        const TcpRelay &rede, std::chrono::milliseconds bound = TExDatabaseLaz::DefaultRequestTimeout) const
    {
        // The relay's port replaces the server's, so every request passes through the relay, where
        // it can be counted, silenced or broken.
        auto db = server.NewConnection(path);
        db->SetServerPort(rede.Port());
        db->SetRequestTimeout(bound);
        return db;
    }

    // Products whose key a trigger gives, each known by its UUID.
    static void CriarProdutos(TExDatabaseLaz &db, int descricao)
    {
        // descricao sets the length of Descricao. At 120 every description written fits, while at
        // 10 "longo demais" fails with a string right truncation.
        Exec(db, QStringLiteral("CREATE TABLE Produto (Id INTEGER NOT NULL PRIMARY KEY, UUID VARCHAR(36) NOT NULL "
                                "UNIQUE, Descricao VARCHAR(%1))")
                     .arg(descricao));
        Exec(db, "CREATE GENERATOR SQ_Produto");
        // The trigger fills Id only when the insert leaves it empty. An UPDATE OR INSERT by UUID
        // thus draws a new key on insert and keeps the existing key on update.
        Exec(db, "CREATE TRIGGER TR_Produto FOR Produto BEFORE INSERT AS BEGIN "
                 "IF (NEW.Id IS NULL) THEN NEW.Id = NEXT VALUE FOR SQ_Produto; END");
    }

    // The program's folder, where the log goes.
    TestProgramDir programa;
    PrivateFirebird server;
    // The database file's path as the server sees it, used for every connection and for the
    // backup.
    QString path;
};

} // namespace

TEST_F(ServidorFirebird, TheConnectionReachesTheDatabaseThroughTheServerAtItsPortWhateverThePortIs)
{
    // The port given as a connection string (any port but 3050) and as the port
    // parameter (3050 is handed to the client as host and port) lead to the same text.
    EXPECT_EQ(TExDatabaseLaz::ConnectionString(server.Host(), server.Port(), path), server.ConnectionString(path));
    auto db = Computador();
    // The attach string the connection actually used equals the server's own text.
    EXPECT_EQ(db->Connection().AttachString(), server.ConnectionString(path));
    // A server's calls wait for an answer so long at most; the embedded engine's have
    // no bound and run on the caller's thread.
    EXPECT_EQ(db->Connection().RequestTimeout(), TExDatabaseLaz::DefaultRequestTimeout);
    // An embedded database in the program's folder, used to compare its request bound with the
    // server's.
    CreateTestDatabase(programa.File("Dados.fdb"));
    auto local = NewTestConnection(programa.File("Dados.fdb"));
    local->Open();
    EXPECT_EQ(local->Connection().RequestTimeout(), std::chrono::milliseconds(0));
    // The current attachment's remote protocol shows it came over TCP and not through the embedded
    // engine.
    EXPECT_TRUE(Scalar(*db, "SELECT MON$REMOTE_PROTOCOL FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = "
                            "CURRENT_CONNECTION")
                    .AsString()
                    .startsWith("TCP"));

    auto wrong = server.NewConnection(path);
    wrong->SetPassword(server.Password() + "x");
    // A wrong password fails on Open with the server's message and leaves the connection closed.
    const DbError refused = DbErrorOf([&] { wrong->Open(); });
    EXPECT_TRUE(refused.Message.contains("Your user name and password are not defined")) << refused.Message.toStdString();
    EXPECT_FALSE(wrong->Connected());
}

TEST_F(ServidorFirebird, TheLoserOfAConflictGetsItsErrorAtOnceWithTheEngineCodesAndKeepsNothing)
{
    auto a = Computador();
    Exec(*a, "CREATE TABLE Pedido (Id INTEGER NOT NULL PRIMARY KEY, Confirmado INTEGER)");
    Exec(*a, "INSERT INTO Pedido VALUES (1, 2)");
    // b attaches after the table and row 1 were committed, so both connections see the row.
    auto b = Computador();

    a->BeginTrans();
    // a's uncommitted update holds row 1.
    Exec(*a, "UPDATE Pedido SET Confirmado = 1 WHERE Id = 1");
    b->BeginTrans();
    // b's own insert, made before the conflict, is what the rollback must remove.
    Exec(*b, "INSERT INTO Pedido VALUES (2, 2)");
    // b's update meets a's uncommitted change to the same row. The error is isc_deadlock, raised
    // immediately rather than after a waits its turn.
    const DbError conflict = DbErrorOf([&] { Exec(*b, "UPDATE Pedido SET Confirmado = 3 WHERE Id = 1"); });
    // No wait: the error comes at once, named by its codes.
    EXPECT_EQ(conflict.GDSErrorCode, isc_deadlock) << conflict.Message.toStdString();
    b->RollbackTrans();
    // a commits only after b has rolled back.
    a->CommitTrans();

    auto c = Computador();
    // A fresh connection sees the 1 that a committed.
    EXPECT_EQ(Scalar(*c, "SELECT Confirmado FROM Pedido WHERE Id = 1").AsInteger(), 1);
    EXPECT_EQ(Scalar(*c, "SELECT COUNT(*) FROM Pedido").AsInteger(), 1) << "the loser's insert was rolled back";
}

TEST_F(ServidorFirebird, TheBackupIsMadeByTheServerThroughItsServicesAndRestores)
{
    auto db = Computador();
    Exec(*db, "CREATE TABLE B (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(30))");
    Exec(*db, "INSERT INTO B VALUES (1, 'Ação')");
    // The guard keeps a transaction open over the next insert. Row 2 is therefore uncommitted
    // during the backup, and the restored copy must not contain it.
    TExTransGuard pending(*db);
    Exec(*db, "INSERT INTO B VALUES (2, 'pendente')");

    // The name is a path on the server's side, because the server writes the file.
    const QString file = server.DataFile("Dados.fdb-2026.12.12 - 10.00.00.000.zuv");
    TExBackupFirebird backup;
    backup.SetDatabase(db.get());
    backup.SetBackupFile(file);  // the server's path
    // The server writes the file through its services, and a non-empty file shows the backup was
    // made.
    backup.Backup();
    EXPECT_GT(QFileInfo(file).size(), 0);

    const QString restored = server.DataFile("Restaurado.fdb");
    // Restores through the server's service manager, addressed as host/port:service_mgr, into a
    // second file in the same folder.
    RestoreBackup(file, restored, server.Host() + "/" + QString::number(server.Port()) + ":service_mgr",
                  server.Password());
    auto copy = server.NewConnection(restored);
    EXPECT_EQ(Scalar(*copy, "SELECT COUNT(*) FROM B").AsLargeInt(), 1);
    // The accented name survives the backup and the restore unchanged.
    EXPECT_EQ(Scalar(*copy, "SELECT Nome FROM B").AsString(), "Ação");

    // A path the server cannot write is the server's error; nothing is made here.
    backup.SetBackupFile(server.DataFile("sem-pasta/x.zuv"));
    EXPECT_THROW(backup.Backup(), EIBDatabaseError);
    // The folder does not exist and is not created. The server refuses the path, and the refusal
    // surfaces as EIBDatabaseError.
    EXPECT_FALSE(QFileInfo::exists(server.DataFile("sem-pasta")));
}

TEST_F(ServidorFirebird, ABatchSendsItsExecutionsInBlocksAndGetsBackEachReturnedKey)
{
    auto db = Computador();
    CriarProdutos(*db, 120);
    TExTransGuard unit(*db);
    // RETURNING Id makes each execution give back one row, so Execute returns one vector of values
    // per Add, in the order of the Adds.
    TExIBBatch batch(*db, "UPDATE OR INSERT INTO Produto (UUID, Descricao) VALUES (:UUID, :Descricao) "
                          "MATCHING (UUID) RETURNING Id");
    // i % 400 yields 400 distinct UUIDs. Executions 400 to 499 repeat P-0 to P-99 and so update
    // rows that already exist.
    for (int i = 0; i < 500; ++i)
        batch.Add({QStringLiteral("P-%1").arg(i % 400), QStringLiteral("Produto número %1").arg(i)});
    const auto ids = batch.Execute();
    // The commit comes only after Execute has returned every key.
    unit.Commit();
    ASSERT_EQ(ids.size(), 500u);
    EXPECT_EQ(ids[0][0].AsLargeInt(), 1);
    // The first 400 inserts drew 1 to 400 from the generator, in order.
    EXPECT_EQ(ids[399][0].AsLargeInt(), 400);
    EXPECT_EQ(ids[400][0].AsLargeInt(), 1) << "the same UUID again: the row is updated, its key returned";
    EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Produto").AsInteger(), 400);
    // P-0 was last written by execution 400, so its description is that execution's.
    EXPECT_EQ(Scalar(*db, "SELECT Descricao FROM Produto WHERE Id = 1").AsString(), "Produto número 400");
}

TEST_F(ServidorFirebird, EachBlockOfABatchIsOneRequestAndAnExecutionAsksNoCountItIsNotAskedFor)
{
    auto setup = Computador();
    Exec(*setup, "CREATE TABLE Item (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(20))");
    Exec(*setup, "CREATE GENERATOR SQ_Item");
    TcpRelay rede(server.Port());
    // This connection reaches the server through the relay, so the relay can count its requests.
    auto db = PelaRede(rede);
    db->Open();
    const QString insert = QStringLiteral("INSERT INTO Item (Id, Nome) VALUES (NEXT VALUE FOR SQ_Item, :Nome)");
    const QString upsert = QStringLiteral(
        "UPDATE OR INSERT INTO Item (Id, Nome) VALUES (:Id, :Nome) MATCHING (Id) RETURNING Id, Nome");
    const QString scalar = QStringLiteral("SELECT Nome FROM Item WHERE Id = :Id");
    TExTransGuard unit(*db);
    // Each batch is given blocks of 16 executions.
    TExIBBatch inserts(*db, insert, 16), upserts(*db, upsert, 16), lookups(*db, scalar, 16);
    // Requests a batch of n executions takes once its blocks are prepared.
    const auto requests = [&](TExIBBatch &batch, int n, const std::function<QVector<TExValue>(int)> &values) {
        for (int round = 0; round < 2; ++round) {
            for (int i = 0; i < n; ++i)
                batch.Add(values(i));
            const int before = rede.Requests();
            batch.Execute();
            if (round == 1)
                return rede.Requests() - before;
        }
        return -1;
    };
    // 64 inserts in blocks of 16 take 4 requests: one request per block.
    EXPECT_EQ(requests(inserts, 64, [](int i) { return QVector<TExValue>{QStringLiteral("n%1").arg(i)}; }), 4);
    // RETURNING adds no requests: 48 / 16 = 3.
    EXPECT_EQ(requests(upserts, 48, [](int i) { return QVector<TExValue>{qint64(i + 1), QStringLiteral("u")}; }), 3);
    // A SELECT batch also costs one request per block: 32 / 16 = 2.
    EXPECT_EQ(requests(lookups, 32, [](int i) { return QVector<TExValue>{qint64(i + 1)}; }), 2);

    upserts.Add({qint64(7), QStringLiteral("sete")});
    upserts.Add({qint64(1000), QStringLiteral("mil")});
    // Id 7 exists and is updated, while Id 1000 is new and is inserted. Both return their row in
    // the order of the Adds.
    const auto rows = upserts.Execute();
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0][0].AsLargeInt(), 7);
    EXPECT_EQ(rows[0][1].AsString(), "sete");
    EXPECT_EQ(rows[1][0].AsLargeInt(), 1000);
    EXPECT_EQ(rows[1][1].AsString(), "mil");
    lookups.Add({qint64(7)});
    lookups.Add({qint64(5000)});
    const auto nomes = lookups.Execute();
    EXPECT_EQ(nomes[0][0].AsString(), "sete");
    // A lookup that finds no row gives a NULL in its place instead of shortening the result.
    EXPECT_TRUE(nomes[1][0].IsNull());

    // A statement's count of rows is asked of the server only when wanted.
    auto update = db->CreateStatement("UPDATE Item SET Nome = :Nome WHERE Id <= :Id");
    update->SetParamByName("Nome", QStringLiteral("x"));
    update->SetParamByName("Id", qint64(3));
    // The first Execute prepares the statement, so the counted Execute below is a single request.
    update->Execute();
    int before = rede.Requests();
    update->Execute();
    EXPECT_EQ(rede.Requests() - before, 1);
    // The first RowsAffected asks the server, which is the second request. Ids 1 to 3 exist from
    // the upserts.
    EXPECT_EQ(update->RowsAffected(), 3);
    EXPECT_EQ(update->RowsAffected(), 3) << "asked once";
    EXPECT_EQ(rede.Requests() - before, 2);
    update->SetParamByName("Id", qint64(0));
    update->Execute();
    // No Id is at most 0, so no rows are changed.
    EXPECT_EQ(update->RowsAffected(), 0);
    unit.Commit();
}

TEST_F(ServidorFirebird, GroupsSentAheadRaiseTheirFailureAtExecuteOrAtTheCommitAndNothingAfterItRuns)
{
    auto db = Computador();
    Exec(*db, "CREATE TABLE Item (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(5))");
    const QString insert = QStringLiteral("INSERT INTO Item (Id, Nome) VALUES (:Id, :Nome)");
    {
        TExTransGuard unit(*db);
        TExIBBatch batch(*db, insert, 10);
        batch.SetSendAhead(true);
        // Groups of 10: row 15 falls in the second group, rows 11 to 20.
        for (int i = 1; i <= 45; ++i)
            batch.Add({qint64(i), i == 15 ? QStringLiteral("longo demais") : QStringLiteral("ok")});
        // The five rows after the fourth group are held back until Execute.
        EXPECT_EQ(batch.Pending(), 5) << "four whole groups went ahead";
        const DbError error = DbErrorOf([&] { batch.Execute(); });
        EXPECT_TRUE(error.Message.contains("string right truncation")) << error.Message.toStdString();
        EXPECT_EQ(batch.Pending(), 0);
        // The failing group wrote none of its rows, and groups three and four were skipped. The
        // first group's 10 rows remain, and the commit keeps them.
        EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Item").AsInteger(), 10)
            << "the group before the failed one stays; none after it ran";
        unit.Commit();
    }
    EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Item").AsInteger(), 10);

    // A failure nobody asked for stops the commit: nothing is reported saved that was not.
    {
        TExTransGuard unit(*db);
        auto statement = db->CreateStatement(insert);
        statement->SetParamByName("Id", qint64(100));
        statement->SetParamByName("Nome", QStringLiteral("ok"));
        // ExecutePosted sends without waiting for the answer. The second execution, with Id 1,
        // collides with a row committed above.
        statement->ExecutePosted();
        statement->SetParamByName("Id", qint64(1));
        statement->ExecutePosted();
        EXPECT_THROW(statement->RowsAffected(), EDatabaseError) << "a posted execution's count is not known";
        // The posted failure surfaces at Commit with the unique-key code.
        const DbError error = DbErrorOf([&] { unit.Commit(); });
        EXPECT_EQ(error.GDSErrorCode, isc_unique_key_violation) << error.Message.toStdString();
    }
    // No transaction is left open after the failed commit. Row 100, posted before the failure, was
    // rolled back with it.
    EXPECT_EQ(db->TransCount(), 0);
    EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Item WHERE Id = 100").AsInteger(), 0);

    // A batch cleared after a failure sent ahead leaves nothing for the next work.
    {
        TExTransGuard unit(*db);
        TExIBBatch batch(*db, insert, 10);
        batch.SetSendAhead(true);
        for (int i = 1; i <= 10; ++i)
            batch.Add({qint64(i), QStringLiteral("dup")});
        // Ten rows fill a group, so it was sent ahead, and every Id from 1 to 10 already exists.
        // Clear must drop that group's failure so the insert and commit below succeed.
        batch.Clear();
        Exec(*db, "INSERT INTO Item (Id, Nome) VALUES (200, 'novo')");
        unit.Commit();
    }
    EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Item WHERE Id = 200").AsInteger(), 1);
}

TEST_F(ServidorFirebird, ABatchThatExpectsManyExecutionsPutsMoreInABlockTheFewerParametersEachHas)
{
    auto setup = Computador();
    Exec(*setup, "CREATE TABLE Item (Id INTEGER NOT NULL PRIMARY KEY, A INTEGER, B INTEGER, C INTEGER, "
                 "D VARCHAR(10), E VARCHAR(10))");
    TcpRelay rede(server.Port());
    auto db = PelaRede(rede);
    db->Open();
    const QString lookup = QStringLiteral("SELECT D FROM Item WHERE Id = :Id");
    QStringList muitos;  // thirty parameters
    for (int i = 1; i <= 30; ++i)
        muitos << QStringLiteral(":P%1").arg(i);
    // Pedidos is the request count for 480 executions. With 48000 expected, blocks reach 240
    // executions for few parameters and 120 for thirty. They shrink with the contexts each
    // execution opens: 120 for the UPDATE and 80 for UPDATE OR INSERT.
    const struct
    {
        const char *Nome;
        QString SQL;
        qsizetype Esperadas;
        int Pedidos;  // for 480 executions, once the blocks are prepared
        bool Valores;  // one value back for each execution
    } casos[] = {
        {"none expected: blocks of 32", lookup, 0, 15, true},
        {"a few hundred expected", lookup, 480, 12, true},
        {"many expected", lookup, 48000, 2, true},
        {"many of four parameters", QStringLiteral("INSERT INTO Item (Id, A, B, C) VALUES (:Id, :A, :B, :C)"), 48000,
         2, false},
        {"many of thirty parameters",
         QStringLiteral("SELECT COUNT(*) FROM Item WHERE Id IN (%1)").arg(muitos.join(", ")), 48000, 4, true},
        {"many UPDATEs, two contexts each",
         QStringLiteral("UPDATE Item SET A = :A, B = :B, C = :C, D = :D, E = :E WHERE Id = :Id"), 48000, 4, false},
        {"many UPDATE OR INSERTs, three contexts each",
         QStringLiteral("UPDATE OR INSERT INTO Item (Id, D) VALUES (:Id, :D) MATCHING (Id)"), 48000, 6, false},
    };
    TExTransGuard unit(*db);
    int rodada = 0;
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        TExIBBatch batch(*db, c.SQL);
        // The expected count sets the block size. With none expected the block is 32, so 480
        // executions take 15 requests. With 480 expected they take 12, blocks of 40.
        batch.SetExpected(c.Esperadas);
        int pedidos = -1;
        for (int vez = 0; vez < 2; ++vez, ++rodada) {
            for (int i = 0; i < 480; ++i) {
                // NewRow returns a vector sized to the statement's parameters, so the same loop
                // fills 1, 4, 6 or 30 values.
                QVector<TExValue> values = batch.NewRow();
                // rodada grows with every run of every case. Since i + k stays below 1000, rodada
                // x 1000 + i + k keeps each run's keys clear of all earlier runs, and the
                // four-parameter INSERT never repeats an Id.
                for (int k = 0; k < values.size(); ++k)
                    values[k] = qint64(rodada * 1000 + i + k);
                batch.Add(std::move(values));
            }
            const int antes = rede.Requests();
            // Only the SELECTs give one value per execution; the INSERT and the UPDATEs give none.
            EXPECT_EQ(batch.Execute().size(), c.Valores ? 480 : 0);
            pedidos = rede.Requests() - antes;
        }
        // Only the second run's count is kept, taken once the blocks were already prepared.
        EXPECT_EQ(pedidos, c.Pedidos);
    }
    unit.Commit();
}

TEST_F(ServidorFirebird, ABatchSentAheadThatReturnsValuesGivesThemInOrderOnceItsGroupsHaveEnded)
{
    auto db = Computador();
    CriarProdutos(*db, 10);
    const QString upsert = QStringLiteral(
        "UPDATE OR INSERT INTO Produto (UUID, Descricao) VALUES (:UUID, :Descricao) MATCHING (UUID) RETURNING Id");
    {
        TExTransGuard unit(*db);
        TExIBBatch batch(*db, upsert, 20);
        batch.SetSendAhead(true);
        // Values come back in the order of the Adds even though five groups were sent before
        // Execute. P-0 to P-89 draw 1 to 90, and the last twenty repeat P-0 to P-19.
        for (int i = 0; i < 110; ++i)
            batch.Add({QStringLiteral("P-%1").arg(i % 90), QStringLiteral("número %1").arg(i)});
        EXPECT_EQ(batch.Pending(), 10) << "five whole groups went ahead";
        const auto ids = batch.Execute();
        ASSERT_EQ(ids.size(), 110u);
        for (int i = 0; i < 110; ++i)
            EXPECT_EQ(ids[i][0].AsLargeInt(), i % 90 + 1) << i;
        unit.Commit();
    }
    EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Produto").AsInteger(), 90);
    // P-2 was last written by execution 92.
    EXPECT_EQ(Scalar(*db, "SELECT Descricao FROM Produto WHERE Id = 3").AsString(), "número 92");

    // A group that failed: the groups sent after it, of any batch, never ran, and give
    // no values, whichever batch's Execute told the failure.
    TExTransGuard unit(*db);
    // Two batches share one transaction and both send ahead. The 20 writes form one full group
    // whose row 7 is too long for VARCHAR(10), and the 40 keys form two groups sent after it.
    TExIBBatch writes(*db, upsert, 20), keys(*db, upsert, 20);
    writes.SetSendAhead(true);
    keys.SetSendAhead(true);
    for (int i = 0; i < 20; ++i)
        writes.Add({QStringLiteral("N-%1").arg(i), i == 7 ? QStringLiteral("longo demais") : QStringLiteral("ok")});
    for (int i = 0; i < 40; ++i)
        keys.Add({QStringLiteral("K-%1").arg(i), QStringLiteral("ok")});
    EXPECT_EQ(keys.Pending(), 0);
    // The first Execute reports the truncation from the writes' group.
    const DbError error = DbErrorOf([&] { writes.Execute(); });
    EXPECT_TRUE(error.Message.contains("string right truncation")) << error.Message.toStdString();
    QString skipped;
    try {
        // The keys' groups were sent after the failed group and never ran, so their Execute throws
        // instead of returning rows.
        keys.Execute();
    } catch (const EDatabaseError &e) {
        skipped = e.Message();
    }
    EXPECT_EQ(skipped, "A execução enviada adiante não deu sua linha: uma execução anterior falhou.")
        << "no values for groups that never ran";
    EXPECT_EQ(keys.Pending(), 0);
    // No K- row exists, since none of those groups ran.
    EXPECT_EQ(Scalar(*db, "SELECT COUNT(*) FROM Produto WHERE UUID STARTING WITH 'K-'").AsInteger(), 0);
}

TEST_F(ServidorFirebird, AnErrorAmidAResultComesAfterTheRowsBeforeIt)
{
    // The server's rows are fetched ahead in runs: the reader still gets each row
    // before the failing one, and the error where it meets it.
    auto db = Computador();
    Exec(*db, "CREATE TABLE N (Id INTEGER NOT NULL PRIMARY KEY)");
    for (int i = 1; i <= 12; ++i)
        Exec(*db, "INSERT INTO N VALUES (?)", {TExValue(qint64(i))});
    // 120 / (9 - Id) divides by zero at Id 9. Rows 1 to 8 give 15, 17, 20, 24, 30, 40, 60 and 120,
    // integer division turning 120 / 7 into 17.
    auto leitura = db->CreateStatement("SELECT 120 / (9 - Id) FROM N ORDER BY Id");
    QList<qint64> lidas;
    const DbError erro = DbErrorOf([&] {
        for (leitura->Open(); !leitura->Eof(); leitura->Next())
            lidas << leitura->Field(0).AsLargeInt();
    });
    EXPECT_EQ(lidas, (QList<qint64>{15, 17, 20, 24, 30, 40, 60, 120}));
    EXPECT_EQ(erro.GDSErrorCode, isc_arith_except) << erro.Message.toStdString();
    // The arithmetic error leaves the connection open.
    EXPECT_TRUE(db->Connected());
}

TEST_F(ServidorFirebird, AfterASilenceTheReconnectionEndsItsFormerAttachmentSoTheNextSaveOfTheSameRowGoesAtOnce)
{
    using namespace std::chrono_literals;
    auto outro = Computador();
    Exec(*outro, "CREATE TABLE Pedido (Id INTEGER NOT NULL PRIMARY KEY, Confirmado INTEGER)");
    Exec(*outro, "INSERT INTO Pedido VALUES (1, 0)");
    TcpRelay rede(server.Port());
    auto db = PelaRede(rede);
    db->Open();
    // The attachment id of the connection about to be lost, kept to check later that the server
    // ended it.
    const qint64 anterior = Scalar(*db, "SELECT CURRENT_CONNECTION FROM RDB$DATABASE").AsLargeInt();

    // The change reaches the server and holds the row; then the network goes silent, and
    // the commit gets a bound of 3 s (it waits it out).
    {
        const RelayRescue resgate(rede, 60s);
        const DbError perdida = DbErrorOf([&] {
            TExTransGuard unit(*db);
            Exec(*db, "UPDATE Pedido SET Confirmado = 1 WHERE Id = 1");
            // The bound is shortened only now, after the update has reached the server and holds
            // row 1.
            db->Connection().SetRequestTimeout(3s);
            // From here the relay passes nothing, so the commit waits out its 3 s.
            rede.GoSilent();
            unit.Commit();
        });
        EXPECT_TRUE(perdida.Message.contains("não respondeu")) << perdida.Message.toStdString();
    }
    // After the timeout no transaction is counted, and the connection is marked lost.
    EXPECT_EQ(db->TransCount(), 0);
    EXPECT_TRUE(db->Connection().Lost());
    // The relay passes traffic again before the next statement.
    rede.Pass();

    // The next save of the same row, on a new connection with the usual bound: the
    // former attachment no longer holds it.
    QElapsedTimer relogio;
    relogio.start();
    // This statement reconnects and ends the former attachment on the server. Its hold on row 1
    // goes with it, so the update does not wait.
    Exec(*db, "UPDATE Pedido SET Confirmado = 2 WHERE Id = 1");
    EXPECT_LT(relogio.elapsed(), 2500) << "well within the bound of the former attachment's end (3 s)";
    // The other computer sees the new value, so the update was committed.
    EXPECT_EQ(Scalar(*outro, "SELECT Confirmado FROM Pedido WHERE Id = 1").AsInteger(), 2);
    // The former attachment's id no longer appears among the server's attachments.
    EXPECT_EQ(Scalar(*outro, "SELECT COUNT(*) FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?",
                     {TExValue(anterior)})
                  .AsInteger(),
              0);
    // The log tells what happened: the commit that got no answer, and the end of the
    // former connection.
    const QString log = programa.ReadFile(QStringLiteral("Database.log"));
    EXPECT_TRUE(
        log.contains(QStringLiteral("Pedido ao servidor do banco de dados sem resposta: Commit (tempo limite 3 s).")))
        << log.toStdString();
    EXPECT_TRUE(log.contains(QStringLiteral("Conexão anterior %1 encerrada no servidor.").arg(anterior)))
        << log.toStdString();
    // Once the former attachment is ended, its id is no longer kept for another try.
    EXPECT_TRUE(db->Connection().FormerAttachmentIds().isEmpty());
}

TEST_F(ServidorFirebird, AFormerConnectionTheServerNoLongerHasIsLoggedAsSuchAndNotTriedAgain)
{
    using namespace std::chrono_literals;
    auto outro = Computador();
    TcpRelay rede(server.Port());
    auto db = PelaRede(rede);
    db->Open();
    // The id of this connection's attachment, which another connection is about to end.
    const qint64 anterior = db->Connection().AttachmentId();
    ASSERT_NE(anterior, 0);

    // The network goes silent, and meanwhile that connection is ended on the server by
    // another computer.
    rede.GoSilent();
    // Deleting the row from MON$ATTACHMENTS ends that attachment on the server while this side
    // still holds its id.
    Exec(*outro, "DELETE FROM MON$ATTACHMENTS WHERE MON$ATTACHMENT_ID = ?", {TExValue(anterior)});
    {
        const RelayRescue resgate(rede, 60s);
        db->Connection().SetRequestTimeout(3s);  // waited out
        // The query gets no answer through the silent relay and fails after 3 s.
        const DbError perdida = DbErrorOf([&] { Scalar(*db, "SELECT 1 FROM RDB$DATABASE"); });
        EXPECT_TRUE(perdida.Message.contains("não respondeu")) << perdida.Message.toStdString();
    }
    rede.Pass();

    // The reconnection tries to end the former attachment, finds it gone, logs that and drops the
    // id.
    Scalar(*db, "SELECT 1 FROM RDB$DATABASE");  // connects anew
    const QString log = programa.ReadFile(QStringLiteral("Database.log"));
    EXPECT_TRUE(log.contains(QStringLiteral("A conexão anterior %1 não estava mais no servidor").arg(anterior)))
        << log.toStdString();
    // It is not logged as ended, because the server no longer had it.
    EXPECT_FALSE(log.contains(QStringLiteral("Conexão anterior %1 encerrada").arg(anterior))) << log.toStdString();
    EXPECT_TRUE(db->Connection().FormerAttachmentIds().isEmpty());
}

TEST_F(ServidorFirebird, AFailedRequestIsLoggedWithItsFirstWordsItsBoundAndTheEngineCodeNeverWithItsValues)
{
    using namespace std::chrono_literals;
    auto outro = Computador();
    Exec(*outro, "CREATE TABLE Cliente (Id INTEGER NOT NULL PRIMARY KEY, Documento VARCHAR(20) NOT NULL UNIQUE)");
    Exec(*outro, "INSERT INTO Cliente VALUES (1, 'SEGREDO-123')");
    TcpRelay rede(server.Port());
    auto db = PelaRede(rede, 30s);

    // The engine refuses a value: its message holds the value, the log does not.
    const DbError repetido = DbErrorOf(
        [&] { Exec(*db, "INSERT INTO Cliente (Id, Documento) VALUES (?, ?)", {qint64(2), "SEGREDO-123"}); });
    // The repeated Documento breaks the unique constraint. The engine's message carries the value,
    // and the log below must not.
    EXPECT_EQ(repetido.GDSErrorCode, isc_unique_key_violation);
    // The network breaks under a statement.
    rede.ResetConnections();
    // The relay dropped its open connections, so this update fails with a network error code.
    const DbError quebra =
        DbErrorOf([&] { Exec(*db, "UPDATE Cliente SET Documento = ? WHERE Id = 1", {"OUTRO-456"}); });
    EXPECT_NE(quebra.GDSErrorCode, 0);

    const QString log = programa.ReadFile(QStringLiteral("Database.log"));
    // The logged line gives the request kind and the statement's first words cut with "..." before
    // any value, then the bound and the engine code.
    const QString recusado = QStringLiteral("Pedido ao servidor do banco de dados falhou: Execute \"INSERT INTO "
                                            "Cliente (Id, ...\" (tempo limite 30 s; códigos %1")
                                 .arg(isc_unique_key_violation);
    EXPECT_TRUE(log.contains(recusado)) << log.toStdString();
    // The request kind and the exact code of the network failure can vary, so the pattern accepts
    // any word and a code within a small range.
    EXPECT_TRUE(log.contains(QRegularExpression(
        QStringLiteral("Pedido ao servidor do banco de dados falhou: [A-Za-z]+ \"UPDATE Cliente SET Documento ...\" "
                       "\\(tempo limite 30 s; códigos? 33554472[0-7]"))))
        << log.toStdString();
    // Neither bound value nor the server password may appear anywhere in the log.
    for (const QString &segredo : {QStringLiteral("SEGREDO-123"), QStringLiteral("OUTRO-456"), server.Password()})
        EXPECT_FALSE(log.contains(segredo)) << log.toStdString();
}
