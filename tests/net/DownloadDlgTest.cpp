#include "ExHTTPDownloadDlg.h"
#include "LocaleScope.h"
#include "MessageBoxRecorder.h"
#include "NetTestSupport.h"
#include "SeamOverrides.h"

#include <QBuffer>
#include <QDialog>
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
            shown = {dlg.ProgressBar()->isHidden(), dlg.ProgressLabel()->text(), dlg.ProgressBar()->geometry(),
                     form.size()};
            return result;
        });
        return dlg.Execute();
    }
};

TEST_F(DownloadDlgTest, ProgressTextsUseTheBrazilianFormatUnderAnyLocale)
{
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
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
    EXPECT_EQ(shown.progress, QStringLiteral("293 KB de 293 KB (100%)"));
    EXPECT_EQ(shown.bar.left(), 10);
    EXPECT_EQ(shown.bar.width(), shown.client.width() - 20);
    EXPECT_LT(shown.bar.bottom(), shown.client.height());
}

TEST_F(DownloadDlgTest, NoAnnouncedSizeLeavesTheBarHiddenAndCompletes)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(20480, 'c'));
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
    EXPECT_EQ(tls.Requests().size(), 1);
}

TEST_F(DownloadDlgTest, AFailedTransferOffersRetryThenSaysItWasInterrupted)
{
    TExHTTPDownloadDlg dlg;
    dlg.SetHttpsFirst(false);
    dlg.SetURL(QStringLiteral("https://127.0.0.1:1/setup.exe"));
    MessageBoxRecorder boxes;
    boxes.QueueAnswers({mrRetry, mrOk, mrOk});
    EXPECT_FALSE(Run(dlg));
    EXPECT_FALSE(dlg.Cancelled());
    ASSERT_EQ(boxes.Requests().size(), 3);
    EXPECT_TRUE(boxes.Requests()[0].Text.startsWith(
        QStringLiteral("Erro ao fazer o download do arquivo:\nhttps://127.0.0.1:1/setup.exe\n\n")));
    EXPECT_EQ(boxes.Requests()[0].Buttons, mbOK | mbRetry);
    EXPECT_EQ(boxes.Requests()[2].Text, QStringLiteral("O download foi interrompido inesperadamente."));
}

} // namespace

TEST_F(DownloadDlgTest, AnErrorPageIsAFailedDownloadNotAFinishedOne)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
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
