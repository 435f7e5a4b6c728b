/*
 * Tests drive a TExDBGrid over a TExClientDataSet with simulated keys, mouse clicks and resizes.
 * They then check the data set's state, record number and field values, the view's current index
 * and in-place editor, the clipboard, recorded message boxes and saved column widths. Most tests
 * share GridFixture, whose SetUp posts three records and shows the focused grid, so each test
 * starts in browse state on the first row. The GridColumns tests build their own data sets to
 * check how column widths give way when the grid is narrower than its columns. Several steps call
 * processEvents because editors open and commit only after the view's own event handling.
 */
#include "DbField.h"
#include "ErrorOf.h"
#include "ExDB.h"
#include "ExDBClient.h"
#include "ExDBGrid.h"
#include "ExCurrency.h"
#include "ExDBGridDelegate.h"
#include "ExDBGridModel.h"
#include "ExException.h"
#include "ExGuard.h"
#include "ExIniFile.h"
#include "GridColumnsInView.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"
#include "WindowSystemKeys.h"

#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QHeaderView>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A data set of orders: Id, Pago ("S"/"N"), Data (a date), Obs; a grid over it,
// shown.
class GridFixture : public ::testing::Test
{
protected:
    // Fields are defined before Open and rows are appended after it, each one posted, so the data
    // set ends in browse state with three records.
    void SetUp() override
    {
        ds.FieldDefs().Add("Id", TExFieldType::ftInteger);
        ds.FieldDefs().Add("Pago", TExFieldType::ftString, 4);
        ds.FieldDefs().Add("Data", TExFieldType::ftDate);
        ds.FieldDefs().Add("Obs", TExFieldType::ftString, 80);
        ds.Open();
        // The third row stores a lower-case value, which the check-box test uses to show that
        // matching against the boolean texts ignores case.
        const char *paid[] = {"S", "N", "s"};
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            ds.FieldByName("Id")->SetValue(i);
            ds.FieldByName("Pago")->SetValue(QString::fromLatin1(paid[i - 1]));
            ds.FieldByName("Obs")->SetValue(QString("O%1").arg(i));
            ds.Post();
        }
        // Appending leaves the cursor on the last record, and First brings it back so every test
        // starts on row 0.
        ds.First();
        source.SetDataSet(&ds);
        grid.resize(500, 300);
        grid.SetDataSource(&source);
        // Makes Pago a check-box column whose ticked text is S and unticked text is N, as the
        // check-box tests rely on.
        grid.SetBooleanFields({"Pago=S,N"});
        grid.show();
        // Making the grid the active window with focus lets QTest key clicks reach it and lets an
        // opened editor take focus.
        QApplication::setActiveWindow(&grid);
        grid.setFocus();
    }

    // Resolves the field name to its column through the grid's column list, then makes that cell
    // current, which also moves the data set's cursor to the row.
    void GoTo(int row, const char *field)
    {
        grid.setCurrentIndex(grid.Model()->index(row, grid.Columns().IndexOf(QString::fromLatin1(field))));
    }
    // Centre of the cell in viewport coordinates, the frame used by mouse events sent to
    // grid.viewport().
    QPoint CellCentre(int row, const char *field)
    {
        return grid.visualRect(grid.Model()->index(row, grid.Columns().IndexOf(QString::fromLatin1(field)))).center();
    }
    // The widget placed on the current cell, or null when no in-place editor is open; tests use it
    // to tell whether editing started.
    QWidget *Editor() { return grid.indexWidget(grid.currentIndex()); }

    // Members are destroyed in reverse order, so the grid goes first, then the source, then the
    // data set, each before what it points to.
    TExClientDataSet ds;
    TExDataSource source;
    TExDBGrid grid;
};

} // namespace

TEST_F(GridFixture, CurrentRowFollowsTheDataSetBothWays)
{
    EXPECT_EQ(grid.currentIndex().row(), 0);
    // Only the data set's cursor moves here; the view must follow without any call on the view.
    ds.Last();
    EXPECT_EQ(grid.currentIndex().row(), 2) << "the data set's scroll moves the view";
    GoTo(1, "Obs");
    // RecNo counts from 1 while view rows count from 0, so row 1 is record 2.
    EXPECT_EQ(ds.RecNo(), 2) << "the view's current row moves the data set";
    EXPECT_EQ(grid.SelectedField(), ds.FieldByName("Obs"));
}

TEST_F(GridFixture, CheckBoxTogglesBetweenTheTextsWhateverTheCaseStored)
{
    GoTo(0, "Pago");
    // Space on a check-box cell writes the other text through the data set, which puts the record
    // in edit state.
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(ds.FieldByName("Pago")->AsString(), "N");
    EXPECT_EQ(ds.State(), dsEdit);
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(ds.FieldByName("Pago")->AsString(), "S");
    // Post returns the record to browse before the test moves to row 2.
    ds.Post();

    GoTo(2, "Pago");
    // CheckBoxRect maps the cell's rectangle to the check box inside it, and the click goes to
    // that box's centre.
    const QPoint box = grid.CheckBoxRect(grid.visualRect(grid.currentIndex())).center();
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(ds.FieldByName("Pago")->AsString(), "N") << "a stored \"s\" shows ticked and a click unticks it";
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, box);
    EXPECT_EQ(ds.FieldByName("Pago")->AsString(), "S");
    EXPECT_EQ(Editor(), nullptr) << "no in-place editor opens on a check-box column";
}

