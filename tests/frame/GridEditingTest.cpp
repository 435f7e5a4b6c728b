// The grid inside a dialog window, driven by keys and clicks as a user drives an
// order's items: nothing typed or looked up may be lost, a refused text keeps its
// row and cell, and a refused text never lets the row be posted without it.
#include "DbField.h"
#include "ExDB.h"
#include "ExDBClient.h"
#include "ExDBGrid.h"
#include "ExDBGridModel.h"
#include "MessageBoxRecorder.h"
#include "uFormBaseDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>
#include <QToolButton>

namespace {

// An items grid (Id, Data, an 80-character Texto and a Produto looked up through
// the column's button) on a dialog window, shown and active.
class GridEditing : public ::testing::Test
{
protected:
    // Exercises TExDBGrid editing inside a TFormBaseOkCancelDlg: SetUp builds a client data set of
    // three posted rows with four fields, binds it through a TExDataSource, places the grid and a
    // second line edit on the dialog's client area, then shows and activates the window. Helpers
    // move the current cell, open its editor with F2, reach the QLineEdit inside it (alone or
    // beside the ellipsis button), retype and press Enter. Each test drives keys and mouse clicks,
    // then checks the data set's state and record number, the open editor and focus, and the boxes
    // counted by a MessageBoxRecorder; the lookup handler counts its calls and writes "LOOKUP"
    // into Produto.
    void SetUp() override
    {
        ds.FieldDefs().Add("Id", TExFieldType::ftInteger);
        ds.FieldDefs().Add("Data", TExFieldType::ftDate);
        ds.FieldDefs().Add("Texto", TExFieldType::ftString, 80);
        ds.FieldDefs().Add("Produto", TExFieldType::ftString, 20);
        ds.Open();
        for (int i = 1; i <= 3; ++i) {
            ds.Append();
            ds.FieldByName("Id")->SetValue(i);
            ds.FieldByName("Data")->SetValue(QDate(2024, 1, i));
            ds.FieldByName("Texto")->SetValue(QString("T%1").arg(i));
            ds.FieldByName("Produto")->SetValue(QString("O%1").arg(i));
            ds.Post();
        }
        // Back on record 1, so grid row 0 is RecNo 1 and row 1 is RecNo 2.
        ds.First();
        source.SetDataSet(&ds);

        form = new TFormBaseOkCancelDlg;
        form->setWindowTitle("Itens");
        grid = new TExDBGrid(form->Cliente());
        grid->SetDataSource(&source);
        grid->setGeometry(10, 10, 580, 200);
        grid->SetColumnButtonStyle("Produto", cbsEllipsis);
        // The handler writes the field, not the editor; the tests check the open editor follows
        // the field.
        grid->OnEditButtonClick = [this](QObject *) {
            ++lookups;
            ds.FieldByName("Produto")->SetValue(QStringLiteral("LOOKUP"));
        };
        // A focus target outside the grid for leaving it.
        other = new QLineEdit(form->Cliente());
        other->setGeometry(10, 215, 200, 20);
        form->FixarTamanhoCliente(600, 240);
        form->show();
        QApplication::setActiveWindow(form);
        // Keys and focus only land reliably once the window is active.
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
        grid->setFocus();
    }
    // The QPointer is null if the window was already deleted, and deleting null does nothing.
    void TearDown() override { delete form.data(); }

    void GoTo(int row, const char *field)
    {
        grid->setCurrentIndex(grid->Model()->index(row, Column(field)));
    }
    int Column(const char *field) const { return grid->Columns().IndexOf(QString::fromLatin1(field)); }
    QPoint CellCentre(int row, const char *field) const
    {
        return grid->visualRect(grid->Model()->index(row, Column(field))).center();
    }
    // The open editor of the current cell, else nullptr.
    QWidget *Editor() const { return grid->indexWidget(grid->currentIndex()); }
    // The line of the open editor (plain or beside the ellipsis button).
    QLineEdit *Line() const
    {
        QWidget *editor = Editor();
        if (!editor)
            return nullptr;
        if (auto *line = qobject_cast<QLineEdit *>(editor))
            return line;
        // The ellipsis editor is a container; its first QLineEdit child is the text line.
        return editor->findChild<QLineEdit *>();
    }
    // F2 on the cell; the editor's line.
    QLineEdit *EditCell(int row, const char *field)
    {
        GoTo(row, field);
        QTest::keyClick(grid, Qt::Key_F2);
        return Line();
    }
    void Retype(QLineEdit *line, const QString &text)
    {
        line->selectAll();
        // The typed text replaces the selection, so the old cell text is gone.
        QTest::keyClicks(line, text);
    }
    // Enter in the editor: the delegate writes the text once the editor has had
    // the key.
    void Enter(QLineEdit *line)
    {
        QTest::keyClick(line, Qt::Key_Return);
        QApplication::processEvents();
    }
    // Reads the field of the current record, whatever row the grid shows.
    QString Text(const char *field) const { return ds.FieldByName(field)->AsString(); }

