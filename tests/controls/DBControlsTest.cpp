/*
 * Checks the rule table that enables data-set actions, then data-aware controls bound through a
 * TExDataSource to an in-memory client data set. The fixture defines four fields, appends two
 * records (Id 1 and 2, Nome "N1" and "N2", Obs "obs 1" and "obs 2", no date), returns to the first
 * record and only then hands the data set to the source. Bound creates, places, binds and shows a
 * control on the form. Tests drive the controls with QTest keys, mouse clicks and clipboard
 * pastes. They check when the data set moves between dsBrowse and dsEdit and which value ends up
 * in the field.
 */
#include "DbField.h"
#include "ExDB.h"
#include "ExDBClient.h"
#include "ExDBComboBox.h"
#include "ExDBEdit.h"
#include "ExDBMemo.h"
#include "ExDBSpeedButton.h"
#include "FormFixture.h"

#include <QClipboard>
#include <QDialog>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTest>
#include <functional>

TEST(DataSetActionEnabled, FollowsTheDataSetsPositionAndState)
{
    // Columns: empty, at the first record, at the last, editing, inserting (unchanged).
    TExDataSetActionState empty{true, true, true, true, false, false, false};
    TExDataSetActionState first{true, true, false, true, false, false, false};
    TExDataSetActionState last{true, false, true, true, false, false, false};
    TExDataSetActionState edit{true, false, false, true, true, false, false};
    TExDataSetActionState insert{true, false, false, true, true, true, false};
    const TExDataSetActionState states[] = {empty, first, last, edit, insert};
    const struct
    {
        TExDataSetAction Action;
        // '-' stands for an empty optional, meaning the action leaves the control's enabled state
        // as it is.
        const char *Enabled;  // one letter per state: T, F, or - (left as it is)
    } cases[] = {
        {daNone, "-----"},   {daFirst, "FFTTT"}, {daPrior, "FFTTT"},  {daNext, "FTFTT"},
        {daLast, "FTFTT"},   {daInsert, "TTTTT"}, {daDelete, "FTTTT"}, {daEdit, "FTTFF"},
        {daPost, "FFFTT"},   {daCancel, "FFFTT"}, {daRefresh, "TTTTF"},
    };
    for (const auto &c : cases) {
        for (int i = 0; i < 5; ++i) {
            const std::optional<bool> enabled = ExDataSetActionEnabled(c.Action, states[i]);
            const char expected = c.Enabled[i];
            // Turns the optional result into the same letter code so that each case compares with
            // the table.
            EXPECT_EQ(enabled ? (*enabled ? 'T' : 'F') : '-', expected) << "action " << int(c.Action) << " state " << i;
        }
    }

    // CanModify false on the last-record state turns off every action that would change data.
    TExDataSetActionState readOnly = last;
    readOnly.CanModify = false;
    for (const TExDataSetAction action : {daInsert, daDelete, daEdit, daPost, daCancel})
        EXPECT_EQ(ExDataSetActionEnabled(action, readOnly), std::optional<bool>(false)) << int(action);
    // A value-initialised state disables even navigation, as the message calls it inactive.
    EXPECT_EQ(ExDataSetActionEnabled(daFirst, TExDataSetActionState{}), std::optional<bool>(false)) << "inactive";
    // In the insert state the table expects F for refresh, but once Modified is set refresh is
    // enabled.
    insert.Modified = true;
    EXPECT_EQ(ExDataSetActionEnabled(daRefresh, insert), std::optional<bool>(true));
}

namespace {

class DBControlsTest : public FormTest
{
protected:
    void SetUp() override
    {
        FormTest::SetUp();
        ds.FieldDefs().Add(QStringLiteral("Id"), TExFieldType::ftInteger);
        ds.FieldDefs().Add(QStringLiteral("Nome"), TExFieldType::ftString, 60);
        ds.FieldDefs().Add(QStringLiteral("Nascimento"), TExFieldType::ftDate);
        ds.FieldDefs().Add(QStringLiteral("Obs"), TExFieldType::ftMemo);
        ds.Open();
        for (int i = 1; i <= 2; ++i) {
            ds.Append();
            ds.FieldByName(QStringLiteral("Id"))->SetValue(i);
            ds.FieldByName(QStringLiteral("Nome"))->SetValue(QStringLiteral("N%1").arg(i));
            ds.FieldByName(QStringLiteral("Obs"))->SetValue(QStringLiteral("obs %1").arg(i));
            ds.Post();
        }
        // Returning to the first record before the source gets the data set makes every
        // later-bound control open on "N1".
        ds.First();
        source.SetDataSet(&ds);
    }

