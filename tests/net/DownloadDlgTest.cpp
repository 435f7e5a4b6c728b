/*
 * Runs the HTTP download dialog for real against local TLS test servers and checks its progress
 * texts, bar layout, cancel, Esc, held work, retry and error paths. Run answers the dialog's modal
 * run through ModalAnswer: it executes the form itself, optionally schedules whileRunning 300 ms
 * in, and copies what the window showed into shown before exec's result is returned. MidTransfer
 * turns whileRunning into a poller that waits for progress text before running its action.
 * MessageBoxRecorder answers the confirmation and error boxes with preset or queued results.
 */
#include "ExCallWait.h"
#include "ExHTTPDownloadDlg.h"
#include "LocaleScope.h"
#include "MessageBoxRecorder.h"
#include "NetTestSupport.h"
#include "SeamOverrides.h"
#include "WindowSystemKeys.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>

namespace {

// The window runs for real; what it showed is read once it closed.
struct Shown
{
    bool barHidden = true;
    QString progress;
    QRect bar;
    QSize client;
};

// A body that comes a byte every 2 ms.
TestHttpHandler SlowBody(qsizetype size)
{
    return [size](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(size, 'x'));
        // Each byte is delayed by 2 ms, so 10000 bytes take at least twenty seconds and 2500 bytes
        // at least five.
        r.TrickleMs = 2;
        return r;
    };
}

class DownloadDlgTest : public TrustTestCA
{
protected:
    Shown shown;
    std::function<void(TExHTTPDownloadDlg &)> whileRunning;

    bool Run(TExHTTPDownloadDlg &dlg)
    {
        ModalAnswer run([&](QDialog &form) {
            if (whileRunning)
                QTimer::singleShot(300, &form, [&] { whileRunning(dlg); });
            const int result = form.exec();
            // The snapshot is taken right after exec returns and before Execute finishes, while
            // the labels and bar can still be read.
            shown = {dlg.ProgressBar()->isHidden(), dlg.ProgressLabel()->text(), dlg.ProgressBar()->geometry(),
                     form.size()};
            return result;
        });
        return dlg.Execute();
    }

    // WhileRunning, once the transfer runs (its progress shows): what the user or a
    // timer does in the middle of it.
    void MidTransfer(const std::function<void(TExHTTPDownloadDlg &)> &action)
    {
        whileRunning = [this, action](TExHTTPDownloadDlg &dlg) {
            // An empty label means the transfer has not reported progress yet, so the check is
            // rescheduled every 20 ms on the form until text appears.
            if (dlg.ProgressLabel() && dlg.ProgressLabel()->text().isEmpty())
                QTimer::singleShot(20, dlg.Form(), [this, &dlg] { whileRunning(dlg); });
            else
                action(dlg);
        };
    }
};

TEST_F(DownloadDlgTest, ProgressTextsUseTheBrazilianFormatUnderAnyLocale)
{
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        // 768000 / 1024 = 750 KB and 1536000 / 1024 = 1500 KB, written with a dot as the thousands
        // separator whatever the locale. A total of 0 means the size is unknown, which gives the
        // "transferidos" form without a percentage.
        EXPECT_EQ(TExHTTPDownloadDlg::ProgressText(768000, 1536000), QStringLiteral("750 KB de 1.500 KB (50%)"));
        EXPECT_EQ(TExHTTPDownloadDlg::ProgressText(2048000, 0), QStringLiteral("2.000 KB transferidos"));
    }
}

TEST_F(DownloadDlgTest, AKnownSizeShowsTheBarInsideTheWindow)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        return TestHttpResponse::Ok(QByteArray(300000, 'i'));
    });
    TExHTTPDownloadDlg dlg;
    dlg.SetURL(tls.Url(QStringLiteral("/setup.exe")));
    EXPECT_TRUE(Run(dlg));
    EXPECT_EQ(dlg.Stream().data().size(), 300000);
    EXPECT_FALSE(shown.barHidden);
    // 300000 / 1024 ≈ 292.97, which shows as 293 on both sides at 100%.
    EXPECT_EQ(shown.progress, QStringLiteral("293 KB de 293 KB (100%)"));
    // The bar keeps a 10-pixel margin on each side and sits fully inside the client area.
    EXPECT_EQ(shown.bar.left(), 10);
    EXPECT_EQ(shown.bar.width(), shown.client.width() - 20);
    EXPECT_LT(shown.bar.bottom(), shown.client.height());
}

TEST_F(DownloadDlgTest, NoAnnouncedSizeLeavesTheBarHiddenAndCompletes)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(20480, 'c'));
        // A chunked answer announces no length, so the bar stays hidden; 20480 / 1024 = 20 KB.
        r.Chunked = true;
        return r;
    });
    TExHTTPDownloadDlg dlg;
    dlg.SetURL(tls.Url(QStringLiteral("/setup.exe")));
    EXPECT_TRUE(Run(dlg));
    EXPECT_TRUE(shown.barHidden);
    EXPECT_EQ(shown.progress, QStringLiteral("20 KB transferidos"));
}