    TExClientDataSet ds;
    TExDataSource source;
    QPointer<TFormBaseOkCancelDlg> form;
    TExDBGrid *grid = nullptr;
    QLineEdit *other = nullptr;
    int lookups = 0;
    MessageBoxRecorder boxes;
};

} // namespace

TEST_F(GridEditing, ALookedUpValueReplacesTheTextOfTheOpenEditor)
{
    QLineEdit *line = EditCell(0, "Produto");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "O1");
    // Alt+Down calls the lookup as the ellipsis button does.
    QTest::keyClick(line, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(lookups, 1);
    EXPECT_EQ(line->text(), "LOOKUP") << "the editor shows the value the lookup set";
    Enter(line);
    EXPECT_EQ(Text("Produto"), "LOOKUP") << "Enter writes the looked-up value, not the old text";

    // The same through the ellipsis button, with the mouse, on another row.
    line = EditCell(1, "Produto");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->text(), "O2");
    auto *button = Editor()->findChild<QToolButton *>("EllipsisButton");
    ASSERT_NE(button, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(line->text(), "LOOKUP");
    Enter(line);
    EXPECT_EQ(Text("Produto"), "LOOKUP");
    // Row 1 is record 2, so the edit stayed on its row.
    EXPECT_EQ(ds.RecNo(), 2);
    EXPECT_TRUE(boxes.Requests().isEmpty());
}

TEST_F(GridEditing, ARefusedDateKeepsTheRowTheCellAndTheTextWhateverMovesAway)
{
    QLineEdit *line = EditCell(0, "Data");
    ASSERT_NE(line, nullptr);
    Retype(line, "99/99/9999");
    const QModelIndex cell = grid->currentIndex();

    // A click on another row, an arrow key, a click on another cell of the row.
    const std::function<void()> moves[] = {
        [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(2, "Texto")); },
        [&] { QTest::keyClick(line, Qt::Key_Down); },
        [&] { QTest::keyClick(line, Qt::Key_Up); },
        [&] { QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(0, "Texto")); },
        [&] { QTest::keyClick(line, Qt::Key_Tab); },
    };
    int expectedBoxes = 0;
    for (const auto &move : moves) {
        move();
        // Every attempt shows one more error box, not one for the whole sequence.
        ++expectedBoxes;
        ASSERT_EQ(boxes.Requests().size(), expectedBoxes) << "one message for each attempt";
        EXPECT_EQ(boxes.Requests().last().DlgType, mtError);
        EXPECT_EQ(ds.State(), dsEdit) << "the row was not posted without its date";
        EXPECT_EQ(ds.RecNo(), 1);
        EXPECT_EQ(grid->currentIndex(), cell);
        ASSERT_EQ(Line(), line) << "the editor stays open on its cell";
        EXPECT_EQ(line->text(), "99/99/9999");
        EXPECT_EQ(QApplication::focusWidget(), line);
    }

    Retype(line, "01/02/2024");
    Enter(line);
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 2, 1)) << "the correction is written";
    // With a valid date the click posts record 1 and moves to record 3.
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(2, "Texto"));
    EXPECT_EQ(ds.State(), dsBrowse);
    EXPECT_EQ(ds.RecNo(), 3);
    ds.First();
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 2, 1));
    // The valid date brings no new box.
    EXPECT_EQ(boxes.Requests().size(), expectedBoxes);
}

TEST_F(GridEditing, LeavingTheGridWritesTheCellAndARefusedTextTakesTheFocusBack)
{
    QLineEdit *line = EditCell(0, "Data");
    ASSERT_NE(line, nullptr);
    Retype(line, "32/01/2024");
    QTest::mouseClick(other, Qt::LeftButton);
    QApplication::processEvents(); // the error shows once the focus has moved
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(QApplication::focusWidget(), line);
    EXPECT_EQ(line->text(), "32/01/2024");
    EXPECT_EQ(ds.State(), dsEdit);

    // A valid date lets the focus leave: the cell is written and the editor closed.
    Retype(line, "31/01/2024");
    QTest::mouseClick(other, Qt::LeftButton);
    QApplication::processEvents();
    EXPECT_EQ(QApplication::focusWidget(), other);
    EXPECT_EQ(Editor(), nullptr);
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 1, 31));
    EXPECT_EQ(boxes.Requests().size(), 1);
}

