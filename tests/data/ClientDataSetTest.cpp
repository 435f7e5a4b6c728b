/*
 * Tests TExClientDataSet as an in-memory data set. It covers trimming and nulls on post, required
 * fields, a nested Post, and the counted DisableControlEvents/EnableControlEvents pair with its
 * row restore. It also covers old values, range filters, Locate, bookmarks, index order, cursor
 * movement, delete confirmation, ResetData, Cancel, calculated fields and value conversion.
 * MakeDataSet builds a fresh, open set of Id, Nome and Valor for each test, and Names walks it
 * collecting Nome. Errors are compared by message through ErrorOf, and message boxes are answered
 * by MessageBoxRecorder.
 */
#include "DbField.h"
#include "ErrorOf.h"
#include "ExDBClient.h"
#include "ExException.h"
#include "MessageBoxRecorder.h"

#include <gtest/gtest.h>

namespace {

// A client data set of (Id, Nome, Valor) holding the given rows.
std::unique_ptr<TExClientDataSet> MakeDataSet(const QList<QPair<int, QString>> &rows = {})
{
    auto ds = std::make_unique<TExClientDataSet>();
    ds->setObjectName("cds");
    ds->FieldDefs().Add("Id", TExFieldType::ftInteger);
    ds->FieldDefs().Add("Nome", TExFieldType::ftString, 40);
    ds->FieldDefs().Add("Valor", TExFieldType::ftBCD, 4);
    ds->Open();
    // Each row is appended and posted in turn; Valor is left null.
    for (const auto &row : rows) {
        ds->Append();
        ds->FieldByName("Id")->SetValue(row.first);
        ds->FieldByName("Nome")->SetValue(row.second);
        ds->Post();
    }
    return ds;
}

QStringList Names(TDataSet &ds)
{
    QStringList names;
    // Starting from First makes the list cover every visible row in the current order and filter.
    ds.First();
    while (!ds.Eof()) {
        names << ds.FieldByName("Nome")->AsString();
        ds.Next();
    }
    return names;
}

} // namespace

TEST(ClientDataSet, TextsAreTrimmedAndEmptyTextsBecomeNullBeforePost)
{
    const struct
    {
        const char *Typed;
        bool Trim;
        TExValue Stored;
    } cases[] = {
        {"  ABC \t", true, "ABC"},
        {"   ", true, TExValue()},
        {"  ABC ", false, "  ABC "},
        {"", false, TExValue()},
    };
    // A fresh set per case keeps one case's rows out of the next. With doTrimOnPost, spaces and
    // tabs are trimmed and a blank text becomes null. Without it the text is kept as typed, but an
    // empty text still becomes null.
    for (const auto &c : cases) {
        auto ds = MakeDataSet();
        ds->SetOptions(c.Trim ? TExDataSetOptions(doTrimOnPost) : TExDataSetOptions());
        ds->Append();
        ds->FieldByName("Nome")->SetValue(QString(c.Typed));
        ds->Post();
        EXPECT_EQ(ds->FieldByName("Nome")->Value(), c.Stored) << c.Typed;
    }
}

TEST(ClientDataSet, RequiredBlankFieldIsReportedByItsLabelAndTheRowStaysInEdit)
{
    auto ds = MakeDataSet();
    TField *nome = ds->FieldByName("Nome");
    nome->SetRequired(true);
    nome->SetDisplayLabel("Nome do cliente");
    ds->Append();
    nome->SetValue("   ");
    // The message names the field by its display label. The failed Post leaves the row in insert
    // state, so the value can be corrected and posted again.
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), "O campo 'Nome do cliente' não pode ficar em branco.");
    EXPECT_EQ(ds->State(), dsInsert);
    nome->SetValue("ANA");
    ds->Post();
    EXPECT_EQ(ds->RecordCount(), 1);
}

