/*
 * Tests the query object against a fresh database that DatabaseTest provides. Each test starts
 * from a pessoa table holding rows 1 ANA and 2 BIA, with both blob columns null. The tests check
 * reading by index and by name, how parameters survive a change of SQL text, ExecSQL row counts,
 * blobs passed through streams, the Portuguese error messages, and copying values into a client
 * dataset.
 */
#include "DbField.h"
#include "ExDBClient.h"
#include "ExDatabaseError.h"
#include "ExException.h"
#include "ExLazQuery.h"
#include "FakeDatabase.h"
#include "TestDatabase.h"

#include <QBuffer>
#include <QFile>

namespace {

class ExQueryTest : public DatabaseTest
{
protected:
    // The base SetUp must run first, because it is what makes db usable for the table and rows
    // below.
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Exec(*db, "create table pessoa (id integer not null primary key, nome varchar(40), foto blob sub_type binary,"
                  " obs blob sub_type text)");
        Exec(*db, "insert into pessoa (id, nome) values (1, 'ANA')");
        Exec(*db, "insert into pessoa (id, nome) values (2, 'BIA')");
    }
};

} // namespace

TEST_F(ExQueryTest, ReadsRowsByIndexAndByNameIgnoringCase)
{
    auto q = db->CreateQuery();
    q->SetSQL("select id, nome from pessoa where id >= :Id order by id");
    // The parameter is written :Id in the text but set as "ID", and the field is read as "Nome".
    // Both are found, so names are matched ignoring case.
    q->ParamByName("ID").SetAsInteger(1);
    q->Open();
    QStringList names;
    while (!q->Eof()) {
        names << q->FieldByName("Nome").AsString() + "/" + q->Fields(0).AsString();
        q->Next();
    }
    EXPECT_EQ(names, QStringList({"ANA/1", "BIA/2"}));
    EXPECT_EQ(q->RecordCount(), 2);
    EXPECT_EQ(q->FieldCount(), 2);
    // FindField answers nullptr for an unknown name, while FieldByName and ParamByName throw, each
    // naming what it missed.
    EXPECT_EQ(q->FindField("nada"), nullptr);
    EXPECT_EQ(ErrorOf([&] { q->FieldByName("nada"); }), "Campo não encontrado: nada");
    EXPECT_EQ(ErrorOf([&] { q->ParamByName("nada"); }), "Parâmetro não encontrado: nada");
}

TEST_F(ExQueryTest, SettingTheSameTextKeepsParameterValuesAndANewTextClearsThem)
{
    auto q = db->CreateQuery();
    q->SetSQL("select nome from pessoa where id = :id");
    q->ParamByName("id").SetAsInteger(2);
    // This text differs from the first only by trailing blanks and a CRLF, so the value 2 set
    // above is kept and the query finds BIA.
    q->SetSQL("select nome from pessoa where id = :id  \r\n");
    q->Open();
    EXPECT_EQ(q->Fields(0).AsString(), "BIA");
    q->SetSQL("select nome from pessoa where id = :id or 1 = 0");
    // This text differs in more than whitespace, so the parameter is cleared.
    EXPECT_TRUE(q->ParamByName("id").IsNull());
}

TEST_F(ExQueryTest, ExecSQLReportsRowsAffectedAndTrimParamsTurnsBlanksIntoNull)
{
    auto q = db->CreateQuery();
    q->SetSQL("update pessoa set nome = :nome");
    q->AddSQL("where id = :id");
    // AddSQL joins the new line to the text with CRLF.
    EXPECT_EQ(q->SQL(), "update pessoa set nome = :nome\r\nwhere id = :id");
    q->ParamByName("nome").SetAsString("   ");
    q->ParamByName("id").SetAsInteger(1);
    q->TrimParams();
    EXPECT_TRUE(q->ParamByName("nome").IsNull());
    q->ExecSQL();
    EXPECT_EQ(q->RowsAffected(), 1);
    EXPECT_TRUE(Scalar(*db, "select nome from pessoa where id = 1").IsNull());

    q->ParamByName("nome").SetAsString("  CÉU  ");
    q->ParamByName("id").SetAsInteger(99);
    q->TrimParams();
    EXPECT_EQ(q->ParamByName("nome").AsString(), "CÉU");
    q->ExecSQL();
    // Id 99 matches no row, so the update succeeds and reports 0.
    EXPECT_EQ(q->RowsAffected(), 0);
    q->ClearParams();
    EXPECT_TRUE(q->ParamByName("id").IsNull());
}

