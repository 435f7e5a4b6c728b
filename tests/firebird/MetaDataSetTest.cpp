/*
 * Tests a metadata-driven dataset over a real database. The fixture creates Pessoa and Localidade
 * and then describes Pessoa field by field through the Field helper. Each test opens the dataset
 * and checks what that description turns into: field order, visibility, labels, character rules
 * and placeholder defaults. Reads use the aliased table and its join, while posts, edits and
 * deletes go to the bare update table. Each write is then checked by reading Pessoa back with
 * plain statements. Tests that change flags change them on the metadata before Open.
 */
#include "DbDataSource.h"
#include "DbField.h"
#include "ExMetaDataSet.h"
#include "ExSeams.h"
#include "ExSessionInfo.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

namespace {

// Pessoa with a place joined for its name; Id key, Nome required, CEP digits only,
// Email kept as typed, a calculated field and a default made of placeholders.
class MetaDataSetTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        Exec(*db, "create table Localidade (Id integer not null primary key, Nome varchar(40))");
        Exec(*db, "create table Pessoa (Id integer not null primary key, Nome varchar(50), CEP varchar(10),"
                  " Email varchar(50), Obs varchar(60), Localidade_Id integer)");
        Exec(*db, "insert into Localidade values (1, 'São Paulo')");
        ds.setObjectName("dsPessoa");
        ds.SetDatabase(db.get());
        TExMetadata &m = ds.Metadata();
        m.SetTableName("Pessoa P");
        // Posts, edits and deletes write to the bare Pessoa, as the checks below read it back. The
        // alias P serves the select and lets the join name L.Nome.
        m.SetUpdateTable("Pessoa");
        m.SetJoins({"LEFT JOIN Localidade L ON L.Id = P.Localidade_Id"});
        m.SetOrder("P.Id");
        // Id is the key that edits and deletes locate rows by. It may be given on insert and is
        // hidden, so its field is not Visible.
        Field("Id", "P.Id", TExFieldType::ftInteger, TExMetaFieldFlags(ffKey) | ffInsert | ffHide);
        Field("Nome", "P.Nome", TExFieldType::ftString, TExMetaFieldFlags(ffInsert) | ffModify | ffRequired)
            .SetDisplayLabel("Nome do cliente");
        // Calculado has no origin and is calculated. Its size of 10 replaces the 200 that the
        // helper gives every string.
        Field("Calculado", "", TExFieldType::ftString, ffCalc).SetSize(10);
        // Only digits survive a post: a CEP typed as 01.310-100 is stored as 01310100.
        Field("CEP", "P.CEP", TExFieldType::ftString, TExMetaFieldFlags(ffInsert) | ffModify).SetValidChars("0123456789");
        auto &email = Field("Email", "P.Email", TExFieldType::ftString, TExMetaFieldFlags(ffInsert) | ffModify);
        // ecNormal keeps Email's letters as typed, whereas Nome, left at the default case, is
        // stored in capitals.
        email.SetCharCase(ecNormal);
        Field("Obs", "P.Obs", TExFieldType::ftString, TExMetaFieldFlags(ffInsert) | ffModify)
            .SetDefaultValue(TExValue("{Date} - {Session.Usuario}"));
        Field("Localidade_Id", "P.Localidade_Id", TExFieldType::ftInteger, TExMetaFieldFlags(ffInsert) | ffModify);
        // Read-only and outside the update table, it carries the joined place's name and is never
        // written.
        Field("NomeLocalidade", "L.Nome", TExFieldType::ftString, ffReadOnly);
    }

    // Adds one metadata field in call order, and that order is the order the dataset shows.
    // Strings get size 200 and other types 0. The field is returned so the caller can chain a
    // setter that overrides these.
    TExMetaField &Field(const char *name, const char *origin, TExFieldType type, TExMetaFieldFlags flags)
    {
        TExMetaField &f = ds.Metadata().AddField();
        f.SetFieldName(name);
        f.SetOrigin(origin);
        f.SetDataType(type);
        f.SetSize(type == TExFieldType::ftString ? 200 : 0);
        f.SetFlags(flags);
        return f;
    }

    // Collects the dataset's field names in position order, for comparison with the order of the
    // metadata.
    QStringList FieldNames()
    {
        QStringList names;
        for (int i = 0; i < ds.FieldCount(); ++i)
            names << ds.Fields(i)->FieldName();
        return names;
    }

    MessageBoxRecorder boxes{mrYes};  // the delete confirmation
    TExMetaDataSet ds;
};

} // namespace