TEST_F(DownloadDlgTest, ConfirmedCancelClosesWithoutTheErrorQuestion)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(100000, 'x'));
        // The transfer stalls after 100 bytes, so the cancel click lands while it is still open.
        r.StallAfter = 100;
        return r;
    });
    MessageBoxRecorder boxes(mrYes);
    TExHTTPDownloadDlg dlg;
    dlg.SetURL(tls.Url(QStringLiteral("/setup.exe")));
    whileRunning = [](TExHTTPDownloadDlg &d) { d.CancelButton()->click(); };
    EXPECT_FALSE(Run(dlg));
    EXPECT_TRUE(dlg.Cancelled());
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Deseja cancelar este download?"));
    // After a confirmed cancel, no further request is made.
    EXPECT_EQ(tls.Requests().size(), 1);
}

// The installer comes slowly (twenty seconds at least): Esc pressed on the window
// mid-transfer, as the window system delivers it, asks at once, and the confirmed
// cancel stops the transfer.
TEST_F(DownloadDlgTest, EscFromTheKeyboardMidTransferAsksAndStopsIt)
{
    TestHttpServer tls(TestHttpServer::Tls, SlowBody(10000));
    MessageBoxRecorder boxes(mrYes);
    TExHTTPDownloadDlg dlg;
    dlg.SetURL(tls.Url(QStringLiteral("/setup.exe")));
    // Esc is injected as the window system would deliver it, not through a direct widget call.
    MidTransfer([](TExHTTPDownloadDlg &d) { PressKeyFromWindowSystem(d.Form()->windowHandle(), Qt::Key_Escape); });
    QElapsedTimer clock;
    clock.start();
    EXPECT_FALSE(Run(dlg));
    // The cap is half the twenty seconds the full body needs, so finishing in time proves the
    // transfer was stopped.
    EXPECT_LT(clock.elapsed(), 10000) << "the transfer went on to its end";
    EXPECT_TRUE(dlg.Cancelled());
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].Text, QStringLiteral("Deseja cancelar este download?"));
}

// A timer's work that must not run inside a wait, held during the transfer (five
// seconds at least), waits for its end without stopping it; only the end of the
// program stops it.
TEST_F(DownloadDlgTest, WorkHeldForTheEndOfTheTransferRunsAfterItWithoutStoppingIt)
{
    TestHttpServer tls(TestHttpServer::Tls, SlowBody(2500));
    TExHTTPDownloadDlg dlg;
    dlg.SetURL(tls.Url(QStringLiteral("/setup.exe")));
    bool held = false;
    int ranInsideAWait = -1;
    MidTransfer([&](TExHTTPDownloadDlg &) {
        // held records that the action ran while the transfer counted as a waiting call.
        held = TExCallWait::Waiting();
        TExCallWait::WhenNoCallWaits([&] { ranInsideAWait = TExCallWait::Waiting(); }, TExCallWait::hdLater);
    });
    EXPECT_TRUE(Run(dlg));
    EXPECT_EQ(dlg.Stream().data().size(), 2500);
    ASSERT_TRUE(held) << "the work came during the transfer";
    // Once the transfer is over, an event pass runs the held work; 0 means no call was waiting by
    // then.
    QCoreApplication::processEvents();
    EXPECT_EQ(ranInsideAWait, 0);
}

TEST_F(DownloadDlgTest, AFailedTransferOffersRetryThenSaysItWasInterrupted)
{
    TExHTTPDownloadDlg dlg;
    // Port 1 on the loopback address has no test server behind it, so the connection fails.
    dlg.SetHttpsFirst(false);
    dlg.SetURL(QStringLiteral("https://127.0.0.1:1/setup.exe"));
    MessageBoxRecorder boxes;
    // Retry answers the first error box, OK answers the second, and OK answers the final
    // interrupted message, for three boxes in all.
    boxes.QueueAnswers({mrRetry, mrOk, mrOk});
    EXPECT_FALSE(Run(dlg));
    EXPECT_FALSE(dlg.Cancelled());
    ASSERT_EQ(boxes.Requests().size(), 3);
    EXPECT_TRUE(boxes.Requests()[0].Text.startsWith(
        QStringLiteral("Erro ao fazer o download do arquivo:\nhttps://127.0.0.1:1/setup.exe\n\n")));
    // The error box offers OK and Retry; answering OK ends the attempts.
    EXPECT_EQ(boxes.Requests()[0].Buttons, mbOK | mbRetry);
    EXPECT_EQ(boxes.Requests()[2].Text, QStringLiteral("O download foi interrompido inesperadamente."));
}

} // namespace

TEST_F(DownloadDlgTest, AnErrorPageIsAFailedDownloadNotAFinishedOne)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        // A 404 with a body still fails: its message gives the status code, and after OK the
        // dialog reports the interruption.
        return TestHttpResponse{404, {}, QByteArray(3000, 'p')};
    });
    TExHTTPDownloadDlg dlg;
    dlg.SetURL(tls.Url(QStringLiteral("/setup.exe")));
    MessageBoxRecorder boxes;
    boxes.QueueAnswers({mrOk, mrOk});
    EXPECT_FALSE(Run(dlg));
    ASSERT_EQ(boxes.Requests().size(), 2);
    EXPECT_TRUE(boxes.Requests()[0].Text.contains(QStringLiteral("O servidor respondeu com o código de status 404.")))
        << boxes.Requests()[0].Text.toStdString();
    EXPECT_EQ(boxes.Requests()[1].Text, QStringLiteral("O download foi interrompido inesperadamente."));
}