    template <typename T> T *Bound(const char *field)
    {
        auto *control = new T(&form);
        // The top offset grows by 30 with each child the form already has, so controls bound in
        // one test do not overlap.
        control->setGeometry(100, 40 + 30 * form.children().size(), 200, 24);
        control->SetDataSource(&source);
        control->SetDataField(QString::fromLatin1(field));
        control->show();
        return control;
    }

    // The key event is sent synchronously. If it comes back accepted the control consumed Esc;
    // otherwise Esc would go on to the window.
    static bool EscAccepted(QWidget *control)
    {
        QKeyEvent esc(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
        QApplication::sendEvent(control, &esc);
        return esc.isAccepted();
    }

    TExClientDataSet ds;
    TExDataSource source;
};

} // namespace

TEST_F(DBControlsTest, EditShowsTheFieldAndTakesItsLengthInCharacters)
{
    auto *edit = Bound<TExDBEdit>("Nome");
    EXPECT_EQ(edit->text(), "N1");
    // The maximum length comes from the field's size of 60 in FieldDefs.
    EXPECT_EQ(edit->maxLength(), 60);
    ds.Next();
    EXPECT_EQ(edit->text(), "N2");
    ds.Edit();
    ds.FieldByName(QStringLiteral("Nome"))->SetValue(QStringLiteral("Outro"));
    EXPECT_EQ(edit->text(), "Outro") << "a change made by code shows at once";
    ds.Cancel();
}

TEST_F(DBControlsTest, TypingEntersEditAndLeavingWritesTheTextBack)
{
    auto *edit = Bound<TExDBEdit>("Nome");
    auto *next = Bound<TExDBEdit>("Id");
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_End);
    // Caret movement alone must not put the record into edit.
    EXPECT_EQ(ds.State(), dsBrowse) << "moving the caret changes nothing";
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(ds.State(), dsEdit);
    // The typed text stays in the control while it has the focus and is written to the field only
    // when the focus moves on.
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), "N1") << "the data set owns the value until editing ends";
    next->setFocus(Qt::TabFocusReason);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), "N1x");
    ds.Post();
    EXPECT_EQ(edit->text(), "N1x");
}

TEST_F(DBControlsTest, PostTakesWhatIsTypedWithoutLeavingTheEdit)
{
    auto *edit = Bound<TExDBEdit>("Nome");
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Novo"));
    // Post picks up the pending text even though the focus never left the edit.
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), "Novo");
}

TEST_F(DBControlsTest, EscRestoresTheFieldOrReachesTheWindow)
{
    auto *edit = Bound<TExDBEdit>("Nome");
    edit->setFocus();
    // With nothing changed, Esc is not accepted, so it can reach the window.
    EXPECT_FALSE(EscAccepted(edit)) << "nothing to undo: the window's Cancel gets Esc";
    QTest::keyClicks(edit, QStringLiteral("zz"));
    // After typing, the first Esc restores "N1", selects it and is accepted; a second Esc is no
    // longer accepted.
    EXPECT_TRUE(EscAccepted(edit));
    EXPECT_EQ(edit->text(), "N1");
    EXPECT_EQ(edit->selectedText(), "N1");
    EXPECT_FALSE(EscAccepted(edit));

    auto *memo = Bound<TExDBMemo>("Obs");
    memo->setFocus();
    // The memo follows the same two-step Esc rule as the line edit.
    EXPECT_FALSE(EscAccepted(memo));
    QTest::keyClicks(memo, QStringLiteral("!"));
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_TRUE(EscAccepted(memo));
    EXPECT_EQ(memo->toPlainText(), "obs 1");
    EXPECT_FALSE(EscAccepted(memo));
}

