/*
 * Drives the real dialogs modally and checks what a user would see: layout positions, keys,
 * leave-time normalising, messages and the result returned. Each ModalAnswer hook receives the
 * dialog when it runs modally, acts on it, and returns the modal result. MessageBoxRecorder
 * records every box request and can queue the answers the boxes give. Today, the clock, the work
 * area and a scratch program folder are pinned through seam overrides for the length of each test.
 */
#include "DbField.h"
#include "ExCheckedDialog.h"
#include "ExDBClient.h"
#include "ExDataSetDlg.h"
#include "ExDateRangeDlg.h"
#include "ExDirDlg.h"
#include "ExEdit.h"
#include "ExEditDlg.h"
#include "ExFileDialog.h"
#include "ExMemoDlg.h"
#include "ExRadioDlg.h"
#include "FormFixture.h"
#include "MessageBoxRecorder.h"
#include "SampleDataSet.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"

#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

// The first done(mrOk) is refused: the form stays visible with "100,01" and exactly one box
// reports the maximum. The second done(mrOk) takes "12,346", which with two decimals becomes
// 12.35.
TEST(Dialogs, FloatDialogStaysOpenOnARefusedValueAndTakesACorrectedOne)
{
    TExFloatDlg dlg;
    dlg.SetCaption("Desconto");
    dlg.SetDecimals(2);
    dlg.SetCheckMax(true);
    dlg.SetMaxValue(100);
    MessageBoxRecorder boxes;
    bool stayedOpen = false;
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        dlg.Edit()->setText("100,01");
        form.done(mrOk);
        stayedOpen = form.isVisible() && dlg.Edit()->text() == "100,01";
        dlg.Edit()->setText("12,346");
        form.done(mrOk);
        return form.result();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_TRUE(stayedOpen);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, "Não é permitido valor maior que 100.");
    EXPECT_NEAR(static_cast<double>(dlg.Value()), 12.35, 1e-9);
}

// Cancel leaves the caller's value untouched.
TEST(Dialogs, EditDialogWithoutCaptionStartsTheEditAtTen)
{
    ModalAnswer answer([&](QDialog &form) {
        EXPECT_EQ(form.findChild<QLineEdit *>()->x(), 10);
        form.done(mrCancel);
        return form.result();
    });
    QString value = "antes";
    EXPECT_FALSE(TExEditDlg::ExecuteText("T", "", value));
    EXPECT_EQ(value, "antes");
}

namespace {

// The user moves the focus out of Edit with Tab.
void TabOut(QWidget *edit)
{
    // The Tab reason matters: the edits normalise only when the focus leaves by a user move, and
    // an ActiveWindow reason leaves the text as typed.
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(edit, &out);
}

} // namespace

// The label starts at x = 10 and the edit follows it after a 5 pixel gap. The label is centred
// vertically on the edit with integer halving. Leaving normalises an integer ("007" to "7") but
// leaves a text that is not an integer as typed, and no box is ever shown on leaving.
TEST(Dialogs, ValueDialogsCaptionTheirEditWithItsOwnLabelAndKeepTheirLeaveRule)
{
    TExIntDlg dlg;
    dlg.SetCaption("Página");
    MessageBoxRecorder boxes;
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        TExEdit *edit = dlg.Edit();
        const QLabel *label = dlg.Label();
        EXPECT_EQ(label->text(), "Página");
        EXPECT_EQ(label->x(), 10);
        EXPECT_EQ(edit->x(), 10 + label->width() + 5);
        EXPECT_EQ(label->y(), edit->y() + (edit->height() - label->height()) / 2);
        edit->setText("007");
        TabOut(edit);
        EXPECT_EQ(edit->text(), "7");
        edit->setText(" x1");
        TabOut(edit);
        EXPECT_EQ(edit->text(), " x1") << "a text that is no integer stays as typed";
        form.done(mrCancel);
        return form.result();
    });
    EXPECT_FALSE(dlg.Execute());
    EXPECT_TRUE(boxes.Requests().isEmpty()) << "leaving the edit never reports";
}

// Both the initial value and the characters typed later are shown in upper case.
TEST(Dialogs, TextDialogTypesInItsCharacterCase)
{
    TExEditDlg dlg;
    dlg.SetCharCase(ecUpperCase);
    dlg.SetValue("abc");
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        EXPECT_EQ(dlg.Edit()->text(), "ABC");
        dlg.Edit()->end(false);
        QTest::keyClicks(dlg.Edit(), "de");
        form.done(mrOk);
        return form.result();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(dlg.Value(), "ABCDE");
}

