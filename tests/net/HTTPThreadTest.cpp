/*
 * Checks TExHTTPThread, whose Get and GetText run a request while the calling thread waits for it.
 * Get splits the body into lines and GetText returns it whole. An error status fails the call and
 * reports through OnError on the application's thread. A second call during a wait raises,
 * ExApplicationTerminate ends a wait, and destroying the object aborts the request. A key pressed
 * during the wait reaches its window only after the call returns. Stalled serves the replies that
 * never finish on their own.
 */
#include "ErrorOf.h"
#include "ExApplication.h"
#include "ExHTTPThread.h"
#include "NetTestSupport.h"
#include "WaitFor.h"
#include "WindowSystemKeys.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QRegularExpression>
#include <QThread>
#include <QKeyEvent>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <thread>

namespace {

using HTTPThreadTest = TrustTestCA;

// Sends the start of a 1000-byte body and then holds the connection open. Such a request ends only
// by abort, termination or time-out.
TestHttpResponse Stalled(const TestHttpRequest &)
{
    TestHttpResponse r = TestHttpResponse::Ok(QByteArray(1000, 'x'));
    r.StallAfter = 10;
    return r;
}

TEST_F(HTTPThreadTest, GetReturnsTheLinesOfTheBody)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        return TestHttpResponse::Ok("Versao=2.0\r\nPagina=x");
    });
    TExHTTPThread http;
    QStringList lines;
    EXPECT_TRUE(http.Get(tls.Url(QStringLiteral("/info")), lines));
    // The CRLF between the two lines splits them, and no separator is left in either line.
    EXPECT_EQ(lines, (QStringList{QStringLiteral("Versao=2.0"), QStringLiteral("Pagina=x")}));
}

TEST_F(HTTPThreadTest, AnErrorStatusFailsAndItsTextReachesTheGUIThread)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        return TestHttpResponse{404, {}, "Versao=99.0"};
    });
    TExHTTPThread http;
    QString error;
    QThread *thread = nullptr;
    // Records the message and the thread that ran the handler, so the test can compare that thread
    // with the application's.
    http.OnError = [&](TExHTTPThread *, const std::exception &e) {
        error = ExExceptionMessage(e);
        thread = QThread::currentThread();
    };
    QString text;
    EXPECT_FALSE(http.GetText(tls.Url(QStringLiteral("/info")), text));
    EXPECT_TRUE(text.isEmpty() || !http.Success());
    EXPECT_TRUE(error.contains(QStringLiteral("404"))) << error.toStdString();
    EXPECT_EQ(thread, QCoreApplication::instance()->thread());
}

TEST_F(HTTPThreadTest, ASecondGetWhileTheFirstRunsIsRefused)
{
    TestHttpServer tls(TestHttpServer::Tls, Stalled);
    TExHTTPThread http;
    QString error;
    // The timer fires while the first GetText waits, so the wait still runs timer events. From
    // inside the wait, the second call raises. ExApplicationTerminate then ends the first wait,
    // which returns false.
    QTimer::singleShot(200, [&] {
        QString ignored;
        error = ErrorOf([&] { http.GetText(tls.Url(QStringLiteral("/second")), ignored); });
        ExApplicationTerminate();  // ends the first wait; destroying aborts the request
    });
    QString text;
    EXPECT_FALSE(http.GetText(tls.Url(QStringLiteral("/first")), text));
    // Clears the terminated state so later waits are not ended at once.
    ExResetApplicationTerminated();
    // The id must be a positive number with no leading zero, and nothing else may surround the
    // sentence.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^Thread ID: [1-9][0-9]* já está executando\\.$"))
                    .match(error).hasMatch())
        << error.toStdString();
}

TEST_F(HTTPThreadTest, TerminatingStopsTheWaitAndDestroyingAbortsTheRequestPromptly)
{
    TestHttpServer tls(TestHttpServer::Tls, Stalled);
    QElapsedTimer clock;
    {
        TExHTTPThread http;  // a minute's time-out: only the abort ends it soon
        http.SetTimeout(60000);
        QTimer::singleShot(200, [] { ExApplicationTerminate(); });
        QString text;
        EXPECT_FALSE(http.GetText(tls.Url(QStringLiteral("/slow")), text));
        // The clock starts after GetText has returned, so it measures only the destructor at the
        // closing brace, which is where the request is aborted.
        clock.start();
    }
    ExResetApplicationTerminated();
    EXPECT_LT(clock.elapsed(), 20000) << "the abort, not the minute's time-out";
}

} // namespace

// A key the user presses while a download waits reaches the window only once the
// download has returned: nothing the user does runs in the middle of the code that
// waits for it.
TEST_F(HTTPThreadTest, AKeyPressedWhileTheDownloadWaitsReachesTheWindowAfterIt)
{
    // The server answers once the user has pressed the key, which the user does once the
    // request has come.
    std::atomic<bool> pedido{false}, pressionada{false};
    // Runs on the server's thread. pedido tells the user thread the request has arrived, and the
    // reply is held until the key has been pressed, so the press falls inside the wait.
    TestHttpServer tls(TestHttpServer::Tls, [&](const TestHttpRequest &) {
        pedido = true;
        WaitFor([&] { return pressionada.load(); });  // the server's own thread
        return TestHttpResponse::Ok("Versao=2.0");
    });
    // Tags each key it receives with "durante" while esperando is true and "depois" otherwise.
    struct Janela : QWidget
    {
        QStringList Teclas;
        bool *Esperando = nullptr;
        void keyPressEvent(QKeyEvent *event) override
        {
            Teclas << (*Esperando ? QStringLiteral("durante") : QStringLiteral("depois")) + QString::number(event->key());
        }
    } janela;
    bool esperando = false;
    janela.Esperando = &esperando;
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    janela.setFocus();
    QTest::qWait(20);
    // Presses Escape through the window system, not by posting a Qt event, and only once the
    // request has come. It then lets the server answer.
    std::thread usuario([&] {
        WaitFor([&] { return pedido.load(); });
        PressKeyFromWindowSystem(janela.windowHandle(), Qt::Key_Escape);
        pressionada = true;
    });
    TExHTTPThread http;
    QString text;
    // esperando is true only around GetText, so a key handled during the wait would carry
    // "durante".
    esperando = true;
    const bool ok = http.GetText(tls.Url(QStringLiteral("/info")), text);
    esperando = false;
    usuario.join();
    EXPECT_TRUE(ok);
    EXPECT_EQ(text, "Versao=2.0");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !janela.Teclas.isEmpty(); }, 20000));
    // Exactly one key, handled after GetText returned.
    EXPECT_EQ(janela.Teclas, QStringList{QStringLiteral("depois") + QString::number(Qt::Key_Escape)});
}