TEST_F(DBControlsTest, SpaceFillsTodayInADateFieldOfABrowsingDataSet)
{
    // FixedClock fixes today at 7 March 2025 for the key below.
    const FixedClock clock(QDateTime(QDate(2025, 3, 7), QTime(10, 0)));
    auto *edit = Bound<TExDBEdit>("Nascimento");
    edit->setFocus();
    // Space in the date field (left empty by the fixture) puts the record into edit and fills
    // today as dd/MM/yyyy, with the caret after its 10 characters.
    QTest::keyClick(edit, Qt::Key_Space);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(edit->text(), "07/03/2025");
    EXPECT_EQ(edit->cursorPosition(), 10);
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nascimento"))->AsDate(), QDate(2025, 3, 7));
}

TEST_F(DBControlsTest, AReadOnlyDataSetRefusesTyping)
{
    // With a read-only data set, typing neither enters edit nor changes the text.
    ds.SetReadOnly(true);
    auto *edit = Bound<TExDBEdit>("Nome");
    edit->setFocus();
    QTest::keyClicks(edit, QStringLiteral("x"));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(edit->text(), "N1");
}

TEST_F(DBControlsTest, ComboEditForwardsFontAndTellsANullField)
{
    auto *combo = Bound<TExDBComboEdit>("Nascimento");
    QFont big = combo->font();
    big.setPointSize(big.pointSize() + 6);
    // The font goes on to the inner editor, and the composite takes the editor's new height.
    combo->setFont(big);
    EXPECT_EQ(combo->Editor()->font().pointSize(), big.pointSize());
    EXPECT_EQ(combo->height(), combo->Editor()->height()) << "the composite follows the editor's new height";
    EXPECT_TRUE(combo->IsNull());
    // Rebinding to a filled field clears the null flag left by the empty date.
    combo->SetDataField(QStringLiteral("Nome"));
    EXPECT_FALSE(combo->IsNull());
    EXPECT_EQ(combo->Text(), "N1");
}

TEST_F(DBControlsTest, ComboBoxWritesAChosenItemAtOnce)
{
    auto *combo = Bound<TExDBComboBox>("Nome");
    combo->SetCharCase(ecUpperCase);
    // With upper case set, added items are stored in upper case, so "bia" shows as "BIA".
    combo->AddItems({QStringLiteral("ana"), QStringLiteral("bia")}, true);
    EXPECT_EQ(combo->itemText(1), "BIA");
    EXPECT_EQ(combo->currentText(), "N1");
    combo->setFocus();
    // "N1" is not in the list, so Down selects the first item. The choice is written to the field
    // at once as "ANA".
    QTest::keyClick(combo, Qt::Key_Down);  // the next item, as a user would pick it
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), "ANA") << "the choice, not the field shown again";
    ds.Cancel();

    // Text typed into a browsing record survives the record going into edit.
    combo->lineEdit()->selectAll();
    // Typing into the line edit of a browsing record enters edit, and the typed "ze" is not
    // overwritten by the field.
    QTest::keyClicks(combo->lineEdit(), "ze");
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(combo->currentText(), "ze");
    ds.Post();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), "ze");
}

TEST_F(DBControlsTest, ADropDownListComboTakesOnlyItsItemsAndWritesTheChosenOne)
{
    auto *combo = Bound<TExDBComboBox>("Nome");
    combo->SetCharCase(ecUpperCase);
    // The upper-cased items are "", "N1" and "N2", so the field's value "N1" matches the second
    // item.
    combo->AddItems({QString(), QStringLiteral("n1"), QStringLiteral("n2")}, true);
    combo->SetStyle(csDropDownList);
    EXPECT_EQ(combo->lineEdit(), nullptr);
    EXPECT_EQ(combo->currentText(), "N1") << "the field's item";
    combo->setFocus();
    // Down moves to "N2", which reaches the field at once.
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), "N2");
    // Esc does not leave edit, because the choice is already in the field.
    QTest::keyClick(combo, Qt::Key_Escape);
    EXPECT_EQ(ds.State(), dsEdit) << "what was chosen is in the field already";
    ds.Cancel();
    EXPECT_EQ(combo->currentText(), "N1");
    combo->SetReadOnly(true);
    // A read-only box ignores Down: the data set stays in browse and the text stays "N1".
    QTest::keyClick(combo, Qt::Key_Down);
    EXPECT_EQ(ds.State(), dsBrowse) << "a read-only box changes nothing";
    EXPECT_EQ(combo->currentText(), "N1");
    // Switching back to an editable style creates a line edit that keeps the read-only setting.
    combo->SetStyle(csDropDown);
    ASSERT_NE(combo->lineEdit(), nullptr);
    EXPECT_TRUE(combo->lineEdit()->isReadOnly());
    EXPECT_EQ(combo->currentText(), "N1");
}