TEST_F(GridFixture, CheckBoxDoesNothingOnAReadOnlyGrid)
{
    // With the grid read-only, Space must neither change the value nor start editing, so the state
    // stays browse.
    grid.SetReadOnly(true);
    GoTo(0, "Pago");
    QTest::keyClick(&grid, Qt::Key_Space);
    EXPECT_EQ(ds.FieldByName("Pago")->AsString(), "S");
    EXPECT_EQ(ds.State(), dsBrowse);
}

TEST_F(GridFixture, EnterAppendsARecordWithAppendOnKeyReturn)
{
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(ds.State(), dsBrowse) << "off by default";
    // options is a local copy, so the change takes effect only once it is passed back through
    // SetExOptions.
    TExDBGridOptions options = grid.ExOptions();
    options.Include(dgAppendOnKeyReturn);
    grid.SetExOptions(options);
    QTest::keyClick(&grid, Qt::Key_Return);
    EXPECT_EQ(ds.State(), dsInsert);
    // The appended row gets index 3, after the three rows from SetUp.
    EXPECT_EQ(grid.currentIndex().row(), 3) << "the view shows the appended row as current";
}

TEST_F(GridFixture, SpaceInADateCellEntersTodayAndEnterWritesIt)
{
    // FixedClock pins the current date to 29 February 2024, so the date Space enters is known.
    FixedClock clock(QDateTime(QDate(2024, 2, 29), QTime(10, 0)));
    GoTo(1, "Data");
    QTest::keyClick(&grid, Qt::Key_Space);
    ASSERT_NE(Editor(), nullptr);
    auto *line = qobject_cast<QLineEdit *>(Editor());
    ASSERT_NE(line, nullptr);
    // dd/MM/yyyy gives ten characters, and a cursor at 10 with nothing selected means further
    // typing goes after the date instead of replacing it.
    EXPECT_EQ(line->text(), "29/02/2024");
    EXPECT_EQ(line->cursorPosition(), 10);
    EXPECT_FALSE(line->hasSelectedText());
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents(); // the editor commits after its own key
                                   // handling
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 2, 29));
}

TEST_F(GridFixture, AltDownPressesTheEllipsisOnlyOnItsColumn)
{
    int clicks = 0;
    grid.OnEditButtonClick = [&](QObject *) { ++clicks; };
    // The column is named in lower case while the field is Obs, and the click count below shows
    // the lookup ignores case.
    grid.SetColumnButtonStyle("obs", cbsEllipsis);
    GoTo(0, "Id");
    // Alt+Down on a column without an ellipsis button must not call OnEditButtonClick.
    QTest::keyClick(&grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 0);
    GoTo(0, "Obs");
    QTest::keyClick(&grid, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(ds.RecNo(), 1) << "the key was consumed, the row stays";
}

TEST_F(GridFixture, KeyPressChangesTheCharactersTypedIntoTheCellEditor)
{
    // OnKeyPress may rewrite each typed character through its reference argument; this handler
    // upper-cases only when the selected field is Obs.
    grid.OnKeyPress = [&](QObject *, QString &key) {
        if (grid.SelectedField() == ds.FieldByName("Obs"))
            key = key.toUpper();
    };
    GoTo(0, "Obs");
    QTest::keyClick(&grid, 'a');  // opens the editor and goes on to it
    // After the first key the editor has focus, so later keys go to QApplication::focusWidget
    // rather than to the grid.
    QTest::keyClicks(QApplication::focusWidget(), "b-");
    // A non-ASCII key with its own text shows that the handler upper-cases it too, giving Ç.
    QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key_Ccedilla, QStringLiteral("ç"), {});
    auto *line = qobject_cast<QLineEdit *>(Editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), QStringLiteral("AB-Ç"));
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    // Return writes the editor's text, upper-cased as typed, into the field.
    EXPECT_EQ(ds.FieldByName("Obs")->AsString(), QStringLiteral("AB-Ç"));

    GoTo(1, "Obs");
    grid.SetColumnButtonStyle("Obs", cbsEllipsis);  // a compound editor: its line gets the key
    QTest::keyClick(&grid, 'x');
    // After the first key the compound editor's line has focus, so y goes there and is upper-cased
    // as well.
    QTest::keyClick(QApplication::focusWidget(), 'y');
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(Editor()->findChild<QLineEdit *>()->text(), "XY");
    GoTo(1, "Id");
    // On Id the handler leaves the key untouched, and the key still opens the editor and reaches
    // it.
    QTest::keyClicks(&grid, "7");
    line = qobject_cast<QLineEdit *>(Editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "7") << "another column keeps what is typed";
}

TEST_F(GridFixture, AlwaysShowEditorOpensTheEditorOfACellThatBecomesCurrentWhileTheRowIsEdited)
{
    // ChangeOption sets a single option directly, without the copy-and-set step used with
    // ExOptions.
    grid.ChangeOption(dgAlwaysShowEditor, true);
    GoTo(0, "Id");
    QApplication::processEvents();
    EXPECT_EQ(Editor(), nullptr) << "a row not being edited";
    // Putting the record in edit and then moving to another cell of the same row is what makes the
    // editor open by itself.
    ds.Edit();
    GoTo(0, "Obs");
    QApplication::processEvents();  // once the view has finished the move
    auto *line = qobject_cast<QLineEdit *>(Editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "O1");
    // Escape closes the editor and Cancel ends the edit, so the second half starts again from
    // browse.
    QTest::keyClick(line, Qt::Key_Escape);
    ds.Cancel();
    grid.ChangeOption(dgAlwaysShowEditor, false);
    // The row is in edit again but the option is off, so moving to Data must not open an editor.
    ds.Edit();
    GoTo(0, "Data");
    QApplication::processEvents();
    EXPECT_EQ(Editor(), nullptr) << "off";
    ds.Cancel();
}