TEST_F(GridEditing, SaveRecordWithARefusedTextShowsTheErrorAndPostsNothing)
{
    QLineEdit *line = EditCell(1, "Data");
    ASSERT_NE(line, nullptr);
    // 31 February is refused; the field keeps record 2's date of 2 January.
    Retype(line, "31/02/2024");
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(ds.State(), dsEdit) << "the refused text stops \"Salvar registro\"";
    EXPECT_EQ(Line(), line);
    EXPECT_EQ(line->text(), "31/02/2024");
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 1, 2));

    // 2024 is a leap year, so 29 February is accepted and Ctrl+S posts.
    Retype(line, "29/02/2024");
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ds.State(), dsBrowse) << "the open editor's text is written, then the row posted";
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 2, 29));
    EXPECT_EQ(Editor(), nullptr) << "the posted row leaves no editor that would take text for nothing";
    EXPECT_EQ(boxes.Requests().size(), 1);
}

TEST_F(GridEditing, ATextCellTakesExactlyItsColumnsLengthInCharacters)
{
    // 80 non-ASCII characters: the limit is counted in characters, not bytes.
    const QString eighty = QString("ÁÇÊ-").repeated(20);
    QLineEdit *line = EditCell(0, "Texto");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->maxLength(), 80);
    // The three extra characters are dropped as typed.
    Retype(line, eighty + "XYZ");
    EXPECT_EQ(line->text(), eighty);
    Enter(line);
    EXPECT_EQ(Text("Texto"), eighty);
}

// The order of a user's events on one row: type, look up, refuse, move, correct,
// save, Esc. At the end the data set holds what was last typed or chosen.
TEST_F(GridEditing, TypeLookUpRefuseMoveCorrectSaveAndEscKeepWhatTheUserLastEntered)
{
    const QString eighty = QString("PEDIDO DE AÇÚCAR ").repeated(5).left(80);
    QLineEdit *line = EditCell(1, "Texto");
    ASSERT_NE(line, nullptr);
    // The excess is dropped; Tab then writes the 80 characters and moves to Produto.
    Retype(line, eighty + "EXCESSO");
    QTest::keyClick(line, Qt::Key_Tab);
    ASSERT_EQ(grid->currentIndex().column(), Column("Produto"));

    QTest::keyClick(grid, Qt::Key_F2);
    line = Line();
    ASSERT_NE(line, nullptr);
    // Typed text the lookup then replaces; Backtab writes "LOOKUP".
    Retype(line, "DIGITADO");
    QTest::keyClick(line, Qt::Key_Down, Qt::AltModifier);
    EXPECT_EQ(line->text(), "LOOKUP");
    QTest::keyClick(line, Qt::Key_Backtab);
    ASSERT_EQ(grid->currentIndex().column(), Column("Texto"));
    GoTo(1, "Data");

    QTest::keyClick(grid, Qt::Key_F2);
    line = Line();
    ASSERT_NE(line, nullptr);
    // An invalid date refused twice, by Down and by a click on row 0, leaving record 2 current.
    Retype(line, "99/99/9999");
    QTest::keyClick(line, Qt::Key_Down);
    QTest::mouseClick(grid->viewport(), Qt::LeftButton, {}, CellCentre(0, "Id"));
    EXPECT_EQ(boxes.Requests().size(), 2);
    EXPECT_EQ(ds.RecNo(), 2);

    Retype(line, "15/03/2024");
    // The corrected date is written and the row posted.
    QTest::keyClick(line, Qt::Key_S, Qt::ControlModifier);
    EXPECT_EQ(ds.State(), dsBrowse);
    // With nothing left to undo, Esc closes the window, which may delete it.
    QTest::keyClick(grid, Qt::Key_Escape);
    EXPECT_TRUE(form.isNull() || !form->isVisible()) << "Esc with nothing to undo reaches the window";

    // Record 2 holds the last text, lookup and date; record 1 is unchanged and no row was added.
    ds.SetRecNo(2);
    EXPECT_EQ(Text("Texto"), eighty);
    EXPECT_EQ(Text("Produto"), "LOOKUP");
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 3, 15));
    ds.SetRecNo(1);
    EXPECT_EQ(Text("Texto"), "T1");
    EXPECT_EQ(Text("Produto"), "O1");
    EXPECT_EQ(ds.FieldByName("Data")->AsDate(), QDate(2024, 1, 1));
    EXPECT_EQ(ds.RecordCount(), 3);
    EXPECT_EQ(boxes.Requests().size(), 2);
}