TEST_F(DBControlsTest, SpeedButtonsEnableThemselvesFromTheDataSet)
{
    // Uses its own data set, which starts with no records, so the buttons can be seen in the empty
    // state.
    TExClientDataSet empty;
    empty.FieldDefs().Add(QStringLiteral("Nome"), TExFieldType::ftString, 10);
    empty.Open();
    source.SetDataSet(&empty);
    auto *edit = new TExDBSpeedButton(&form);
    edit->SetDataSource(&source);
    edit->SetDataAction(daEdit);
    auto *refresh = new TExDBSpeedButton(&form);
    refresh->SetDataSource(&source);
    refresh->SetDataAction(daRefresh);
    EXPECT_FALSE(edit->isEnabled()) << "empty";

    empty.Append();
    // A freshly appended record leaves refresh disabled until a field changes.
    EXPECT_FALSE(refresh->isEnabled()) << "a new record not yet changed";
    empty.FieldByName(QStringLiteral("Nome"))->SetValue(QStringLiteral("a"));
    EXPECT_TRUE(refresh->isEnabled());
    empty.Post();
    EXPECT_TRUE(edit->isEnabled());
    // Clicking the edit button puts the record into edit, which then disables that same button.
    QTest::mouseClick(edit, Qt::LeftButton);
    EXPECT_EQ(empty.State(), dsEdit);
    EXPECT_FALSE(edit->isEnabled()) << "while editing";
    empty.Cancel();

    auto *del = new TExDBSpeedButton(&form);
    del->SetDataSource(&source);
    del->SetDataAction(daDelete);
    del->show();
    int handled = 0;
    // The handler counts the click. The record count staying at 1 shows that the delete action did
    // not run.
    del->OnClick = [&](QObject *) { ++handled; };
    QTest::mouseClick(del, Qt::LeftButton);
    EXPECT_EQ(handled, 1);
    EXPECT_EQ(empty.RecordCount(), 1) << "an OnClick handler replaces the action";
}