// Both seams pin 15 June 2025. "0703" is completed on leaving to 07/03/2025, while an empty text,
// text that is not a date and an impossible date stay as typed. Space fills in the clock's date,
// so the dialog returns 7 March to 15 June.
TEST(Dialogs, DateRangeEditsNormaliseADateOnLeavingAndKeepAnyOtherText)
{
    const TodayOverride today([] { return QDate(2025, 6, 15); });
    const FixedClock clock(QDateTime(QDate(2025, 6, 15), QTime(10, 0)));
    TExDateRangeDlg dlg;
    MessageBoxRecorder boxes;
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        TExEdit *from = dlg.FromEdit();
        TExEdit *to = dlg.ToEdit();
        EXPECT_EQ(from->Label()->x(), 15);
        EXPECT_EQ(to->Label()->x(), 15);
        from->setText("0703");
        TabOut(from);
        EXPECT_EQ(from->text(), "07/03/2025");
        for (const QString text : {"", "abc", "31/02"}) {
            to->setText(text);
            TabOut(to);
            EXPECT_EQ(to->text(), text) << "stays as typed";
        }
        QTest::keyClick(to, Qt::Key_Space);
        EXPECT_EQ(to->text(), "15/06/2025");
        form.done(mrOk);
        return form.result();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_TRUE(boxes.Requests().isEmpty());
    EXPECT_EQ(dlg.FromDate(), QDate(2025, 3, 7));
    EXPECT_EQ(dlg.ToDate(), QDate(2025, 6, 15));
}

// The first option starts selected. The digit keys choose by number from the main row or the
// keypad, and a digit with no option behind it changes nothing.
TEST(Dialogs, OptionDialogDigitKeysChooseByNumber)
{
    TExRadioDlg dlg;
    dlg.SetItems({"Nuvem", "Arquivo local"});
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        EXPECT_EQ(dlg.ItemIndex(), 0);
        QTest::keyClick(dlg.Option(0), Qt::Key_2);
        EXPECT_EQ(dlg.ItemIndex(), 1);
        QTest::keyClick(dlg.Option(1), Qt::Key_3);
        EXPECT_EQ(dlg.ItemIndex(), 1) << "no third option";
        QTest::keyClick(dlg.Option(1), Qt::Key_1, Qt::KeypadModifier);
        EXPECT_EQ(dlg.ItemIndex(), 0);
        EXPECT_EQ(form.width(), 235) << "short texts give the least content width";
        form.done(mrOk);
        return form.result();
    });
    EXPECT_TRUE(dlg.Execute());

    // ExecuteItem preselects by text regardless of case and writes back the option's own spelling.
    QString value = "arquivo local";
    ModalAnswer second([](QDialog &form) {
        auto radios = form.findChildren<QRadioButton *>();
        EXPECT_TRUE(radios[1]->isChecked());
        form.done(mrOk);
        return form.result();
    });
    EXPECT_TRUE(TExRadioDlg::ExecuteItem("Importar", {"Nuvem", "Arquivo local"}, value));
    EXPECT_EQ(value, "Arquivo local");
}

// The answers are queued as No, then Yes. The first OK asks to create the missing nested folder,
// and after No the dialog stays open with no message of its own. The second OK asks again, and Yes
// creates a/b/c and closes the dialog. Dir then ends with the delimiter.
TEST(Dialogs, FolderDialogCreatesNestedFoldersAfterYesAndStaysOpenAfterNo)
{
    TestProgramDir dir;
    const QString target = dir.File("a/b/c");
    TExDirDlg dlg;
    dlg.SetDir(target);
    MessageBoxRecorder boxes;
    boxes.QueueAnswers({mrNo, mrYes});
    QList<bool> open;
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        form.done(mrOk);
        open << form.isVisible();
        EXPECT_EQ(dlg.Edit()->text(), target);
        form.done(mrOk);
        open << form.isVisible();
        return form.result();
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(open, (QList<bool>{true, false}));
    ASSERT_EQ(boxes.Requests().size(), 2) << "No shows no message of its own";
    EXPECT_EQ(boxes.Requests()[0].Text, "A pasta não existe. Criar agora?\n\n" + target);
    EXPECT_TRUE(QDir(target).exists());
    EXPECT_EQ(dlg.Dir(), target + "/");

    // With doValidate, a missing folder is reported as not found instead of being offered for
    // creation, and the dialog stays open until the cancel.
    TExDirDlg plain;
    plain.SetOptions({doValidate});
    plain.SetDir(dir.File("x"));
    MessageBoxRecorder missing;
    ModalAnswer cancelAfter([&](QDialog &form) {
        form.show();
        form.done(mrOk);
        form.done(mrCancel);
        return form.result();
    });
    EXPECT_FALSE(plain.Execute());
    ASSERT_EQ(missing.Requests().size(), 1);
    EXPECT_TRUE(missing.Requests()[0].Text.startsWith("Pasta não encontrada:\n" + dir.File("x")));
}