TEST_F(GridFixture, APickListEditorStartsOnTheFieldsTextAndWhatIsTypedReplacesIt)
{
    // ecUpperCase shows the pick-list items in upper case, as the check on itemText(0) confirms.
    grid.SetColumnPickList("Obs", {"primeiro", "segundo"}, ecUpperCase);
    GoTo(1, "Obs");
    QTest::keyClick(&grid, Qt::Key_F2);
    auto *combo = qobject_cast<QComboBox *>(Editor());
    ASSERT_NE(combo, nullptr);
    EXPECT_EQ(combo->itemText(0), "PRIMEIRO");
    EXPECT_EQ(combo->currentText(), "O2") << "the field's text, not the first item";
    // The typed letters are matched against the items, so SEG completes to SEGUNDO.
    QTest::keyClicks(combo, "SEG");
    EXPECT_EQ(combo->currentText(), "SEGUNDO") << "completed from the list";
}

TEST_F(GridFixture, RightClickMakesTheClickedCellCurrent)
{
    // The right click goes to the centre of row 2's Obs cell, which must become current in both
    // the view and the data set.
    QTest::mouseClick(grid.viewport(), Qt::RightButton, {}, CellCentre(2, "Obs"));
    EXPECT_EQ(ds.RecNo(), 3);
    EXPECT_EQ(grid.SelectedField(), ds.FieldByName("Obs"));
    // PopupMenu may return null; when a menu opened on the click it is closed here.
    if (QMenu *menu = grid.PopupMenu())
        menu->close();
}

TEST_F(GridFixture, AFailedPostKeepsTheRowInEditWithTheTypedText)
{
    // Every post throws, so any attempt to leave the edited row fails.
    ds.BeforePost = [](TDataSet *) { throw Exception("recusado"); };
    // MessageBoxRecorder captures the boxes the grid shows, so the test can read their text
    // without a dialog blocking.
    MessageBoxRecorder boxes;
    GoTo(0, "Obs");
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    auto *line = qobject_cast<QLineEdit *>(Editor());
    // Selecting all makes the typed text replace O1 instead of joining it.
    line->selectAll();
    QTest::keyClicks(line, "NOVO");
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    // Return writes NOVO into the field, and the record stays in edit until the row is left.
    EXPECT_EQ(ds.FieldByName("Obs")->AsString(), "NOVO");

    GoTo(1, "Obs"); // leaving the row posts, which is refused
    ASSERT_EQ(boxes.Requests().size(), 1);
    // The box shows the exception's message with a full stop added.
    EXPECT_EQ(boxes.Requests()[0].Text, "recusado.");
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.RecNo(), 1);
    // The view's current row goes back to row 0 to match the data set, which could not leave it.
    EXPECT_EQ(grid.currentIndex().row(), 0);
    EXPECT_EQ(ds.FieldByName("Obs")->AsString(), "NOVO");
    // Column 3 is Obs, and the model still shows the text that was not posted.
    EXPECT_EQ(grid.Model()->data(grid.Model()->index(0, 3)).toString(), "NOVO");

    EXPECT_EQ(ErrorOf([&] { grid.ExecuteGridCommand(dgCmdPost); }), "recusado") << "a direct call lets the error out";
    // After the failed direct post the typed value is still in the field.
    EXPECT_EQ(ds.FieldByName("Obs")->AsString(), "NOVO");
}

// A field whose handler lets events run while the typed text is written (it repaints, it
// asks the server): the keys typed meanwhile, as the window system hands them over, act
// only once the write has ended, in the order typed.
TEST_F(GridFixture, KeysTypedWhileACellIsWrittenActOnlyAfterTheWrite)
{
    TExDBGridOptions options = grid.ExOptions();
    options.Include(dgAppendOnKeyReturn);
    grid.SetExOptions(options);
    QStringList escritos;
    bool escrevendo = false;
    int teclasDurante = 0;
    // Teclas counts key presses that reach a widget while escrevendo is true, that is, while
    // OnSetText is waiting; the test requires the count to stay zero.
    struct Teclas : QObject
    {
        const bool &Escrevendo;
        int &Durante;
        Teclas(const bool &escrevendo, int &durante) : Escrevendo(escrevendo), Durante(durante) {}
        bool eventFilter(QObject *watched, QEvent *event) override
        {
            if (event->type() == QEvent::KeyPress && watched->isWidgetType() && Escrevendo)
                ++Durante;
            // Returning false lets every event go on, so the filter only observes.
            return false;
        }
    } teclas(escrevendo, teclasDurante);
    // Installed on the application, the filter sees events for every object before they get there.
    qApp->installEventFilter(&teclas);
    ds.FieldByName("Obs")->OnSetText = [&](TField *campo, const QString &texto) {
        escrevendo = true;
        // qWait runs the event loop for 50 ms, the window in which keys typed after the write
        // began could be delivered.
        QTest::qWait(50);
        escrevendo = false;
        escritos << texto;
        campo->SetAsString(texto);
    };
    GoTo(0, "Obs");
    // n1 goes into row 0's Obs, the newline is Enter, which writes the text and appends row 3, and
    // 7 is typed into the new row.
    TypeFromWindowSystem(grid.windowHandle(), QStringLiteral("n1\n7"));  // Enter appends a row
    // qWaitFor polls for up to 10 seconds until an editor is open on row 3.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Editor() && grid.currentIndex().row() == 3; }, 10000));
    // A further wait gives any late key time to reach a widget before the count is read.
    QTest::qWait(100);
    qApp->removeEventFilter(&teclas);
    EXPECT_EQ(teclasDurante, 0);
    // Exactly one write happened, with n1, so none of the later keys reached row 0's Obs.
    EXPECT_EQ(escritos, QStringList{QStringLiteral("n1")});
    EXPECT_EQ(grid.Model()->data(grid.Model()->index(0, 3)).toString(), "n1");
    EXPECT_EQ(ds.State(), dsInsert);
    ASSERT_NE(Editor(), nullptr);
    EXPECT_EQ(TExDBGridDelegate::EditorText(Editor()), "7") << "typed into the appended row";
    ds.Cancel();  // the row and its editor go
}