TEST_F(DBControlsTest, EscInAnUnchangedMemoClosesItsDialogAndInAChangedOneOnlyRestores)
{
    // The memo sits in a dialog so that an unconsumed Esc can reject the dialog.
    QDialog dialog(&form);
    auto *memo = new TExDBMemo(&dialog);
    memo->SetDataSource(&source);
    memo->SetDataField(QStringLiteral("Obs"));
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    memo->setFocus();
    QTest::keyClicks(memo, QStringLiteral("!"));
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_TRUE(dialog.isVisible()) << "the first Esc only restores the field";
    EXPECT_EQ(memo->toPlainText(), "obs 1");
    // The second Esc finds nothing to restore, so it reaches the dialog, which hides with
    // Rejected.
    QTest::keyClick(memo, Qt::Key_Escape);
    EXPECT_FALSE(dialog.isVisible());
    EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

TEST_F(DBControlsTest, ALimitedMemoRefusesTheExcessOfAnInsertionAndKeepsWhatWasThere)
{
    auto *memo = Bound<TExDBMemo>("Nome");
    // The memo limit is 10 characters, while the bound field allows 60.
    memo->SetMaxLength(10);
    ds.Edit();
    ds.FieldByName(QStringLiteral("Nome"))->SetValue(QStringLiteral("ABCDEFGH"));
    memo->setFocus();
    QTextCursor cursor = memo->textCursor();
    cursor.setPosition(4);
    memo->setTextCursor(cursor);

    QGuiApplication::clipboard()->setText(QStringLiteral("12345"));
    // "ABCDEFGH" has 8 characters, so only 2 of the 5 pasted ones fit at position 4, giving
    // "ABCD12EFGH" with the caret at 6.
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), "ABCD12EFGH") << "the paste takes what fits, the end stays";
    EXPECT_EQ(memo->textCursor().position(), 6);
    for (const int key : {int(Qt::Key_Z), int(Qt::Key_Return)}) {
        QTest::keyClick(memo, Qt::Key(key));
        EXPECT_EQ(memo->toPlainText(), "ABCD12EFGH") << "a full memo takes no more";
    }
    cursor.setPosition(0);
    cursor.setPosition(2, QTextCursor::KeepAnchor);
    memo->setTextCursor(cursor);
    QKeyEvent accent(QEvent::KeyPress, Qt::Key_Eacute, Qt::NoModifier, QStringLiteral("é"));
    // The accented key replaces the 2-character selection "AB", leaving 9 characters.
    QApplication::sendEvent(memo, &accent);
    EXPECT_EQ(memo->toPlainText(), "éCD12EFGH") << "typing over a selection replaces it";
    QGuiApplication::clipboard()->setText(QStringLiteral("ÇÃO"));
    // Only 1 of "ÇÃO" fits into the last free place; each accented letter counts as one character.
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(memo->toPlainText(), "éÇCD12EFGH") << "characters are counted, not bytes";
    ds.Cancel();

    // Typing in the middle of a browsing record's memo: entering edit keeps the caret.
    EXPECT_EQ(memo->toPlainText(), "N1");
    cursor = memo->textCursor();
    cursor.setPosition(1);
    memo->setTextCursor(cursor);
    // The caret set at 1 survives entering edit, so "x" goes between "N" and "1".
    QTest::keyClicks(memo, QStringLiteral("x"));
    EXPECT_EQ(memo->toPlainText(), "Nx1");
    ds.Cancel();

    // An accent composed from a dead key arrives from the input method.
    EXPECT_EQ(memo->toPlainText(), "N1");
    memo->moveCursor(QTextCursor::End);
    // An input-method commit string with no key event also puts the record into edit.
    QInputMethodEvent composed;
    composed.setCommitString(QStringLiteral("ã"));
    QApplication::sendEvent(memo, &composed);
    EXPECT_EQ(ds.State(), dsEdit) << "a composed accent puts the record into edit like any typing";
    EXPECT_EQ(memo->toPlainText(), "N1ã");
    ds.Cancel();
}

// A field's character rules act on what is typed and pasted, never on a value it
// already holds: an integer takes no letters, and a text that holds a character its
// field does not allow (an older or imported value) is edited anywhere.
TEST_F(DBControlsTest, AnEditRefusesTheCharactersItsFieldDoesNotAllowAsTheyAreTypedOnly)
{
    // BeepCounter counts the beeps that refused characters make during the test.
    const BeepCounter bipes;
    auto *id = Bound<TExDBEdit>("Id");
    id->setFocus();
    id->end(false);
    // Id 1 with the caret at the end: "x" and "A" are refused and "5" is taken, giving "15" and
    // two beeps.
    QTest::keyClicks(id, "x5A");
    EXPECT_EQ(id->text(), "15") << "an integer's field takes digits and signs";
    EXPECT_EQ(bipes.Beeps(), 2) << "a beep for each character refused";
    ds.Cancel();

    ds.Edit();
    // "12A" is stored before any character rule exists, so the letter is an existing value.
    ds.FieldByName(QStringLiteral("Nome"))->SetValue(QStringLiteral("12A"));
    ds.Post();
    auto *nome = Bound<TExDBEdit>("Nome");
    // As a window's description gives them, once its data set has opened.
    ds.FieldByName(QStringLiteral("Nome"))->SetValidChars(QStringLiteral("0123456789"));
    nome->setFocus();
    ASSERT_EQ(nome->text(), "12A");
    nome->setCursorPosition(2);
    // Backspace at position 2 removes the "2" and is allowed even though a letter stays in the
    // text.
    QTest::keyClick(nome, Qt::Key_Backspace);
    EXPECT_EQ(nome->text(), "1A");
    // "3" is taken and "B" is refused with a beep, making 3 beeps in all.
    QTest::keyClicks(nome, "3B");
    EXPECT_EQ(nome->text(), "13A") << "an allowed character goes in, one not allowed does not";
    EXPECT_EQ(bipes.Beeps(), 3);
    QGuiApplication::clipboard()->setText(QStringLiteral("4x"));
    // The paste keeps "4", drops "x" and beeps once for the whole paste.
    QTest::keyClick(nome, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nome->text(), "134A");
    EXPECT_EQ(bipes.Beeps(), 4) << "a paste that lost a character";
    // Moving the focus away writes "134A" to the field, including the letter the rule would refuse
    // if typed.
    id->setFocus();
    EXPECT_EQ(ds.FieldByName(QStringLiteral("Nome"))->AsString(), "134A");
}