TEST_F(MetaDataSetTest, OpenEmptyShowsTheFieldsWithoutRunningAnyStatement)
{
    db->SetLogActive(true);
    // The log is switched on before opening so that the check below can see that no statement was
    // prepared to build the fields.
    ds.OpenEmpty();
    EXPECT_TRUE(ds.Active());
    EXPECT_EQ(ds.RecordCount(), 0);
    EXPECT_EQ(FieldNames(), (QStringList{"Id", "Nome", "Calculado", "CEP", "Email", "Obs", "Localidade_Id",
                                         "NomeLocalidade"}));
    EXPECT_EQ(ds.FieldByName("Calculado")->FieldKind(), fkCalculated);
    EXPECT_FALSE(m_dir.ReadFile("Database.log").contains("Prepare"));
}

TEST_F(MetaDataSetTest, FieldsTakeTheirDescriptionsAndPositions)
{
    Exec(*db, "insert into Pessoa (Id, Nome, Localidade_Id) values (1, 'ANA', 1)");
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 1);
    // A calculated field keeps its place among the data fields, between Nome and CEP, instead of
    // moving to the end.
    EXPECT_EQ(FieldNames().indexOf("Calculado"), 2);
    EXPECT_FALSE(ds.FieldByName("Id")->Visible());
    EXPECT_TRUE(ds.FieldByName("Nome")->Required());
    EXPECT_EQ(ds.FieldByName("Nome")->DisplayLabel(), "Nome do cliente");
    EXPECT_TRUE(ds.FieldByName("NomeLocalidade")->ReadOnly());
    EXPECT_EQ(ds.FieldByName("NomeLocalidade")->AsString(), "São Paulo");
    EXPECT_EQ(ds.FieldByName("Nome")->AsString(), "ANA");
}

TEST_F(MetaDataSetTest, NewRowsGetDefaultsAndPostsFollowTheCharacterRules)
{
    Session()->Values() << "Usuario=MARIA";
    // The seam returns a fixed moment so the {Date} placeholder is predictable. The former seam is
    // kept so it can be put back.
    auto previous = ExSetClockSeam([] { return QDateTime(QDate(2026, 12, 12), QTime(9, 30)); });
    ds.Open();
    ds.Append();
    EXPECT_EQ(ds.FieldByName("Obs")->AsString(), "12/12/2026 - MARIA");
    ds.FieldByName("Id")->SetAsInteger(5);
    ds.FieldByName("Nome")->SetAsString("ação");
    ds.FieldByName("CEP")->SetAsString("01.310-100");
    ds.FieldByName("Email")->SetAsString("Ana@Exemplo.com");
    ds.Post();
    // The clock and the session are both restored before any assertion, so a failing ASSERT cannot
    // leave them set for later tests.
    ExSetClockSeam(previous);
    Session()->Values().clear();

    auto row = Exec(*db, "select Nome, CEP, Email, Obs from Pessoa where Id = 5");
    ASSERT_FALSE(row->Eof());
    // Nome was typed in lower case and is stored upper-cased, accented letters included.
    EXPECT_EQ(row->Field(0).AsString(), "AÇÃO");
    EXPECT_EQ(row->Field(1).AsString(), "01310100");
    EXPECT_EQ(row->Field(2).AsString(), "Ana@Exemplo.com");
    EXPECT_EQ(row->Field(3).AsString(), "12/12/2026 - MARIA");
}