// A grid that is a window of its own, closed with a cell's editor open and text typed in
// it (the editor's key rules still reach for the grid's columns as it goes).
TEST_F(GridFixture, AGridDestroyedWithACellEditorOpenGoesWithoutTouchingItsModel)
{
    GoTo(0, "Obs");
    QTest::keyClick(&grid, Qt::Key_F2);
    ASSERT_NE(Editor(), nullptr);
    // Keys go to the editor's focus proxy when it has one, as a compound editor hands focus to its
    // line.
    QTest::keyClicks(Editor()->focusProxy() ? Editor()->focusProxy() : Editor(), "x");
    // A second grid on the same source, held by a unique_ptr so the test decides when it is
    // destroyed.
    auto other = std::make_unique<TExDBGrid>();
    other->resize(500, 300);
    other->SetDataSource(&source);
    other->show();
    QApplication::setActiveWindow(other.get());
    other->setFocus();
    other->setCurrentIndex(other->Model()->index(1, other->Columns().IndexOf(QStringLiteral("Obs"))));
    QTest::keyClick(other.get(), Qt::Key_F2);
    QWidget *editor = other->indexWidget(other->currentIndex());
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor->focusProxy() ? editor->focusProxy() : editor, "y");
    other.reset();  // visible, its editor open and focused
    // The shared data set still shows three rows through the first grid after the other grid is
    // gone.
    EXPECT_EQ(grid.Model()->rowCount(), 3);
}

TEST_F(GridFixture, RecordCountShowsTheCountAndKeepsTheCurrentRecord)
{
    // SetRecNo counts from 1, so record 2 is view row 1, as checked below.
    ds.SetRecNo(2);
    MessageBoxRecorder boxes;
    // The count command reports through a message box, and the cursor must end where it was.
    grid.ExecuteGridCommand(dgCmdRecordCount);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, "3 registro(s)");
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_EQ(grid.currentIndex().row(), 1);
}

TEST_F(GridFixture, CopyAllPutsTheTitlesAndRowsOnTheClipboard)
{
    // Column 2 (Data) is hidden, so the copy leaves it out.
    grid.SetColumnVisible(2, false);
    grid.SetColumnTitle(0, "Código");
    grid.ExecuteGridCommand(dgCmdCopyAll);
    // Titles come first, then rows, with cells separated by tabs and rows by CR LF and no trailing
    // break; the lower-case s is copied as stored.
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "Código\tPago\tObs\r\n1\tS\tO1\r\n2\tN\tO2\r\n3\ts\tO3");
}

TEST_F(GridFixture, ColumnWidthsAreSavedAndRestoredAndADefaultWidthRemovesItsKey)
{
    TestProgramDir dir;
    TExIniFile ini(dir.File("layout.ini"));
    // The default width is kept so Obs can be set back to it later.
    const int defaultObs = grid.Columns()[3].DefaultWidth;
    // Resizing through the header, as a drag does, must update the column list's width
    // (ColumnWidth) as well as the view's section (columnWidth).
    grid.horizontalHeader()->resizeSection(3, 222);
    EXPECT_EQ(grid.ColumnWidth(3), 222) << "a resize by the user reaches the column list";
    grid.SaveColumnWidths(ini, "Grade");
    EXPECT_EQ(ini.ReadInteger("Grade", "Obs", 0), 222);
    // Id kept its default width, so no key is written for it.
    EXPECT_FALSE(ini.ValueExists("Grade", "Id"));

    TExDBGrid other;
    other.SetDataSource(&source);
    // A new TExIniFile on the same file reads back what the first one saved.
    other.LoadColumnWidths(TExIniFile(dir.File("layout.ini")), "Grade");
    EXPECT_EQ(other.ColumnWidth(3), 222);
    // The loaded value reaches both the column list's width and the view's section width.
    EXPECT_EQ(other.columnWidth(3), 222);

    grid.SetColumnWidth(3, defaultObs);
    grid.SaveColumnWidths(ini, "Grade");
    // Saving a width equal to the default removes the key instead of writing it.
    EXPECT_FALSE(ini.ValueExists("Grade", "Obs"));
    other.LoadColumnWidths(TExIniFile(dir.File("layout.ini")), "Grade");
    // With the key gone, loading sets the column back to its default.
    EXPECT_EQ(other.ColumnWidth(3), defaultObs);
}