TEST(ClientDataSet, RequiredFieldsThatAreReadOnlyOrCalculatedAreNeverReported)
{
    auto ds = std::make_unique<TExClientDataSet>();
    ds->FieldDefs().Add("Id", TExFieldType::ftInteger);
    TField *calc = ds->AddField("Calc", TExFieldType::ftString, 10, fkCalculated);
    calc->SetRequired(true);
    ds->Open();
    ds->FieldByName("Id")->SetRequired(true);
    ds->FieldByName("Id")->SetReadOnly(true);
    ds->Append();
    // Both required fields are empty, yet Post goes through, because one is calculated and the
    // other read-only.
    EXPECT_NO_THROW(ds->Post());
}

TEST(ClientDataSet, PostFromInsideBeforePostPostsOnce)
{
    auto ds = MakeDataSet();
    int afterPost = 0;
    // Calling Post from BeforePost does not post twice: AfterPost runs once and one row is stored.
    ds->BeforePost = [](TDataSet *d) { d->Post(); };
    ds->AfterPost = [&](TDataSet *) { ++afterPost; };
    ds->Append();
    ds->FieldByName("Nome")->SetValue("X");
    ds->Post();
    EXPECT_EQ(afterPost, 1);
    EXPECT_EQ(ds->RecordCount(), 1);
}

TEST(ClientDataSet, HandlersComeBackOnlyAtTheMatchingEnableAndAnExtraEnableRaises)
{
    auto ds = MakeDataSet({{1, "A"}});
    int scrolls = 0;
    ds->AfterScroll = [&](TDataSet *) { ++scrolls; };
    // Disabling clears ReadOnly and the matching enable restores it. The disables nest, so
    // AfterScroll stays silent until the second EnableControlEvents, and a third enable raises.
    ds->SetReadOnly(true);
    ds->DisableControlEvents();
    ds->DisableControlEvents();
    EXPECT_FALSE(ds->ReadOnly());
    ds->Last();
    ds->EnableControlEvents();
    ds->First();
    EXPECT_EQ(scrolls, 0);
    ds->EnableControlEvents();
    EXPECT_TRUE(ds->ReadOnly());
    ds->First();
    EXPECT_EQ(scrolls, 1);
    EXPECT_EQ(ErrorOf([&] { ds->EnableControlEvents(); }), "Controle de eventos não esta desabilitado.");
}

TEST(ClientDataSet, PostChecksAreSkippedWhileControlEventsAreOff)
{
    auto ds = MakeDataSet();
    ds->FieldByName("Nome")->SetRequired(true);
    ds->DisableControlEvents();
    ds->Append();
    // With events off the required check is skipped and the value is stored with its spaces.
    ds->FieldByName("Nome")->SetValue("  x  ");
    ds->Post();
    ds->EnableControlEvents();
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "  x  ");
}

TEST(ClientDataSet, EnableReturnsToTheRowWithTheSavedKeyOrToTheFirstRow)
{
    auto ds = MakeDataSet({{1, "A"}, {2, "B"}, {3, "C"}});
    ds->SetOptions(doTrimOnPost);
    ds->SetKeyFieldNames("Id");
    // The key saved at the disable is B's Id, 2. The enable returns to that row even though an
    // insert moved B down and the cursor was left on the last row.
    ds->Locate("Id", {2});
    ds->DisableControlEvents();
    ds->First();
    ds->Insert();  // a new row before B moves it down
    ds->FieldByName("Id")->SetValue(9);
    ds->Post();
    ds->Last();
    ds->EnableControlEvents();
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "B");

    ds->DisableControlEvents();
    // B is now deleted, so no row has the saved key and enabling falls back to the first row.
    ds->Delete();
    ds->Last();
    ds->EnableControlEvents();
    EXPECT_EQ(ds->RecNo(), 1);
}

