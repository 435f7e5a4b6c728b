/*
 * Checks TExWaitDlg: its size from the message, with 15-pixel margins, a 300-pixel minimum width
 * and wrapping at eight tenths of the work area; where the progress bar and Cancel button go;
 * Cancel asking first; the busy state that disables other windows; and how a message box hides the
 * wait window until the event loop brings it back. MessageBoxRecorder answers boxes from a queue
 * and keeps what each one asked, so no box waits for a user.
 */
#include "ExBusy.h"
#include "ExCallWait.h"
#include "ExWaitDlg.h"
#include "ExDialogs.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"

#include <QCoreApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

TEST(ExWaitDlg, OneWordMessageGivesTheMinimumWidthAndLongOnesWrapAtEightTenthsOfTheWorkArea)
{
    TExWaitDlg wait;
    wait.ShowMsg("Aguarde");
    // A short message gets the minimum width of 300, and the label fills it less the two margins:
    // 300 - 2 * 15 = 270.
    EXPECT_EQ(wait.Form()->width(), 300);
    EXPECT_EQ(wait.Label()->geometry(), QRect(15, 15, 270, wait.Label()->height()));

    const int work = QGuiApplication::primaryScreen()->availableGeometry().width();
    wait.ShowMsg(QString("palavra ").repeated(400));
    // For a work area 1920 wide the label may be at most 1920 * 8 / 10 - 30 = 1506. The lower
    // bound leaves 80 pixels of slack, since the wrap happens at a word boundary.
    EXPECT_LE(wait.Label()->width(), work * 8 / 10 - 30);
    EXPECT_GT(wait.Label()->width(), work * 8 / 10 - 30 - 80);
    EXPECT_EQ(wait.Form()->width(), wait.Label()->width() + 30);
    // More than three lines tall, so the text really wrapped.
    EXPECT_GT(wait.Label()->height(), wait.Label()->fontMetrics().height() * 3);
    wait.Hide();
}

TEST(ExWaitDlg, AMessageBrokenWithCarriageReturnsShowsOneLinePerPart)
{
    TExWaitDlg wait;
    // Each carriage return becomes a line break in the label, while Msg keeps the text as given.
    // The empty part between the two carriage returns is a blank line, which makes at least four
    // lines.
    const QString text = QStringLiteral("Outra exportação está em andamento.\rAguardando o seu término...\r\rFim");
    wait.ShowMsg(text);
    EXPECT_EQ(wait.Msg(), text);
    EXPECT_EQ(wait.Label()->text(), QStringLiteral("Outra exportação está em andamento.\nAguardando o seu término...\n\nFim"));
    EXPECT_GE(wait.Label()->height(), wait.Label()->fontMetrics().height() * 4);
}

TEST(ExWaitDlg, ProgressBarSitsUnderTheMessageAndCancelUnderTheBarAtTheRight)
{
    TExWaitDlg wait;
    wait.SetProgressBar(true);
    wait.SetCancelButton(true);
    wait.Show();
    const QRect label = wait.Label()->geometry();
    const QRect bar = wait.ProgressBarWidget()->geometry();
    const QRect button = wait.CancelButtonWidget()->geometry();
    // QRect::bottom is top + height - 1, so the + 1 gives the first row below the label, and 15 is
    // the gap after it.
    EXPECT_EQ(bar.top(), label.bottom() + 1 + 15);
    EXPECT_EQ(bar.left(), label.left());
    EXPECT_EQ(bar.width(), label.width());
    EXPECT_EQ(button.top(), bar.bottom() + 1 + 15);
    EXPECT_EQ(button.right() + 1, wait.Form()->width() - 15);
    EXPECT_EQ(wait.Form()->height(), button.bottom() + 1 + 15);
    wait.Hide();
}

TEST(ExWaitDlg, CancelAsksFirstAndOnlyYesEndsTheWork)
{
    MessageBoxRecorder boxes;
    // The answers are used in order: No to the first click keeps the work going, and Yes to the
    // second ends it.
    boxes.QueueAnswers({mrNo, mrYes});
    TExWaitDlg wait;
    wait.SetCancelButton(true);
    wait.Show();

    wait.CancelButtonWidget()->click();
    EXPECT_TRUE(wait.Showing());
    EXPECT_FALSE(wait.Canceled());
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, "Deseja cancelar esta operação?");
    EXPECT_EQ(boxes.Requests()[0].DlgType, mtConfirmation);

    wait.CancelButtonWidget()->click();
    EXPECT_FALSE(wait.Showing());
    EXPECT_TRUE(wait.Canceled());
    // Once canceled, Show brings nothing back.
    wait.Show();  // nothing more after Cancel
    EXPECT_FALSE(wait.Showing());
}