TEST_F(MetaDataSetTest, EditsAndDeletesWriteThroughByKey)
{
    Exec(*db, "insert into Pessoa (Id, Nome) values (1, 'ANA')");
    Exec(*db, "insert into Pessoa (Id, Nome) values (2, 'BIA')");
    ds.Open();
    // Under the order P.Id the last row is Id 2.
    ds.Last();
    ds.Edit();
    ds.FieldByName("Nome")->SetAsString("beatriz");
    ds.Post();
    // The lower-case edit reached the row with key 2, and it is stored in capitals.
    EXPECT_EQ(Scalar(*db, "select Nome from Pessoa where Id = 2").AsString(), "BEATRIZ");
    ds.First();
    // The recorder answers yes to the confirmation, so Id 1 leaves the table.
    ds.Delete();
    EXPECT_EQ(Scalar(*db, "select count(*) from Pessoa").AsInteger(), 1);
    // RefreshRecord rereads the current row by its key. After the delete the current row is Id 2.
    ds.RefreshRecord();
    EXPECT_EQ(ds.FieldByName("Nome")->AsString(), "BEATRIZ");
}

TEST_F(MetaDataSetTest, WithoutInsertableFieldsANewRowCannotBePosted)
{
    // Removes ffInsert from every field, so the appended row has no insertable column. Post throws
    // and writes nothing.
    for (int i = 0; i < ds.Metadata().FieldCount(); ++i)
        ds.Metadata().Field(i).SetFlags(ds.Metadata().Field(i).Flags() & ~TExMetaFieldFlags(ffInsert));
    ds.Open();
    ds.Append();
    ds.FieldByName("Nome")->SetAsString("X");
    EXPECT_ANY_THROW(ds.Post());
    EXPECT_EQ(Scalar(*db, "select count(*) from Pessoa").AsInteger(), 0);
}

TEST_F(MetaDataSetTest, DetailFollowsItsMasterAndEmptiesWithoutOne)
{
    Exec(*db, "insert into Pessoa (Id, Nome, Localidade_Id) values (1, 'ANA', 1)");
    // Person 2 points to a place with no row, so no master row can select it.
    Exec(*db, "insert into Pessoa (Id, Nome, Localidade_Id) values (2, 'BIA', 2)");
    TExMetaDataSet master;
    master.SetDatabase(db.get());
    master.Metadata().SetTableName("Localidade");
    auto &id = master.Metadata().AddField();
    id.SetFieldName("Id");
    id.SetDataType(TExFieldType::ftInteger);
    id.SetFlags(ffKey);
    TDataSource source;
    source.SetDataSet(&master);
    master.Open();

    // The detail keeps the rows whose Localidade_Id equals the master's current Id. With master
    // row 1 that is person 1 only.
    ds.SetMasterSource(&source);
    ds.SetMasterFields("Id");
    ds.SetDetailFields("Localidade_Id");
    ds.Open();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName("Nome")->AsString(), "ANA");

    master.Delete();  // its last row: the detail shows nobody else's rows
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.Close();
    ds.Open();  // opened under an empty master
    EXPECT_EQ(ds.RecordCount(), 0);
    ds.RefreshAll();
    EXPECT_EQ(ds.RecordCount(), 0);
}

TEST_F(MetaDataSetTest, KeyChangedWhileControlsAreDisabledUpdatesTheRowItStartedFrom)
{
    Exec(*db, "insert into Pessoa (Id, Nome) values (1, 'ANA')");
    // Lets the key itself be modified.
    ds.Metadata().Field(0).SetFlags(ds.Metadata().Field(0).Flags() | ffModify);
    ds.Open();
    ds.DisableControls();
    ds.Edit();
    // The key changes while controls are disabled. Post must still find the row by the key it was
    // read with, 1, and write 10 there, leaving a single row.
    ds.FieldByName("Id")->SetAsInteger(10);
    ds.EnableControls();
    ds.Post();
    EXPECT_EQ(Scalar(*db, "select list(Id) from Pessoa").AsString(), "10");
}