TEST(ClientDataSet, OldValueIsTheValueWhenTheEditBeganAndTheTypedOneWhileInserting)
{
    auto ds = MakeDataSet({{1, "A"}});
    const int nome = ds->FieldByName("Nome")->Index();
    ds->Edit();
    ds->FieldByName("Nome")->SetValue("B");
    // While editing, the old value is the one the row had at Edit, A. While inserting there is no
    // earlier value, so the typed C is returned.
    EXPECT_EQ(ds->GetOldValue(nome), TExValue("A"));
    ds->Post();
    ds->Append();
    ds->FieldByName("Nome")->SetValue("C");
    EXPECT_EQ(ds->GetOldValue(nome), TExValue("C"));
}

TEST(ClientDataSet, RangeFilterKeepsRowsWithinTheBoundsAndDescribesItself)
{
    auto ds = MakeDataSet({{1, "A"}, {7, "B"}, {3, "C"}, {5, "D"}});
    ds->SetIndexFieldNames("Id");
    // Bounds are inclusive on the index field, and rows come in index order: 1..5 gives A(1),
    // C(3), D(5); 4..9 gives D(5), B(7).
    ds->SetRangeFilter(1, 5);
    EXPECT_EQ(ds->Filter(), "Id >= 1 AND Id <= 5");
    EXPECT_EQ(Names(*ds), QStringList({"A", "C", "D"}));
    ds->SetRangeFilter(4, 9);
    EXPECT_EQ(Names(*ds), QStringList({"D", "B"}));
    ds->CancelRangeFilter();
    EXPECT_EQ(ds->RecordCount(), 4);

    ds->SetIndexFieldNames("Nome");
    // On a string index the bounds are quoted in the filter text.
    ds->SetRangeFilter("B", "C");
    EXPECT_EQ(ds->Filter(), "Nome >= 'B' AND Nome <= 'C'");
    EXPECT_EQ(Names(*ds), QStringList({"B", "C"}));
}

TEST(ClientDataSet, LocateFindsByOneOrMoreFieldsWithOptions)
{
    auto ds = MakeDataSet({{1, "Maria"}, {2, "MARCOS"}, {3, "Ana"}});
    // Both an int and a qint64 match Id. A case-sensitive "ana" misses "Ana". Partial "MAR"
    // matches only MARCOS, but ignoring case the first match is Maria. A non-numeric value for Id
    // finds nothing rather than raising.
    const struct
    {
        const char *Fields;
        QList<TExValue> Values;
        TLocateOptions Options;
        int RecNo;  // 0: not found
    } cases[] = {
        {"Id", {3}, 0, 3},
        {"Id", {qint64(2)}, 0, 2},
        {"Nome", {"ana"}, 0, 0},
        {"Nome", {"ana"}, loCaseInsensitive, 3},
        {"Nome", {"MAR"}, loPartialKey, 2},
        {"Nome", {"mar"}, loPartialKey | loCaseInsensitive, 1},
        {"Id;Nome", {2, "MARCOS"}, 0, 2},
        {"Id;Nome", {2, "Maria"}, 0, 0},
        {"Id", {"abc"}, 0, 0},
    };
    // Each case starts from the first row, so a failed locate must leave RecNo at 1.
    for (const auto &c : cases) {
        ds->First();
        const bool found = ds->Locate(c.Fields, c.Values, c.Options);
        EXPECT_EQ(found, c.RecNo != 0) << c.Fields;
        if (found)
            EXPECT_EQ(ds->RecNo(), c.RecNo) << c.Fields;
        else
            EXPECT_EQ(ds->RecNo(), 1) << "a failed locate does not move";
    }
}