TEST(ExWaitDlg, OnCancelCanKeepTheWorkGoingWithoutConfirmation)
{
    MessageBoxRecorder boxes;
    TExWaitDlg wait;
    wait.SetCancelButton(true);
    wait.SetConfirmCancel(false);
    // With confirmation off, OnCancel alone decides, and setting cancel to false keeps the window
    // up without any box.
    wait.OnCancel = [](QObject *, bool &cancel) { cancel = false; };
    wait.Show();
    wait.CancelButtonWidget()->click();
    EXPECT_TRUE(wait.Showing());
    EXPECT_TRUE(boxes.Requests().isEmpty());
    wait.Hide();
}

TEST(ExWaitDlg, SystemCloseIsRefusedAndOtherWindowsAreDisabledWhileBusy)
{
    QWidget other;
    other.show();
    {
        TExWaitDlg wait;
        EXPECT_FALSE(ExIsBusy());
        wait.Show();
        // Showing the wait window makes the application busy and disables the other windows.
        EXPECT_TRUE(ExIsBusy());
        EXPECT_FALSE(other.isEnabled());
        // close() returns false because the close event is refused.
        EXPECT_FALSE(wait.Form()->close());  // Alt+F4
        EXPECT_TRUE(wait.Showing());
    }  // the destructor hides
    EXPECT_TRUE(other.isEnabled());
    EXPECT_FALSE(ExIsBusy());
}

TEST(ExWaitDlg, AMessageHidesTheWaitWindowWhichComesBackOnlyWhileItsWorkGoesOn)
{
    QWidget main;
    main.show();
    TExWaitDlg wait;
    wait.ShowMsg("Trabalhando");
    ASSERT_TRUE(wait.Showing());
    EXPECT_FALSE(main.isEnabled());

    bool waitShown = true;
    bool mainEnabled = false;
    // For this scope the message box function is replaced, and it records whether the wait window
    // showed and whether main was enabled at the moment the box came up.
    SeamOverride<TExMessageBoxFunc, ExSetMessageBoxSeam> box([&](TExMessageBoxRequest &) {
        waitShown = TExWaitDlg::AnyShowing();
        mainEnabled = main.isEnabled();
        return int(mrYes);
    });
    EXPECT_TRUE(Confirm("Continuar?"));  // a question in the middle of the work
    EXPECT_FALSE(waitShown);
    EXPECT_TRUE(mainEnabled);
    // The event loop brings the hidden wait window back, and with it the disabled main window.
    QCoreApplication::processEvents();  // the work goes on
    EXPECT_TRUE(wait.Showing());
    EXPECT_FALSE(main.isEnabled());

    // Reset so that this box's own view of the wait window is what gets checked.
    waitShown = true;
    ShowError("Falhou.");  // the work ends with its message
    EXPECT_FALSE(waitShown);
    // The wait window, hidden for the error, is put away for good here, so the loop that follows
    // must not bring it back.
    wait.Hide();
    QCoreApplication::processEvents();
    EXPECT_FALSE(wait.Showing());
    EXPECT_TRUE(main.isEnabled());
}

// A wait window hidden while a message shows comes back from the event loop; when the
// work goes on with a call that waits (for the server), only once that call has ended:
// showing the window answers every event, the user's too.
TEST(ExWaitDlg, AWaitWindowHiddenForAMessageComesBackOnlyOnceACallThatWaitsHasEnded)
{
    MessageBoxRecorder boxes;
    TExWaitDlg wait;
    wait.ShowMsg("Importando os dados...");
    ShowInfo("Aviso da importação.");
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_FALSE(wait.Showing()) << "hidden while the message shows";
    {
        TExCallWait call;
        // Answering events inside a call that waits must not show the wait window again.
        call.AnswerEvents();
        EXPECT_FALSE(wait.Showing()) << "back inside the call that waits";
    }
    // Outside the call, the event loop restores it.
    QCoreApplication::processEvents();
    EXPECT_TRUE(wait.Showing());
    wait.Hide();
}