namespace {

// The character a line edit shows first, at its left edge, once it has painted itself:
// its painting scrolls a long text to where its caret asks.
int FirstPaintedChar(QLineEdit *line)
{
    // grab forces a paint, which updates the line edit's scroll offset. The position 3 pixels
    // inside the left edge is the first visible character.
    line->grab();
    const QRect text = line->contentsRect();
    return line->cursorPositionAt(QPoint(text.left() + 3, text.center().y()));
}

} // namespace

// A control that shows a field's text in a line shows the beginning of a long value
// whenever the value arrives without the focus: bound to a data set already open, at a
// change of record, and when its data source gets the data set; and once the focus
// left it.
TEST_F(DBControlsTest, ALongValueArrivingWithoutTheFocusShowsItsBeginning)
{
    // The accented name is stored in the last record and is long enough to overflow each control's
    // line.
    const QString longo = QStringLiteral("MARIA DA CONCEIÇÃO ARAÚJO DE MAGALHÃES BRANDÃO GONÇALVES");
    ds.Last();
    ds.Edit();
    ds.FieldByName(QStringLiteral("Nome"))->SetValue(longo);
    ds.Post();
    const struct
    {
        const char *Controle;
        // Creates and binds a fresh control of the listed kind and returns the line edit that
        // shows its text.
        std::function<QLineEdit *()> Ligar;
    } controles[] = {
        {"TExDBEdit", [this] { return static_cast<QLineEdit *>(Bound<TExDBEdit>("Nome")); }},
        {"TExDBComboEdit", [this] { return static_cast<QLineEdit *>(Bound<TExDBComboEdit>("Nome")->Editor()); }},
        {"TExDBComboBox", [this] { return Bound<TExDBComboBox>("Nome")->lineEdit(); }},
    };
    auto *outro = new QLineEdit(&form);
    outro->show();
    for (const auto &c : controles) {
        SCOPED_TRACE(c.Controle);
        ds.Last();
        QLineEdit *linha = c.Ligar();
        ASSERT_EQ(linha->text(), longo);
        ASSERT_FALSE(linha->hasFocus());
        // Only a text wider than the line makes the scroll position matter.
        ASSERT_LT(linha->width(), linha->fontMetrics().horizontalAdvance(longo)) << "longer than the line";
        EXPECT_EQ(FirstPaintedChar(linha), 0) << "bound to the open data set";
        ds.First();
        ds.Last();
        EXPECT_EQ(FirstPaintedChar(linha), 0) << "at a change of record";
        // Detaching the data set and attaching it again delivers the value once more without the
        // focus.
        source.SetDataSet(nullptr);
        source.SetDataSet(&ds);
        EXPECT_EQ(FirstPaintedChar(linha), 0) << "when the data source gets the data set";
        linha->setFocus();
        // Moving the caret to the end while focused must scroll away from the start; otherwise the
        // last check would prove nothing.
        linha->end(false);
        ASSERT_GT(FirstPaintedChar(linha), 0) << "its end, with the focus";
        outro->setFocus();
        EXPECT_EQ(FirstPaintedChar(linha), 0) << "once the focus left it";
    }
}