// The hook runs twice: once for the folder window, whose browse button opens the chooser modally,
// and once for the chooser itself. The chooser starts in the edit's folder, shows folders only and
// is not the native dialog. Accepting it puts the chosen folder, with its delimiter, into Dir.
TEST(Dialogs, FolderDialogBrowsesInTheProgramsOwnFolderChooser)
{
    TestProgramDir dir;
    ASSERT_TRUE(QDir(dir.Path()).mkpath("origem/escolhida"));
    TExDirDlg dlg;
    dlg.SetDir(dir.File("origem"));
    QString start;
    ModalAnswer answer([&](QDialog &form) {
        auto *chooser = qobject_cast<TExFileDialog *>(&form);
        if (!chooser) {  // the folder window: browse, then keep what was chosen
            dlg.Edit()->window()->findChild<QPushButton *>("btnProcurar")->click();
            form.done(mrOk);
            return form.result();
        }
        EXPECT_EQ(chooser->fileMode(), QFileDialog::Directory);
        EXPECT_TRUE(chooser->testOption(QFileDialog::ShowDirsOnly));
        EXPECT_TRUE(chooser->testOption(QFileDialog::DontUseNativeDialog));
        start = chooser->directory().absolutePath();
        chooser->selectFile(dir.File("origem/escolhida"));
        return int(QDialog::Accepted);
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(start, dir.File("origem"));
    EXPECT_EQ(dlg.Dir(), dir.File("origem/escolhida") + "/");
}

// Thirty columns of width 60 make the grid wider than the 1000 pixel work area, so the form is
// held to 9/10 of it, at most 900. Buttons are listed by x. OK is disabled while the data set is
// empty, and Escape returns mrCancel.
TEST(Dialogs, DataSetDialogOrdersItsButtonsAndKeepsToTheScreen)
{
    auto ds = std::make_unique<TExClientDataSet>();
    for (int i = 0; i < 30; ++i)
        ds->FieldDefs().Add(QString("Coluna%1").arg(i), TExFieldType::ftString, 60);
    ds->Open();
    WorkAreaOverride area(QRect(0, 0, 1000, 700));
    TExDataSetDlg dlg;
    dlg.SetDataSet(ds.get());
    dlg.SetMsg("Escolha um registro");
    dlg.SetButtons(mbCancel | mbOK);
    dlg.SetWidth(0);
    ModalAnswer answer([&](QDialog &form) {
        QStringList order;
        QList<QPushButton *> buttons = form.findChildren<QPushButton *>();
        std::sort(buttons.begin(), buttons.end(), [](auto *a, auto *b) { return a->x() < b->x(); });
        for (QPushButton *b : buttons)
            order << b->text() + (b->isEnabled() ? "" : " (off)");
        EXPECT_EQ(order, (QStringList{"&OK (off)", "&Cancelar"})) << "OK disabled on an empty data set";
        EXPECT_LE(form.width(), 900) << "at most nine tenths of the screen";
        form.show();
        QTest::keyClick(&form, Qt::Key_Escape);
        return form.result();
    });
    EXPECT_EQ(dlg.Execute(), mrCancel);

    // With Yes|No, a reject maps to No, the cancel button from the rules.
    dlg.SetButtons(mbYes | mbNo);
    ModalAnswer esc([&](QDialog &form) {
        form.show();
        form.reject();
        return form.result();
    });
    EXPECT_EQ(dlg.Execute(), mrNo) << "Esc presses No";

    // The hook returns mrOk without showing the form, so only the enabled state and the returned
    // result are checked.
    dlg.SetButtons(mbOK);
    ModalAnswer alone([&](QDialog &form) {
        EXPECT_TRUE(form.findChild<QPushButton *>()->isEnabled()) << "a single OK stays enabled";
        return int(mrOk);
    });
    EXPECT_EQ(dlg.Execute(), mrOk);
}

// The limit is 10 and the lines already fill it, so typing 'z' at position 3 is refused. Selecting
// positions 1 to 3 ("BC") frees 2 characters, so only "xy" of "xyz" is pasted, in the dialog's
// case, giving "AXYDEFGHIJ".
TEST(Dialogs, MemoDialogWithALimitRefusesTheExcessOfWhatIsTypedOrPasted)
{
    TExMemoDlg dlg;
    dlg.SetTitle("Filtro");
    dlg.SetMaxLength(10);
    dlg.SetCharCase(1);
    dlg.SetLines({"ABCDEFGHIJ"});
    QString afterTyping, afterPaste;
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        QPlainTextEdit *editor = dlg.Editor();
        editor->setFocus();
        QTextCursor cursor = editor->textCursor();
        cursor.setPosition(3);
        editor->setTextCursor(cursor);
        QTest::keyClicks(editor, "z");
        afterTyping = editor->toPlainText();
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        editor->setTextCursor(cursor);
        QGuiApplication::clipboard()->setText("xyz");
        QTest::keyClick(editor, Qt::Key_V, Qt::ControlModifier);
        afterPaste = editor->toPlainText();
        return int(mrOk);
    });
    EXPECT_TRUE(dlg.Execute());
    EXPECT_EQ(afterTyping, "ABCDEFGHIJ") << "a full editor takes no more, and its end stays";
    EXPECT_EQ(afterPaste, "AXYDEFGHIJ") << "a paste replaces the selection with what fits, in the dialog's case";
    EXPECT_EQ(dlg.Lines(), QStringList{"AXYDEFGHIJ"});
}