TEST_F(GridFixture, CommandMenuIsBuiltAgainOnlyWhenTheStateChanges)
{
    QMenu windowMenu;
    windowMenu.addAction("Própria");
    grid.SetPopupMenu(&windowMenu);
    // The grid's commands go after the window's own item, with a separator between them.
    grid.BuildCommandMenu(&windowMenu);
    // CommandMenuBuilds counts the rebuilds that actually happen; it is read after the first build
    // to compare against.
    const int builds = grid.CommandMenuBuilds();
    EXPECT_EQ(windowMenu.actions().first()->text(), "Própria") << "the window's items stay first";
    EXPECT_TRUE(windowMenu.actions()[1]->isSeparator());
    const int count = static_cast<int>(windowMenu.actions().size());
    // Building again and moving a row without a change of state must neither rebuild nor add
    // items.
    grid.BuildCommandMenu(&windowMenu);
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.CommandMenuBuilds(), builds);
    EXPECT_EQ(windowMenu.actions().size(), count);
    // In browse state the Post command is disabled.
    EXPECT_FALSE(grid.CommandAction(dgCmdPost)->isEnabled());

    // Edit changes the data set's state, so the next build rebuilds once and enables Post without
    // adding items.
    ds.Edit();
    grid.BuildCommandMenu(&windowMenu);
    EXPECT_EQ(grid.CommandMenuBuilds(), builds + 1);
    EXPECT_TRUE(grid.CommandAction(dgCmdPost)->isEnabled());
    EXPECT_EQ(windowMenu.actions().size(), count);
}

TEST_F(GridFixture, CommandShortcutsRunTheCommands)
{
    // Ctrl+Insert puts the data set in insert state, and Ctrl+Backspace then returns it to browse
    // with no record added.
    QTest::keyClick(&grid, Qt::Key_Insert, Qt::ControlModifier);
    EXPECT_EQ(ds.State(), dsInsert);
    QTest::keyClick(&grid, Qt::Key_Backspace, Qt::ControlModifier);
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecordCount(), 3);
}

TEST_F(GridFixture, ReadOnlyDataSetOffersOnlyRefreshAndTheCopies)
{
    ds.SetReadOnly(true);
    QMenu *menu = nullptr;
    // The menu is parented to the grid, so it is deleted with it.
    grid.BuildCommandMenu(menu = new QMenu(&grid));
    QStringList shown;
    for (QAction *a : menu->actions())
        shown << (a->isSeparator() ? QString("-") : a->text());
    // A read-only data set gets only the refresh, copy and count commands, in this order, with one
    // separator.
    EXPECT_EQ(shown,
        (QStringList{"Atualizar", "-", "Copiar a célula selecionada", "Copiar o registro selecionado",
            "Copiar a coluna selecionada", "Copiar todos os registros", "Contar registros"}));
}

TEST_F(GridFixture, StretchingFillsTheViewInProportion)
{
    TExDBGridOptions options = grid.ExOptions();
    options.Include(dgAutoColWidths);
    // Only Obs and Id stretch, and a free width of zero shows that the stretched columns fill the
    // view.
    grid.SetAutoColWidths({"Obs", "Id"});
    grid.SetExOptions(options);
    EXPECT_EQ(grid.GetFreeWidth(), 0);
    const int obs = grid.ColumnWidth(3), id = grid.ColumnWidth(0);
    grid.resize(grid.width() + 90, grid.height());
    EXPECT_EQ(grid.GetFreeWidth(), 0);
    // All 90 extra pixels go to the two stretched columns, shared between them.
    EXPECT_EQ(grid.ColumnWidth(0) - id + grid.ColumnWidth(3) - obs, 90);
}

// The columns at their default widths are wider than the grid: the notes give way
// until every column is in view; the code, the check box and the date keep theirs.
TEST_F(GridFixture, ColumnsWiderThanTheGridNarrowTheirTextUntilAllAreInView)
{
    const int obs = grid.Columns()[3].DefaultWidth;
    // The width the grid asks for to show every column at its own width, kept to compare after
    // resizing.
    const int required = grid.GetRequiredWidth();
    grid.resize(required - 150, grid.height());  // too narrow for its columns
    // ColumnsOutOfView lists columns that are not fully shown, so an empty list means all four
    // are.
    EXPECT_EQ(ColumnsOutOfView(grid), QStringList());
    for (int c = 0; c < 3; ++c)
        EXPECT_EQ(grid.columnWidth(c), grid.Columns()[c].DefaultWidth) << c;
    // columnWidth is the view's section, narrowed here, while ColumnWidth is the column's own
    // width.
    EXPECT_LT(grid.columnWidth(3), obs);
    EXPECT_EQ(grid.ColumnWidth(3), obs) << "the column's own width stays";
    EXPECT_EQ(grid.GetRequiredWidth(), required) << "a window sizing itself to the grid asks for the whole";

    // Rows that bring the vertical scroll bar take no column out of view.
    for (int i = 0; i < 30; ++i) {
        // Thirty more rows than fit in 300 pixels bring the vertical scroll bar, which takes width
        // from the view.
        ds.Append();
        ds.FieldByName("Id")->SetValue(10 + i);
        ds.Post();
    }
    QApplication::processEvents();
    ASSERT_TRUE(grid.verticalScrollBar()->isVisible());
    EXPECT_EQ(ColumnsOutOfView(grid), QStringList());

    // Wider, the notes grow back to their own width and no further.
    grid.resize(required + 100, grid.height());
    EXPECT_EQ(grid.columnWidth(3), obs);

    // A grid too narrow even for half the notes shows them whole, to scroll to.
    grid.resize(200, grid.height());
    EXPECT_EQ(grid.columnWidth(3), obs);
}