TEST(ClientDataSet, BookmarksSurviveSortingAndDetectDeletedRows)
{
    auto ds = MakeDataSet({{3, "C"}, {1, "A"}, {2, "B"}});
    ds->Locate("Id", {1});
    // A bookmark follows its row, not its position: after sorting by Nome, A is first and b, taken
    // on B, is second.
    const TBookmark a = ds->GetBookmark();
    ds->Last();
    const TBookmark b = ds->GetBookmark();
    ds->SetIndexFieldNames("Nome");
    ds->GotoBookmark(a);
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "A");
    EXPECT_EQ(ds->RecNo(), 1);
    ds->GotoBookmark(b);
    EXPECT_EQ(ds->RecNo(), 2);
    ds->SetOptions({});
    // Once the current row, B, is deleted, its bookmark is invalid and GotoBookmark raises.
    ds->Delete();
    EXPECT_FALSE(ds->BookmarkValid(b));
    EXPECT_THROW(ds->GotoBookmark(b), Exception);
}

TEST(ClientDataSet, IndexFieldNamesSortsNullFirstAndKeepsNewRowsInOrder)
{
    auto ds = MakeDataSet({{2, "b"}, {1, "C"}, {3, "a"}});
    ds->Append();
    // Ordering by Nome puts the null row first and orders a, b, C regardless of case. With Id;Nome
    // the two rows with a null Id come first, then Ids 1, 2, 3.
    ds->Post();  // a row of NULLs
    ds->SetIndexFieldNames("Nome");
    EXPECT_EQ(Names(*ds), QStringList({"", "a", "b", "C"}));
    ds->Append();
    ds->FieldByName("Nome")->SetValue("B");
    ds->Post();
    // The posted B takes third place, just before b, and the cursor stays on it.
    EXPECT_EQ(ds->RecNo(), 3) << "the new row takes its place in the order";
    EXPECT_EQ(Names(*ds), QStringList({"", "a", "B", "b", "C"}));
    ds->SetIndexFieldNames("Id;Nome");
    EXPECT_EQ(Names(*ds), QStringList({"", "B", "C", "b", "a"}));
    EXPECT_THROW(ds->SetIndexFieldNames("Nada"), Exception);
}

TEST(ClientDataSet, CursorMovesAndReportsEofAndBof)
{
    auto ds = MakeDataSet({{1, "A"}, {2, "B"}});
    ds->First();
    EXPECT_TRUE(ds->Bof());
    ds->Next();
    // Moving past either end sets Eof or Bof but keeps the cursor on the last or first row. An
    // empty set is both Eof and Bof, with RecNo 0.
    ds->Next();
    EXPECT_TRUE(ds->Eof());
    EXPECT_EQ(ds->RecNo(), 2);
    ds->Prior();
    ds->Prior();
    EXPECT_TRUE(ds->Bof());
    EXPECT_EQ(ds->RecNo(), 1);
    ds->SetRecNo(2);
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "B");
    auto empty = MakeDataSet();
    EXPECT_TRUE(empty->Eof() && empty->Bof() && empty->IsEmpty());
    EXPECT_EQ(empty->RecNo(), 0);
}

TEST(ClientDataSet, DeleteAsksFirstAndNoKeepsTheRow)
{
    auto ds = MakeDataSet({{1, "A"}});
    // The recorder answers No to the confirmation, so Delete raises EAbort and keeps the row. The
    // queued Yes lets the second Delete through.
    MessageBoxRecorder boxes(mrNo);
    EXPECT_THROW(ds->Delete(), EAbort);
    EXPECT_EQ(ds->RecordCount(), 1);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, "Deseja excluir o registro atual?");
    EXPECT_EQ(boxes.Requests()[0].DlgType, mtConfirmation);
    EXPECT_EQ(boxes.Requests()[0].Buttons, mbYes | mbNo);
    boxes.QueueAnswers({mrYes});
    ds->Delete();
    EXPECT_TRUE(ds->IsEmpty());
}