TEST_F(ExQueryTest, OpenTwiceClosesFirstAndWrappersAreRebuilt)
{
    auto q = db->CreateQuery();
    q->SetSQL("select id from pessoa order by id");
    q->Open();
    q->Next();
    // Opening again without a Close restarts the query. The current row is 1 again, not 2, and
    // RecordCount counts only the one row fetched since.
    q->Open();
    EXPECT_EQ(q->Fields(0).AsInteger(), 1);
    EXPECT_EQ(q->RecordCount(), 1);
}

TEST_F(ExQueryTest, BlobsTravelThroughStreams)
{
    const QByteArray photo("\x00\x01\x02\xff", 4);
    QBuffer in;
    in.setData(photo);
    in.open(QIODevice::ReadOnly);
    auto q = db->CreateQuery();
    q->SetSQL("update pessoa set foto = :foto, obs = :obs where id = 1");
    q->ParamByName("foto").LoadFromStream(in);
    q->ParamByName("obs").SetAsString("observação");
    q->ExecSQL();

    q->SetSQL("select foto, nome from pessoa where id = 1");
    q->Open();
    QBuffer out;
    out.open(QIODevice::ReadWrite);
    // The buffer already holds other bytes. Expecting exactly the photo afterwards shows that
    // SaveToStream replaces the stream's content rather than appending to it.
    out.write("old contents that must go");
    q->FieldByName("foto").SaveToStream(out);
    EXPECT_EQ(out.data(), photo);
    // A non-blob field cannot be saved to a stream.
    EXPECT_EQ(ErrorOf([&] { q->FieldByName("nome").SaveToStream(out); }), "Operação não permitida.");
}

TEST_F(ExQueryTest, AStatementWithoutDatabaseNamesTheClassInTheMessage)
{
    TExLazQuery q;
    q.SetSQL("select 1 from rdb$database");
    // With no database set, Open names both the class and the missing property.
    EXPECT_EQ(ErrorOf([&] { q.Open(); }), "Propriedade não configurada: TExLazQuery.Database");
}

TEST_F(ExQueryTest, AConnectionOfAnotherEngineIsRefusedInPortuguese)
{
    FakeDatabase outra;
    TExLazQuery q;
    // A connection of another engine is refused, and the query keeps no database.
    EXPECT_EQ(ErrorOf([&] { q.SetDatabase(&outra); }), "Conversão de classe inválida: a conexão não é do Firebird.");
    EXPECT_EQ(q.Database(), nullptr);
}

TEST_F(ExQueryTest, EngineErrorsAreLoggedAndRaisedUnchanged)
{
    db->SetLogActive(true);
    auto q = db->CreateQuery();
    q->SetSQL("insert into pessoa (id) values (1)");
    EXPECT_THROW(q->ExecSQL(), EIBDatabaseError);
    QFile log(m_dir.File("Database.log"));
    ASSERT_TRUE(log.open(QIODevice::ReadOnly));
    EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("HandleDatabaseError: "));
}

TEST_F(ExQueryTest, AssignToFillsReadOnlyDataSetFields)
{
    // The field is made read-only before the copy. AssignTo must still write it and leave the flag
    // set.
    TExClientDataSet ds;
    ds.FieldDefs().Add("Nome", TExFieldType::ftString, 40);
    ds.Open();
    ds.FieldByName("Nome")->SetReadOnly(true);
    auto q = db->CreateQuery();
    q->SetSQL("select nome from pessoa where id = 2");
    q->Open();
    ds.Append();
    q->Fields(0).AssignTo(*ds.FieldByName("Nome"));
    EXPECT_EQ(ds.FieldByName("Nome")->AsString(), "BIA");
    EXPECT_TRUE(ds.FieldByName("Nome")->ReadOnly());
    auto p = db->CreateQuery();
    p->SetSQL("select count(*) from pessoa where nome = :nome");
    // Assign feeds the dataset field's value back into a parameter, so the count finds BIA once.
    p->ParamByName("nome").Assign(*ds.FieldByName("Nome"));
    p->Open();
    EXPECT_EQ(p->Fields(0).AsInteger(), 1);
}