// Too narrow for the texts even at half their width: the descriptions go on narrowing,
// the widest first, while the code and the price keep their widths; the code keeps
// its width only because the grid is told it is one.
TEST(GridColumns, TextsNarrowFurtherWhenHalfTheirWidthIsNotEnoughButCodesShowWhole)
{
    TExClientDataSet ds;
    ds.FieldDefs().Add("Codigo", TExFieldType::ftString, 14);
    ds.FieldDefs().Add("Descricao", TExFieldType::ftString, 50);
    ds.FieldDefs().Add("Fabricante", TExFieldType::ftString, 25);
    ds.FieldDefs().Add("Preco", TExFieldType::ftBCD);
    ds.Open();
    // The display widths set the default column widths of the two texts and of the price.
    ds.FieldByName("Descricao")->SetDisplayWidth(50);
    ds.FieldByName("Fabricante")->SetDisplayWidth(25);
    ds.FieldByName("Preco")->SetDisplayFormat("#,##0.00");
    ds.FieldByName("Preco")->SetDisplayWidth(12);
    ds.Append();
    // A full-length code and a large price give both kept columns a value that must show whole.
    ds.FieldByName("Codigo")->SetValue(QStringLiteral("78912345678905"));
    ds.FieldByName("Descricao")->SetValue(QStringLiteral("PARAFUSO SEXTAVADO DE ACO INOX 10 MM"));
    ds.FieldByName("Fabricante")->SetValue(QStringLiteral("METALURGICA CATARINENSE"));
    // TryParse yields an optional value, dereferenced here.
    ds.FieldByName("Preco")->SetValue(*Currency::TryParse(u"9999999.99"));
    ds.Post();
    TExDataSource source;
    source.SetDataSet(&ds);
    TExDBGrid grid;
    grid.SetKeepWidthFields({"codigo"});  // without regard to case
    grid.SetDataSource(&source);
    grid.show();
    // largura gives a column's default width, found by field name.
    const auto largura = [&](const char *campo) { return grid.Columns()[grid.Columns().IndexOf(campo)].DefaultWidth; };
    // inteiras sums the widths that must stay whole, and textos the widths of the two texts that
    // may narrow.
    const int inteiras = largura("Codigo") + largura("Preco");
    const int textos = largura("Descricao") + largura("Fabricante");
    const QStringList inteiros{"Codigo", "Preco"};

    const struct
    {
        const char *caso;
        int colunas;  // the width the columns get
        // Whether every column is expected fully in view in this case.
        bool emVista;
    } casos[] = {
        {"a quarter of the texts", inteiras + textos / 4, true},
        {"a few characters of each text", inteiras + 80, true},
        {"not even that: as they are, to scroll to", inteiras + 40, false},
    };
    for (const auto &c : casos) {
        // GetChromeWidth is added so that the columns themselves get exactly colunas pixels.
        grid.resize(c.colunas + grid.GetChromeWidth(), 200);
        QApplication::processEvents();
        // Only entries containing out of view are counted.
        EXPECT_EQ(ColumnsOutOfView(grid).filter(QStringLiteral("out of view")).isEmpty(), c.emVista) << c.caso;
        // CellsCut lists the cells of the named columns whose text does not fit; none may be cut
        // in any case.
        EXPECT_EQ(CellsCut(grid, inteiros), QStringList()) << c.caso;
        EXPECT_EQ(grid.columnWidth(0), largura("Codigo")) << c.caso;
        EXPECT_EQ(grid.columnWidth(3), largura("Preco")) << c.caso;
        if (c.emVista) {
            // In view, each text is narrowed below half its width, further than the fixture test's
            // notes go.
            EXPECT_LT(grid.columnWidth(1), largura("Descricao") / 2) << c.caso;
            EXPECT_LT(grid.columnWidth(2), largura("Fabricante") / 2) << c.caso;
        } else {
            // Out of view, the description is back at its full width, to be scrolled to.
            EXPECT_EQ(grid.columnWidth(1), largura("Descricao")) << c.caso;
        }
    }

    // Not told, the code is a text like the others and gives way.
    grid.SetKeepWidthFields({});
    // The quarter-of-the-texts case again, now with no field kept.
    grid.resize(inteiras + textos / 4 + grid.GetChromeWidth(), 200);
    QApplication::processEvents();
    EXPECT_LT(grid.columnWidth(0), largura("Codigo"));
}

