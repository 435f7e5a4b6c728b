/*
 * Covers helpers that act on client data sets: setting field values by name, labels, widths and
 * display formats, changing the case of string fields, asking whether to save or post the pending
 * changes of every data set an owner holds, and turning values into text. MakeDataSet builds a
 * TExClientDataSet parented to the given owner, with four fields and one posted row.
 * MessageBoxRecorder captures each message box and answers it with the result it was given.
 */
#include "DbField.h"
#include "DbFieldText.h"
#include "ExDBClient.h"
#include "ExDataSetUtil.h"
#include "ExException.h"
#include "MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

// The data set is a Qt child of owner and is left open in browse on its one row, with Id 1 and
// Nome Ana.
TExClientDataSet *MakeDataSet(QObject *owner, const QString &name)
{
    auto *ds = new TExClientDataSet(owner);
    ds->setObjectName(name);
    ds->FieldDefs().Add("Id", TExFieldType::ftInteger);
    ds->FieldDefs().Add("Nome", TExFieldType::ftString, 20);
    ds->FieldDefs().Add("Email", TExFieldType::ftString, 20);
    ds->FieldDefs().Add("Data", TExFieldType::ftDate);
    ds->Open();
    ds->Append();
    ds->FieldByName("Id")->SetValue(1);
    ds->FieldByName("Nome")->SetValue("Ana");
    ds->Post();
    return ds;
}

} // namespace

TEST(DataSetUtil, SetFieldValueByNameIgnoresMissingFieldsAndLiftsReadOnlyForTheMoment)
{
    QObject owner;
    TExClientDataSet *ds = MakeDataSet(&owner, "a");
    TField *nome = ds->FieldByName("Nome");
    nome->SetReadOnly(true);
    ds->Edit();
    // A field name that does not exist is ignored instead of raising. An empty value clears Nome
    // even though it is read only, and the read-only flag is set back afterwards.
    EXPECT_NO_THROW(SetFieldValueByName(ds, "Nada", 1));
    SetFieldValueByName(ds, "Nome", "");
    EXPECT_TRUE(nome->IsNull());
    EXPECT_TRUE(nome->ReadOnly());
    // The date text is read day first, so 05/02/2026 becomes 5 February 2026.
    AssignFieldValue(ds->FieldByName("Data"), "05/02/2026", true);
    EXPECT_EQ(ds->FieldByName("Data")->Value(), TExValue(QDate(2026, 2, 5)));
    AssignFieldValue(nome, "x", false);
    // Text that is not a number raises for the integer field, and the read-only flag is restored
    // even after the failure.
    EXPECT_THROW(AssignFieldValue(ds->FieldByName("Id"), "abc", false), Exception);
    EXPECT_FALSE(ds->FieldByName("Id")->ReadOnly()) << "flag restored after a failure";
}

TEST(DataSetUtil, SetupFieldSetsFormatOnlyOnNumericAndDateFields)
{
    QObject owner;
    TExClientDataSet *ds = MakeDataSet(&owner, "a");
    // A numeric mask given to the string field Nome is not applied, but the label and width still
    // are.
    SetupFieldByName(ds, "Nome", "Nome completo", "#,##0.00", 30);
    SetupFieldFormat(ds, "Data", "Data de cadastro", "dd/mm/yyyy");
    EXPECT_EQ(ds->FieldByName("Nome")->DisplayFormat(), "");
    EXPECT_EQ(ds->FieldByName("Nome")->DisplayLabel(), "Nome completo");
    EXPECT_EQ(ds->FieldByName("Nome")->DisplayWidth(), 30);
    EXPECT_EQ(ds->FieldByName("Data")->DisplayFormat(), "dd/mm/yyyy");
    SetupFieldLabel(ds, "Id", "Código", 6);
    EXPECT_EQ(ds->FieldByName("Id")->DisplayLabel(), "Código");
    // SetupFieldLabel raises for an unknown field, unlike SetFieldValueByName.
    EXPECT_THROW(SetupFieldLabel(ds, "Nada", "x", 1), Exception);
}

TEST(DataSetUtil, UpperCaseStringFieldsSkipsTheExceptions)
{
    QObject owner;
    TExClientDataSet *ds = MakeDataSet(&owner, "a");
    ds->Edit();
    ds->FieldByName("Email")->SetValue("ana@x.com");
    // Names in the exception list match regardless of case, so EMAIL still spares the Email field.
    UpperCaseStringFields(ds, {"EMAIL"});
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "ANA");
    EXPECT_EQ(ds->FieldByName("Email")->AsString(), "ana@x.com");
    // With 2 and an empty exception list, Nome goes back to lower case.
    TransformStringFields(ds, 2, {});
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "ana");
}

