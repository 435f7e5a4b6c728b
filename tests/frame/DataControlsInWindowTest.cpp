// The kit's data-aware controls inside a dialog window: Esc undoes the control's
// own change first; only an Esc the control leaves reaches the window.
#include "DbField.h"
#include "ExDB.h"
#include "ExDBClient.h"
#include "ExDBComboBox.h"
#include "ExDBEdit.h"
#include "ExDBMemo.h"
#include "MessageBoxRecorder.h"
#include "uFormBaseDlg.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QTest>
#include <gtest/gtest.h>

namespace {

// A record (Nome, Cidade, Obs) on a dialog window with an edit, a combo box and a
// memo bound to it; the data set belongs to the window, as an edit window's do.
class DataControlsInWindow : public ::testing::Test
{
protected:
    // The record is appended and posted before the controls are bound, so each control starts by
    // showing the stored values and the data set is not in edit state.
    void SetUp() override
    {
        form = new TFormBaseOkCancelDlg;
        form->setWindowTitle("Cliente");
        // Owned by the form, as the class comment describes, so deleting the form also disposes of
        // them.
        ds = new TExClientDataSet(form);
        ds->FieldDefs().Add("Nome", TExFieldType::ftString, 40);
        ds->FieldDefs().Add("Cidade", TExFieldType::ftString, 40);
        ds->FieldDefs().Add("Obs", TExFieldType::ftString, 200);
        ds->Open();
        ds->Append();
        ds->FieldByName("Nome")->SetValue(QStringLiteral("ANA"));
        ds->FieldByName("Cidade")->SetValue(QStringLiteral("RECIFE"));
        ds->FieldByName("Obs")->SetValue(QStringLiteral("CLIENTE ANTIGA"));
        ds->Post();
        source = new TExDataSource(form);
        source->SetDataSet(ds);

        edit = new TExDBEdit(form->Cliente());
        edit->SetDataSource(source);
        edit->SetDataField("Nome");
        edit->setGeometry(100, 10, 200, 24);
        combo = new TExDBComboBox(form->Cliente());
        combo->AddItems({"RECIFE", "OLINDA"}, true);
        combo->SetDataSource(source);
        combo->SetDataField("Cidade");
        combo->setGeometry(100, 44, 200, 24);
        memo = new TExDBMemo(form->Cliente());
        memo->SetDataSource(source);
        memo->SetDataField("Obs");
        memo->setGeometry(100, 78, 200, 60);
        // The window is shown and made active, and the test waits for it, because key clicks go to
        // the focused widget of the active window.
        form->FixarTamanhoCliente(320, 150);
        form->show();
        QApplication::setActiveWindow(form);
        ASSERT_TRUE(QTest::qWaitForWindowActive(form));
    }
    // form is a QPointer and becomes null if the window's Cancel already deleted it, so this
    // delete then does nothing.
    void TearDown() override { delete form.data(); }

    QPointer<TFormBaseOkCancelDlg> form;
    TExClientDataSet *ds = nullptr;
    TExDataSource *source = nullptr;
    TExDBEdit *edit = nullptr;
    TExDBComboBox *combo = nullptr;
    TExDBMemo *memo = nullptr;
    // Records every message box that is asked for, with mrNo given as its answer, so the save
    // question can be checked without a dialog blocking the test.
    MessageBoxRecorder boxes{mrNo};
};

} // namespace

TEST_F(DataControlsInWindow, EscUndoesTheControlsChangeAndKeepsTheWindowOpen)
{
    const struct
    {
        const char *Name;
        QWidget *Focus;
        // Focus takes the focus, while Keys receives the keystrokes: for the combo box that is its
        // line edit.
        QWidget *Keys;
        std::function<QString()> Shown;
        const char *Stored;
    } cases[] = {
        {"edit", edit, edit, [&] { return edit->text(); }, "ANA"},
        {"combo box", combo, combo->lineEdit(), [&] { return combo->currentText(); }, "RECIFE"},
        {"memo", memo, memo, [&] { return memo->toPlainText(); }, "CLIENTE ANTIGA"},
    };
    for (const auto &c : cases) {
        c.Focus->setFocus();
        // End followed by XYZ appends to the shown value, which puts the data set into edit state.
        QTest::keyClick(c.Keys, Qt::Key_End);
        QTest::keyClicks(c.Keys, "XYZ");
        ASSERT_EQ(ds->State(), dsEdit) << c.Name;
        QTest::keyClick(c.Keys, Qt::Key_Escape);
        EXPECT_TRUE(form && form->isVisible()) << c.Name << ": Esc with a change is the control's";
        EXPECT_EQ(c.Shown(), c.Stored) << c.Name << ": the field's value shows again";
        EXPECT_TRUE(boxes.Requests().isEmpty()) << c.Name << ": no save question";
        // Cancel returns the record to its posted values before the next case.
        ds->Cancel();
    }
}

TEST_F(DataControlsInWindow, AnEscTheControlLeavesReachesTheWindowWithItsSaveQuestion)
{
    // A change written to the record, then an undone one in another control.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, "BEATRIZ");
    // Moving focus off the edit writes BEATRIZ into the field before the memo is used, as the
    // assert checks.
    memo->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(ds->FieldByName("Nome")->AsString(), "BEATRIZ");
    QTest::keyClicks(memo, "!");
    // This first Esc undoes only the memo's "!".
    QTest::keyClick(memo, Qt::Key_Escape);
    ASSERT_TRUE(form && form->isVisible());
    EXPECT_EQ(ds->FieldByName("Nome")->AsString(), "BEATRIZ") << "the memo's Esc keeps the other changes";

    // The memo now has nothing to undo, so this Esc reaches the window, which asks the save
    // question and takes the recorded No.
    QTest::keyClick(memo, Qt::Key_Escape);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, "Deseja salvar as alterações?");
    // The window may already have been deleted, hence the isNull check before isVisible.
    EXPECT_TRUE(form.isNull() || !form->isVisible()) << "nothing left to undo: the window's Cancel";
}