// A code that gives way last keeps its width while the texts' giving way brings every
// column into view; on a grid narrower still it gives way with them, so that the code
// typed and the price stay in view, whole.
TEST(GridColumns, ACodeThatGivesWayLastKeepsItsWidthUntilTheTextsAloneCannotMakeRoom)
{
    TExClientDataSet ds;
    ds.FieldDefs().Add("Codigo", TExFieldType::ftString, 14);
    ds.FieldDefs().Add("CodigoBarras", TExFieldType::ftString, 14);
    ds.FieldDefs().Add("Descricao", TExFieldType::ftString, 50);
    ds.FieldDefs().Add("Preco", TExFieldType::ftBCD);
    ds.Open();
    ds.FieldByName("Descricao")->SetDisplayWidth(50);
    ds.FieldByName("Preco")->SetDisplayFormat("#,##0.00");
    ds.FieldByName("Preco")->SetDisplayWidth(12);
    ds.Append();
    ds.FieldByName("Codigo")->SetValue(QStringLiteral("P-000000000001"));
    ds.FieldByName("CodigoBarras")->SetValue(QStringLiteral("78912345678905"));
    ds.FieldByName("Descricao")->SetValue(QStringLiteral("PARAFUSO SEXTAVADO DE ACO INOX 10 MM"));
    ds.FieldByName("Preco")->SetValue(*Currency::TryParse(u"9999999.99"));
    ds.Post();
    TExDataSource source;
    source.SetDataSet(&ds);
    TExDBGrid grid;
    // Both codes keep their width, but CodigoBarras is also listed to give way last, so it narrows
    // only when the texts cannot make room.
    grid.SetKeepWidthFields({"Codigo", "CodigoBarras"});
    grid.SetGiveWayLastFields({"codigobarras"});  // without regard to case
    grid.SetDataSource(&source);
    grid.show();
    const auto largura = [&](const char *campo) { return grid.Columns()[grid.Columns().IndexOf(campo)].DefaultWidth; };
    // The widths of the three columns expected whole in the first case.
    const int codigos = largura("Codigo") + largura("CodigoBarras") + largura("Preco");
    const struct
    {
        const char *caso;
        int colunas;  // the width the columns get
        bool barrasInteiro;
    } casos[] = {
        {"the description alone makes room", codigos + 80, true},
        {"the bar code too must give way", largura("Codigo") + largura("Preco") + 100, false},
    };
    for (const auto &c : casos) {
        grid.resize(c.colunas + grid.GetChromeWidth(), 200);
        QApplication::processEvents();
        EXPECT_EQ(ColumnsOutOfView(grid).filter(QStringLiteral("out of view")), QStringList()) << c.caso;
        EXPECT_EQ(CellsCut(grid, {"Codigo", "Preco"}), QStringList()) << c.caso;
        EXPECT_EQ(grid.columnWidth(0), largura("Codigo")) << c.caso;
        // The bar code's shown width equals its default only in the first case.
        EXPECT_EQ(grid.columnWidth(1) == largura("CodigoBarras"), c.barrasInteiro) << c.caso;
        EXPECT_LT(grid.columnWidth(2), largura("Descricao") / 2) << c.caso;
    }
}

TEST_F(GridFixture, AColumnTheUserResizesKeepsTheLayoutShownAndNarrowedWidthsAreNotSaved)
{
    TestProgramDir dir;
    TExIniFile ini(dir.File("layout.ini"));
    // Being 150 pixels short narrows Obs, as in the fixture test on wide columns.
    grid.resize(grid.GetRequiredWidth() - 150, grid.height());
    const int obs = grid.columnWidth(3);
    ASSERT_LT(obs, grid.Columns()[3].DefaultWidth);
    grid.SaveColumnWidths(ini, "Grade");
    EXPECT_FALSE(ini.ValueExists("Grade", "Obs")) << "narrowed to fit, not chosen";

    const QHeaderView *header = grid.horizontalHeader();
    // borda is the right edge of column 0 in the header's viewport; pressing one pixel to its left
    // grabs the resize handle.
    const int borda = header->sectionViewportPosition(0) + header->sectionSize(0);
    QTest::mousePress(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(borda - 1, 5));
    // Dragging 20 pixels to the right widens column 0 by 20 from its default.
    QTest::mouseMove(grid.horizontalHeader()->viewport(), QPoint(borda + 19, 5));
    QTest::mouseRelease(grid.horizontalHeader()->viewport(), Qt::LeftButton, {}, QPoint(borda + 19, 5));
    EXPECT_EQ(grid.ColumnWidth(0), grid.Columns()[0].DefaultWidth + 20);
    EXPECT_EQ(grid.columnWidth(3), obs) << "the other columns stay as they were shown";
    // The column list takes the narrowed width Obs was shown at.
    EXPECT_EQ(grid.ColumnWidth(3), obs);
}