// An edit that changed nothing and a new record nobody typed into hold nothing to
// save: closing asks nothing and posting all leaves them out.
TEST(DataSetUtil, AnUnchangedEditAndAnUntouchedInsertAreCancelledSilently)
{
    // Each case starts a change that holds nothing new, then either asks to save all or posts all.
    // No message box may appear, and the data set must return to browse with its row count
    // unchanged.
    const struct
    {
        const char *Caso;
        void (*Comecar)(TDataSet *);
        void (*Gravar)(QObject *);
    } casos[] = {
        {"edit, closing", [](TDataSet *ds) { ds->Edit(); }, [](QObject *o) { ConfirmSaveAllDataSets(o); }},
        {"insert, closing", [](TDataSet *ds) { ds->Append(); }, [](QObject *o) { ConfirmSaveAllDataSets(o); }},
        {"insert, posting all", [](TDataSet *ds) { ds->Append(); }, [](QObject *o) { PostAllDataSets(o); }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        QObject owner;
        TExClientDataSet *ds = MakeDataSet(&owner, "a");
        // Because Nome is required, posting the blank appended record would fail. The case passes
        // only if that record is cancelled, not posted.
        ds->FieldByName("Nome")->SetRequired(true);  // a blank new record could not be posted
        const int linhas = ds->RecordCount();
        MessageBoxRecorder boxes;
        c.Comecar(ds);
        c.Gravar(&owner);
        EXPECT_TRUE(boxes.Requests().isEmpty());
        EXPECT_EQ(ds->State(), dsBrowse);
        EXPECT_EQ(ds->RecordCount(), linhas);
    }
    // One typed value makes the new record one to save.
    QObject owner;
    TExClientDataSet *ds = MakeDataSet(&owner, "a");
    // One typed value makes the append a real change. The single question is answered Yes, the
    // record is posted, and the table has two rows.
    MessageBoxRecorder boxes(mrYes);
    ds->Append();
    ds->FieldByName("Nome")->SetValue("Bia");
    ConfirmSaveAllDataSets(&owner);
    EXPECT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(ds->RecordCount(), 2);
}

TEST(DataSetUtil, ConfirmSaveAnswersPostCancelOrAbortAllDataSets)
{
    const struct
    {
        int Answer;
        bool Aborts;
        TDataSetState StateAfter;
        QString NomeAfter;
    } cases[] = {
        {mrYes, false, dsBrowse, "Bia"},
        {mrNo, false, dsBrowse, "Ana"},
        {mrCancel, true, dsEdit, "Bia"},
    };
    // Data set b holds an untouched insert and a holds an edited Nome. A single question covers
    // every data set the owner holds.
    for (const auto &c : cases) {
        QObject owner;
        TExClientDataSet *a = MakeDataSet(&owner, "a");
        TExClientDataSet *b = MakeDataSet(&owner, "b");
        b->Insert();
        a->Edit();
        a->FieldByName("Nome")->SetValue("Bia");
        MessageBoxRecorder boxes(c.Answer);
        // Cancel raises EAbort and leaves a editing with Bia and b inserting. Yes posts a, and No
        // cancels a back to Ana. In both, b ends in browse.
        if (c.Aborts)
            EXPECT_THROW(ConfirmSaveAllDataSets(&owner), EAbort);
        else
            ConfirmSaveAllDataSets(&owner);
        ASSERT_EQ(boxes.Requests().size(), 1);
        EXPECT_EQ(boxes.Requests()[0].Text, "Deseja salvar as alterações?");
        EXPECT_EQ(boxes.Requests()[0].Buttons, mbYes | mbNo | mbCancel);
        EXPECT_EQ(a->State(), c.StateAfter) << c.Answer;
        EXPECT_EQ(b->State(), c.Aborts ? dsInsert : dsBrowse) << "every data set of the list, not only the first";
        EXPECT_EQ(a->FieldByName("Nome")->AsString(), c.NomeAfter);
    }
}

// Currency raw values carry four decimals, so raw 12345678 is 1234,5678, shown as 1.234,57 under
// the mask. Raw -40 is -0,004, which rounds to zero and shows as 0,00 with no minus sign.
TEST(FieldText, ValuesShowInTheBrazilianFormat)
{
    const struct
    {
        TExValue Value;
        TExFieldType Type;
        const char *Format;
        const char *Text;
    } cases[] = {
        {Currency::FromRaw(12345678), TExFieldType::ftBCD, "#,##0.00", "1.234,57"},
        {Currency::FromRaw(-12345678), TExFieldType::ftBCD, "#,##0.00", "-1.234,57"},
        {Currency::FromRaw(5000), TExFieldType::ftBCD, "", "0,5"},
        {Currency::FromRaw(-40), TExFieldType::ftBCD, "0.00", "0,00"},
        {2.5, TExFieldType::ftFloat, "0.000", "2,500"},
        {qint64(1234567), TExFieldType::ftInteger, "#,##0", "1.234.567"},
        {QDate(2026, 3, 4), TExFieldType::ftDate, "", "04/03/2026"},
        {QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)), TExFieldType::ftDateTime, "dd/mm/yyyy hh:nn", "04/03/2026 05:06"},
        {TExValue(), TExFieldType::ftBCD, "#,##0.00", ""},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FieldValueText(c.Value, c.Type, c.Format), c.Text) << c.Text;
}
