// The statements a connection keeps prepared for the next statement of the same
// text: what is prepared (as the connection reports it to its log), what is kept, and when everything kept is let go (the connection closed or lost, a schema
// change, the bound).
#include "ExIBStatement.h"
#include "ExLazQuery.h"
#include "PrepareRecorder.h"
#include "TestDatabase.h"

namespace {

class StatementCacheTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Exec("CREATE TABLE Produto (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(40))");
        Exec("INSERT INTO Produto VALUES (1, 'LAPIS')");
        Exec("INSERT INTO Produto VALUES (2, 'CANETA')");
        Cache().Clear();
        preparos = std::make_unique<PrepareRecorder>(*db);
    }
    void TearDown() override
    {
        preparos.reset();
        DatabaseTest::TearDown();
    }

    TExIBStatementCache &Cache() const { return db->Connection().StatementCache(); }

    // The times the engine was asked to prepare Sql.
    int Prepares(const QString &sql) const { return preparos->Count(sql); }

    // The name of product Id through a statement of its own, freed at once.
    QString Nome(qint64 id) const
    {
        auto q = db->CreateQuery();
        q->SetSQL(kNome);
        q->ParamByName("Id").SetAsLargeInt(id);
        q->Open();
        return q->Eof() ? QString() : q->Fields(0).AsString();
    }

    const QString kNome = QStringLiteral("SELECT Nome FROM Produto WHERE Id = :Id");
    std::unique_ptr<PrepareRecorder> preparos;
};

} // namespace

TEST_F(StatementCacheTest, AStatementOfATextPreparedBeforeIsNotPreparedAgain)
{
    EXPECT_EQ(Nome(1), "LAPIS");
    EXPECT_EQ(Nome(2), "CANETA");
    EXPECT_EQ(Nome(3), "");
    EXPECT_EQ(Prepares(kNome), 1);
    EXPECT_EQ(Cache().Count(), 1);
}

TEST_F(StatementCacheTest, StatementsOfOneTextInUseAtOnceEachHaveTheirOwn)
{
    auto a = db->CreateStatement(kNome);
    auto b = db->CreateStatement(kNome);
    a->SetParamByName("Id", 1);
    b->SetParamByName("Id", 2);
    a->Open();
    b->Open();
    EXPECT_EQ(a->Field(0).AsString(), "LAPIS");
    EXPECT_EQ(b->Field(0).AsString(), "CANETA");
    a.reset();
    b.reset();
    EXPECT_EQ(Prepares(kNome), 2);
    EXPECT_EQ(Cache().Count(), 2);
    EXPECT_EQ(Nome(2), "CANETA");
    EXPECT_EQ(Prepares(kNome), 2);
}

TEST_F(StatementCacheTest, AStatementGivenANewTextLeavesItsOldOneForTheNext)
{
    auto q = db->CreateQuery();
    q->SetSQL(kNome);
    q->ParamByName("Id").SetAsLargeInt(1);
    q->Open();
    q->SetSQL("SELECT COUNT(*) FROM Produto");
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 2);
    EXPECT_EQ(Nome(1), "LAPIS");
    EXPECT_EQ(Prepares(kNome), 1);
}

TEST_F(StatementCacheTest, KeepsAtMostItsCapacityAndLetsTheOldestGoFirst)
{
    Cache().SetCapacity(2);
    const QStringList textos{"SELECT 1 FROM RDB$DATABASE", "SELECT 2 FROM RDB$DATABASE", "SELECT 3 FROM RDB$DATABASE"};
    for (const QString &sql : textos)
        Exec(sql);
    EXPECT_EQ(Cache().Count(), 2);
    for (const QString &sql : textos)
        Exec(sql);
    // The first went when the third came back; bringing it back let the second go, and so on.
    EXPECT_EQ(Prepares(textos[0]), 2);
    EXPECT_EQ(Prepares(textos[1]), 2);
    EXPECT_EQ(Prepares(textos[2]), 2);
    Cache().SetCapacity(0);
    EXPECT_EQ(Cache().Count(), 0);
    Exec(textos[2]);
    EXPECT_EQ(Cache().Count(), 0);
}

// Closed by the program, or dropped after the engine reported it lost: nothing kept
// outlives the attachment that prepared it.
TEST_F(StatementCacheTest, AClosedOrLostConnectionKeepsNothingAndPreparesAgain)
{
    const struct
    {
        const char *Name;
        std::function<void()> End;
    } cases[] = {
        {"closed", [this] { db->Close(); }},
        {"dropped", [this] { db->Connection().ForceClose(); }},
        {"lost", [this] { db->Connection().ConnectionLost(); }},
    };
    int prepares = 0;
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(Nome(1), "LAPIS");
        ++prepares;
        EXPECT_EQ(Cache().Count(), 1);
        c.End();
        EXPECT_EQ(Cache().Count(), 0);
        db->Open();
        EXPECT_EQ(Nome(2), "CANETA");
        ++prepares;
        EXPECT_EQ(Prepares(kNome), prepares);
        db->Close();
        db->Open();
    }
}

// A table made again, or a column of it changed, while statements on it are kept:
// the change goes through and the next statement sees the table as it is now.
TEST_F(StatementCacheTest, ASchemaChangeLetsGoOfWhatWasPreparedBeforeIt)
{
    EXPECT_EQ(Nome(1), "LAPIS");
    Exec("DROP TABLE Produto");
    Exec("CREATE TABLE Produto (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(40))");
    Exec("INSERT INTO Produto VALUES (1, 'BORRACHA')");
    EXPECT_EQ(Nome(1), "BORRACHA");
    EXPECT_EQ(Prepares(kNome), 2);

    Exec("ALTER TABLE Produto ALTER COLUMN Nome TYPE VARCHAR(60)");
    auto q = db->CreateStatement(kNome);
    q->SetParamByName("Id", 1);
    q->Open();
    EXPECT_EQ(q->Column(0).Size, 60 * 4);
    EXPECT_EQ(Prepares(kNome), 3);
}

// One in use when the schema changes goes on as it was, and is not kept for the next.
TEST_F(StatementCacheTest, AStatementInUseAcrossASchemaChangeIsNotKept)
{
    auto emUso = db->CreateStatement(kNome);
    emUso->SetParamByName("Id", 2);
    emUso->Open();
    Exec("CREATE INDEX IX_Produto_Nome ON Produto (Nome)");
    EXPECT_EQ(emUso->Field(0).AsString(), "CANETA");
    emUso.reset();
    EXPECT_EQ(Cache().Count(), 0);
    EXPECT_EQ(Nome(2), "CANETA");
    EXPECT_EQ(Prepares(kNome), 2);
}