// Codes, documents, dates and money are digits, wider than the font's average
// character: each column shows its widest formatted values whole.
TEST(GridColumns, EachColumnShowsItsWidestFormattedValueWhole)
{
    TExClientDataSet ds;
    ds.FieldDefs().Add("CodigoBarras", TExFieldType::ftString, 14);
    ds.FieldDefs().Add("Documento", TExFieldType::ftString, 18);
    ds.FieldDefs().Add("Data", TExFieldType::ftDate);
    ds.FieldDefs().Add("Total", TExFieldType::ftBCD);
    ds.FieldDefs().Add("Qtd", TExFieldType::ftBCD);
    ds.Open();
    ds.FieldByName("Total")->SetDisplayFormat("#,##0.00");
    ds.FieldByName("Total")->SetDisplayWidth(14);
    ds.FieldByName("Qtd")->SetDisplayFormat("#,##0.####");
    ds.FieldByName("Qtd")->SetDisplayWidth(8);
    ds.Append();
    // Each value fills its field or format to the maximum, so the widest digits and separators are
    // measured.
    ds.FieldByName("CodigoBarras")->SetValue(QStringLiteral("78901234567890"));
    ds.FieldByName("Documento")->SetValue(QStringLiteral("00.000.000/0000-00"));
    ds.FieldByName("Data")->SetValue(QDate(2028, 8, 28));
    ds.FieldByName("Total")->SetValue(*Currency::TryParse(u"999999999.99"));
    ds.FieldByName("Qtd")->SetValue(*Currency::TryParse(u"999.0009"));
    ds.Post();
    TExDataSource source;
    source.SetDataSet(&ds);
    TExDBGrid grid;
    // A wide grid means the columns are checked at their own widths, not at narrowed ones.
    grid.resize(1200, 200);
    grid.SetDataSource(&source);
    grid.show();
    const QFontMetrics fm = grid.fontMetrics();
    // The item view leaves a margin on each side of a cell's text.
    const int margens = 2 * (grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1);
    for (int c = 0; c < grid.Columns().Count(); ++c) {
        // The model's display text is the formatted value the column has to fit.
        const QString texto = grid.model()->index(0, c).data().toString();
        SCOPED_TRACE(texto.toStdString());
        EXPECT_GE(grid.columnWidth(c), fm.horizontalAdvance(texto) + margens);
    }
}

// A field's character rules act on what is typed and pasted into a cell, never on a
// value it already holds: a number takes no letters, and a text that holds a
// character its field does not allow (an older or imported value) is edited anywhere.
TEST_F(GridFixture, ACellRefusesTheCharactersItsFieldDoesNotAllowAsTheyAreTypedOnly)
{
    GoTo(0, "Id");
    QTest::keyClick(&grid, '4');  // opens the editor and goes on to it
    // x and A are refused, while 2 and the sign - go in, giving 42-.
    QTest::keyClicks(QApplication::focusWidget(), "x2A-");
    auto *line = qobject_cast<QLineEdit *>(Editor());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "42-") << "an integer's cell takes digits and signs";
    QApplication::clipboard()->setText(QStringLiteral("nº 7"));
    // setText followed by end puts the cursor after the 1, so the paste adds to it.
    line->setText(QStringLiteral("1"));
    line->end(false);
    // Pasting nº 7 keeps only the 7, so pasted text is filtered like typed text.
    QTest::keyClick(line, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(line->text(), "17") << "a paste keeps the digits";
    QTest::keyClick(line, Qt::Key_Escape);
    QTest::keyClick(&grid, Qt::Key_Escape);

    ds.Edit();
    // Obs gets 12A before any rule is set, a value the rule would later refuse.
    ds.FieldByName("Obs")->SetValue(QStringLiteral("12A"));
    ds.Post();
    // From here on only digits may be typed into Obs.
    ds.FieldByName("Obs")->SetValidChars(QStringLiteral("0123456789"));
    GoTo(0, "Obs");
    QTest::keyClick(&grid, Qt::Key_F2);
    line = qobject_cast<QLineEdit *>(Editor());
    ASSERT_NE(line, nullptr);
    ASSERT_EQ(line->text(), "12A");
    line->setCursorPosition(2);
    // With the cursor at 2, Backspace removes the 2, and the A that is not allowed stays editable.
    QTest::keyClick(line, Qt::Key_Backspace);
    EXPECT_EQ(line->text(), "1A");
    // 3 is a digit and goes in, while B is refused.
    QTest::keyClicks(line, "3B");
    EXPECT_EQ(line->text(), "13A") << "an allowed character goes in, one not allowed does not";
    QTest::keyClick(line, Qt::Key_Return);
    QApplication::processEvents();
    // Return writes the text with the A in it, since the rule acts only on typed characters.
    EXPECT_EQ(ds.FieldByName("Obs")->AsString(), "13A");
}

// Down on the last row of an editable grid appends a row, as the platform's data grid
// does; not on a new row nobody typed into, nor in a grid that cannot change its rows.
TEST_F(GridFixture, DownOnTheLastRowAppendsARowOnlyWhereRowsCanBeAdded)
{
    GoTo(2, "Obs");
    // Down on the last row appends a row and puts the data set in insert state.
    QTest::keyClick(&grid, Qt::Key_Down);
    ASSERT_EQ(ds.State(), dsInsert) << "a new row";
    EXPECT_EQ(grid.currentIndex().row(), 3);
    // Down on the new row nobody typed into must not append a second one.
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(grid.model()->rowCount(), 4) << "not a second one under the untouched row";
    // Escape cancels the untouched insert.
    QTest::keyClick(&grid, Qt::Key_Escape);
    ASSERT_EQ(ds.State(), dsBrowse);

    grid.SetReadOnly(true);
    // After SetReadOnly, Down on the last row must neither append nor change the state.
    GoTo(2, "Obs");
    QTest::keyClick(&grid, Qt::Key_Down);
    EXPECT_EQ(ds.State(), dsBrowse) << "a read-only grid, as a list's";
    EXPECT_EQ(ds.RecordCount(), 3);
}
