// Many executions of one statement sent as EXECUTE BLOCKs: the same rows as one by
// one, values as parameters, returned rows in order, and a failing group undone whole.
#include "ExDatabaseError.h"
#include "ExIBBatch.h"
#include "ExTransGuard.h"
#include "TestDatabase.h"

namespace {

class IBBatch : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // The trigger fills Id from SQ_Item when an insert gives none, so the keys the upsert
        // returns come from the generator.
        Exec("CREATE TABLE Item (Id INTEGER NOT NULL PRIMARY KEY, UUID VARCHAR(36) NOT NULL UNIQUE, "
             "Nome VARCHAR(20), Preco NUMERIC(15, 2), Data DATE, Obs BLOB SUB_TYPE 1)");
        Exec("CREATE GENERATOR SQ_Item");
        Exec("CREATE TRIGGER TR_Item FOR Item BEFORE INSERT AS BEGIN "
             "IF (NEW.Id IS NULL) THEN NEW.Id = NEXT VALUE FOR SQ_Item; END");
    }
    // Every row, as text, in key order.
    QStringList Itens()
    {
        QStringList rows;
        auto query = Exec("SELECT Id, UUID, Nome, Preco, Data, Obs FROM Item ORDER BY Id");
        for (; !query->Eof(); query->Next()) {
            QStringList fields;
            for (int i = 0; i < query->FieldCount(); ++i)
                fields << (query->Field(i).IsNull() ? QStringLiteral("<null>") : query->Field(i).AsString());
            rows << fields.join('|');
        }
        return rows;
    }
};

// A UUID already in the table updates that row and returns its Id; a new UUID inserts a row and
// returns the trigger's key.
const QString kUpsert = QStringLiteral(
    "UPDATE OR INSERT INTO Item (UUID, Nome, Preco, Data, Obs) VALUES (:UUID, :Nome, :Preco, :Data, :Obs) "
    "MATCHING (UUID) RETURNING Id");

// Gives the five parameters in kUpsert's order. For i = 150 the UUID is U-0 again, so items 150 to
// 229 update the rows of items 0 to 79 and the table ends with 150 rows. Every seventh Nome and
// every fifth Obs are null, and the quote and semicolon in Nome must come through as plain data.
QVector<TExValue> Item(int i)
{
    return {QStringLiteral("U-%1").arg(i % 150),  // the same UUID comes back: updated in place
            i % 7 == 0 ? TExValue() : TExValue(QStringLiteral("it's; --%1").arg(i)),
            TExValue(Currency::FromRaw(i * 1234567)), QDate(2026, 1, 1).addDays(i),
            i % 5 == 0 ? TExValue() : TExValue(QStringLiteral("observação %1").arg(i))};
}

} // namespace

TEST_F(IBBatch, GroupsGiveTheRowsAndTheReturnedKeysOfOneByOneInOrder)
{
    std::vector<qint64> oneByOne;
    {
        TExTransGuard unit(*db);
        auto statement = db->CreateStatement(kUpsert);
        for (int i = 0; i < 230; ++i) {
            const QVector<TExValue> values = Item(i);
            for (int k = 0; k < values.size(); ++k)
                statement->SetParam(k, values[k]);
            statement->Execute();
            // Keeps the Id each execution returned, in execution order, for comparison with the
            // batch.
            oneByOne.push_back(statement->Field(0).AsLargeInt());
        }
        unit.Commit();
    }
    const QStringList expected = Itens();
    Exec("DELETE FROM Item");
    // Restarting the generator lets the batch's inserts get the same Ids the one-by-one run got.
    Exec("SET GENERATOR SQ_Item TO 0");

    TExIBBatch batch(*db, kUpsert, 200);  // three contexts an execution: the engine takes fewer a block
    for (int i = 0; i < 230; ++i)
        batch.Add(Item(i));
    const auto returned = batch.Execute();  // outside a unit of work: committed at once
    EXPECT_EQ(db->TransCount(), 0);
    ASSERT_EQ(returned.size(), 230u);
    for (int i = 0; i < 230; ++i)
        EXPECT_EQ(returned[i].value(0).AsLargeInt(), oneByOne[i]) << i;
    EXPECT_EQ(Itens(), expected);
    EXPECT_EQ(batch.Pending(), 0);
    EXPECT_FALSE(batch.BlockSQL(2).contains("it's")) << "values travel as parameters";
}

TEST_F(IBBatch, AScalarQueryGivesItsValueOrNullAndAnUpdateOfNoRowGivesNulls)
{
    Exec("INSERT INTO Item (UUID, Nome) VALUES ('A', 'um')");
    TExIBBatch busca(*db, QStringLiteral("SELECT Nome FROM Item WHERE UUID = :UUID"));
    busca.Add({QStringLiteral("A")});
    // No row has UUID B, yet this execution still gives one result, so the results stay lined up
    // with the Adds.
    busca.Add({QStringLiteral("B")});
    busca.Add({QStringLiteral("A")});
    const auto nomes = busca.Execute();
    ASSERT_EQ(nomes.size(), 3u);
    EXPECT_EQ(nomes[0][0].AsString(), "um");
    EXPECT_TRUE(nomes[1][0].IsNull());
    EXPECT_EQ(nomes[2][0].AsString(), "um");

    TExIBBatch altera(*db, QStringLiteral("UPDATE Item SET Nome = :Nome WHERE UUID = :UUID RETURNING Id"));
    altera.Add({QStringLiteral("dois"), QStringLiteral("A")});
    altera.Add({QStringLiteral("tres"), QStringLiteral("X")});
    const auto ids = altera.Execute();
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_FALSE(ids[0][0].IsNull());
    // UUID X matches no row, so this update's RETURNING Id comes back as a null in its place.
    EXPECT_TRUE(ids[1][0].IsNull());
    EXPECT_EQ(Scalar("SELECT Nome FROM Item").AsString(), "dois");
}

TEST_F(IBBatch, AFailingGroupIsUndoneWholeAndTheEarlierGroupsAreTheCallers)
{
    const QString insert = QStringLiteral("INSERT INTO Item (Id, UUID, Nome) VALUES (:Id, :UUID, :Nome)");
    TExTransGuard unit(*db);
    TExIBBatch batch(*db, insert, 10);
    for (int i = 1; i <= 25; ++i)
        batch.Add({qint64(i), QStringLiteral("U%1").arg(i), i == 23 ? QString(21, 'x') : QStringLiteral("ok")});
    const DbError error = DbErrorOf([&] { batch.Execute(); });
    EXPECT_TRUE(error.Message.contains("string right truncation")) << error.Message.toStdString();
    EXPECT_EQ(batch.Pending(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item").AsInteger(), 20) << "two groups of ten stay, the third is undone";
    EXPECT_EQ(db->TransCount(), 1) << "the caller's unit of work is not ended";
    unit.Commit();

    TExIBBatch duplicate(*db, insert);
    duplicate.Add({qint64(100), QStringLiteral("NOVO"), QStringLiteral("a")});
    // Id 1 was committed above, so this execution breaks the primary key, and row 100, sent with
    // it, is undone too.
    duplicate.Add({qint64(1), QStringLiteral("U1"), QStringLiteral("b")});
    EXPECT_THROW(duplicate.Execute(), EIBDatabaseError);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Item WHERE Id = 100").AsInteger(), 0);
    // Outside a unit of work the failed batch leaves no transaction open.
    EXPECT_EQ(db->TransCount(), 0);
}