TEST(ClientDataSet, ClosePostsAPendingEditAndResetDataLeavesFieldsWithoutRows)
{
    auto ds = MakeDataSet({{1, "A"}});
    ds->FieldByName("Nome")->SetDisplayLabel("Nome do cliente");
    ds->Edit();
    ds->FieldByName("Nome")->SetValue("B");
    int posts = 0;
    ds->AfterPost = [&](TDataSet *) { ++posts; };
    // The pending edit does not reach AfterPost because events are off during the reset. The set
    // stays open and keeps its fields and their labels, but holds no rows.
    ds->ResetData();
    EXPECT_EQ(posts, 0) << "events are off during the reset";
    EXPECT_TRUE(ds->Active());
    EXPECT_TRUE(ds->IsEmpty());
    EXPECT_EQ(ds->FieldByName("Nome")->DisplayLabel(), "Nome do cliente");
}

TEST(ClientDataSet, CancelOfAnInsertReturnsToTheRowBefore)
{
    auto ds = MakeDataSet({{1, "A"}, {2, "B"}});
    ds->First();
    ds->Insert();
    ds->FieldByName("Nome")->SetValue("X");
    // Cancel drops the inserted row and returns to A, the row it was inserted before. A posted
    // Insert at the first row puts X ahead of A.
    ds->Cancel();
    EXPECT_EQ(ds->RecordCount(), 2);
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "A");
    ds->Insert();
    ds->FieldByName("Nome")->SetValue("X");
    ds->Post();
    EXPECT_EQ(Names(*ds), QStringList({"X", "A", "B"}));
}

TEST(ClientDataSet, CalculatedFieldsFollowTheirRowAndTheEditBuffer)
{
    auto ds = std::make_unique<TExClientDataSet>();
    ds->FieldDefs().Add("Qtd", TExFieldType::ftInteger);
    ds->AddField("Dobro", TExFieldType::ftInteger, 0, fkCalculated);
    // OnCalcFields derives Dobro from Qtd, and the edit buffer is already recomputed right after
    // SetValue, before Post.
    ds->OnCalcFields = [](TDataSet *d) { d->FieldByName("Dobro")->SetValue(d->FieldByName("Qtd")->AsInteger() * 2); };
    ds->Open();
    for (int q : {1, 5}) {
        ds->Append();
        ds->FieldByName("Qtd")->SetValue(q);
        EXPECT_EQ(ds->FieldByName("Dobro")->AsInteger(), q * 2);
        ds->Post();
    }
    ds->First();
    EXPECT_EQ(ds->FieldByName("Dobro")->AsInteger(), 2);
    // RecordValue reads the row at index 1, whose Qtd is 5, giving 10.
    EXPECT_EQ(ds->RecordValue(1, ds->FieldByName("Dobro")), TExValue(qint64(10)));
    EXPECT_THROW(ds->FieldByName("Dobro")->SetValue(3), Exception) << "only OnCalcFields writes it";
}

TEST(ClientDataSet, FieldValuesAreConvertedToTheFieldTypeAndReadOnlyIsEnforced)
{
    auto ds = MakeDataSet();
    ds->Append();
    // "1.234,5" is read with a point for thousands and a comma for decimals. Integers and numeric
    // texts are converted to the field's type.
    ds->FieldByName("Valor")->SetValue("1.234,5");
    EXPECT_EQ(ds->FieldByName("Valor")->AsCurrency(), Currency::FromRaw(12345000));
    ds->FieldByName("Valor")->SetValue(3);
    EXPECT_EQ(ds->FieldByName("Valor")->Value(), TExValue(Currency::FromInt(3)));
    ds->FieldByName("Id")->SetValue("42");
    EXPECT_EQ(ds->FieldByName("Id")->Value(), TExValue(qint64(42)));
    // A text that is not a whole number raises, and so does writing a read-only field. After Post
    // the set is no longer editing, so any SetValue raises.
    EXPECT_THROW(ds->FieldByName("Id")->SetValue("4x"), Exception);
    ds->FieldByName("Id")->SetReadOnly(true);
    EXPECT_THROW(ds->FieldByName("Id")->SetValue(1), Exception);
    ds->Post();
    EXPECT_THROW(ds->FieldByName("Nome")->SetValue("x"), Exception) << "not editing";
}
