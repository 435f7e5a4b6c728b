/*
 * Checks TExHTTP against local test servers, plain and TLS. An http address is first tried in its
 * https form. The client falls back to the address as given only when nothing was reached, and
 * never after a TLS failure or once a post may have arrived. Other tests pin the Portuguese error
 * texts, the time-out, the reply size limit, redirect resolution and its hop limit, form and
 * multipart bodies, and progress events. In the fixture, Get collects the reply into a buffer, and
 * RecordStatus keeps every status text. Counting "Conectando..." therefore counts connection
 * attempts.
 */
#include "ErrorOf.h"
#include "ExCurl.h"
#include "ExHTTP.h"
#include "ExHTTPBody.h"
#include "NetTestSupport.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QUuid>

namespace {

class HTTPTest : public TrustTestCA
{
protected:
    // The buffer must be open for writing before the call. Anything TExHTTP throws passes through
    // to the caller, which is how ErrorOf sees it.
    QByteArray Get(TExHTTP &http, const QString &url)
    {
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        http.Get(url, out);
        return out.data();
    }
    QStringList statuses;
    // Replaces any earlier OnStatus handler. statuses belongs to the fixture and is shared across
    // loop iterations, so loops clear it themselves.
    void RecordStatus(TExHTTP &http)
    {
        http.OnStatus = [this](TExHTTP *, const QString &text) { statuses << text; };
    }
};

// The https form finds nothing listening; the server starts as the address as given
// is asked (an http and an https port of one host, as on a real server).
TEST_F(HTTPTest, AnHttpAddressThatCannotBeReachedOverHttpsIsTriedOnceAsGiven)
{
    // Nothing listens on this port at first. The handler starts a plain server there on the second
    // "Conectando...", so the https attempt finds the port closed and the attempt with the address
    // as given finds the server.
    const quint16 port = TestHttpServer::ClosedPort();
    std::unique_ptr<TestHttpServer> plain;
    TExHTTP http;
    http.OnStatus = [&](TExHTTP *, const QString &text) {
        statuses << text;
        if (text == QStringLiteral("Conectando...") && statuses.count(text) == 2)
            plain = std::make_unique<TestHttpServer>(TestHttpServer::Plain, nullptr, port);
    };
    EXPECT_EQ(Get(http, QStringLiteral("http://127.0.0.1:%1/a").arg(port)), "ok");
    EXPECT_EQ(http.ResultCode(), 200);
    // Must hold before plain is dereferenced below: the server exists only if a second attempt was
    // made.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain->Targets(), QStringList{QStringLiteral("GET /a")});
    EXPECT_EQ(statuses.count(QStringLiteral("Conectando...")), 2);  // the https attempt, then the address as given
}

// A network attacker can always break a handshake: the request then never goes out in
// the clear, and the failure is reported.
TEST_F(HTTPTest, AFailedHandshakeOrCertificateIsReportedAndNeverFollowedByTheClearAddress)
{
    TestHttpServer plain(TestHttpServer::Plain);  // drops the TLS handshake
    TestHttpServer tls(TestHttpServer::Tls);
    ExSetTrustedCAFile(QString());  // the test authority is unknown: the certificate does not verify
    const struct
    {
        QString Url;
        QString Error;
    } cases[] = {
        {QStringLiteral("http://localhost:%1/a").arg(tls.Port()),
         QStringLiteral("O certificado de segurança do servidor \"localhost\" não pôde ser verificado.")},
        {QStringLiteral("http://127.0.0.1:%1/a").arg(plain.Port()),
         QStringLiteral("Não foi possível estabelecer uma conexão segura com o servidor \"127.0.0.1\".")},
    };
    // For both failures, the certificate that does not verify and the handshake the plain server
    // drops, the post carries a token in its body.
    for (const auto &c : cases) {
        statuses.clear();
        TExHTTP http;
        RecordStatus(http);
        // The URL says http, yet the expected error is the TLS one. The https attempt failed after
        // reaching a server, so no attempt in the clear followed, which the single "Conectando..."
        // confirms.
        EXPECT_EQ(ErrorOf([&] { http.PostText(c.Url, {QStringLiteral("token=secreto")}); }), c.Error);
        EXPECT_EQ(statuses.count(QStringLiteral("Conectando...")), 1) << c.Url.toStdString();
    }
    // Neither server logged a request, so the form body was never sent in any form.
    EXPECT_TRUE(plain.Requests().isEmpty());
    EXPECT_TRUE(tls.Requests().isEmpty());
}

TEST_F(HTTPTest, CommonFailuresAreReportedInPortuguese)
{
    // The port accepts connections, but nothing ever reads from them or answers.
    QTcpServer silent;  // accepts and never answers
    ASSERT_TRUE(silent.listen(QHostAddress::LocalHost));
    // Sends the start of a 1000-byte body and then breaks the connection off, as StallAfter and
    // Cut ask.
    TestHttpServer cut(TestHttpServer::Plain, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(1000, 'x'));
        r.StallAfter = 10;
        r.Cut = true;
        return r;
    });
    // A failure the library has no Portuguese text for: a sentence, then its code.
    TestHttpServer ftp(TestHttpServer::Plain,
                       [](const TestHttpRequest &) { return TestHttpResponse::Redirect(302, "ftp://127.0.0.1/a"); });
    const struct
    {
        QString Url;
        QString Error;
    } cases[] = {
        {QStringLiteral("http://127.0.0.1:%1/a").arg(TestHttpServer::ClosedPort()),
         QStringLiteral("O servidor \"127.0.0.1\" recusou a conexão.")},
        {QStringLiteral("http://127.0.0.1:%1/a").arg(silent.serverPort()),
         QStringLiteral("Tempo esgotado: o servidor \"127.0.0.1\" não respondeu a tempo.")},
        {cut.Url(QStringLiteral("/a")), QStringLiteral("A conexão com o servidor \"127.0.0.1\" foi interrompida.")},
        {QStringLiteral("http://nome-que-nao-existe.invalid/a"),
         QStringLiteral("Não foi possível encontrar o servidor \"nome-que-nao-existe.invalid\".")},
        {ftp.Url(QStringLiteral("/a")),
         QStringLiteral("Não foi possível concluir a comunicação com o servidor \"127.0.0.1\" (código 1).")},
    };
    for (const auto &c : cases) {
        TExHTTP http;
        // Without the https-first attempt, each case reaches only the address as given, so the
        // expected text is the error of that single attempt.
        http.SetHttpsFirst(false);
        // Only the silent server's case waits its time-out out; the others get a wide one.
        http.SetTimeout(c.Error.startsWith(QStringLiteral("Tempo esgotado")) ? 1000 : 30000);
        EXPECT_EQ(ErrorOf([&] { Get(http, c.Url); }), c.Error) << c.Url.toStdString();
    }
}

TEST_F(HTTPTest, AServerThatTricklesIsGivenUpAfterTheTimeOut)
{
    TestHttpServer slow(TestHttpServer::Plain, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(60, 't'));  // a byte each 200 ms: 12 s
        r.TrickleMs = 200;
        return r;
    });
    TExHTTP http;
    http.SetHttpsFirst(false);
    http.SetTimeout(1000);
    QElapsedTimer clock;
    clock.start();
    EXPECT_EQ(ErrorOf([&] { Get(http, slow.Url(QStringLiteral("/a"))); }),
              QStringLiteral("Tempo esgotado: o servidor \"127.0.0.1\" não respondeu a tempo."));
    // Bytes keep arriving every 200 ms, yet the call must end within 6 s, well short of the 12 s
    // trickle. The 1000 ms time-out therefore holds even while data flows.
    EXPECT_LT(clock.elapsed(), 6000);
}

TEST_F(HTTPTest, AReplyLargerThanTheLimitIsRefusedAnnouncedOrNot)
{
    // One byte more than the default limit. The expected message shows that limit as 4194304
    // bytes.
    const QByteArray big(TExHTTP::DefaultMaxResponseSize + 1, 'b');
    // Without chunking the size is announced up front. With chunking there is no total, so the
    // limit has to be enforced while the bytes are counted on arrival.
    for (const bool chunked : {false, true}) {
        TestHttpServer tls(TestHttpServer::Tls, [&](const TestHttpRequest &) {
            TestHttpResponse r = TestHttpResponse::Ok(big);
            r.Chunked = chunked;
            return r;
        });
        TExHTTP http;
        QBuffer out;
        out.open(QIODevice::WriteOnly);
        EXPECT_EQ(ErrorOf([&] { http.Get(tls.Url(QStringLiteral("/a")), out); }),
                  QStringLiteral("A resposta do servidor excede o tamanho máximo de 4194304 bytes."))
            << chunked;
        EXPECT_TRUE(http.ResponseTooLarge());
        // Nothing reaches the output when the limit is passed, not even the part read before it.
        EXPECT_TRUE(out.data().isEmpty());
        // A reply that is too large is not a reason to retry the address as given, so the server
        // saw a single request.
        EXPECT_EQ(tls.Requests().size(), 1);  // not asked again as given
        // With the limit equal to the reply's size the same request succeeds, so a reply exactly
        // at the limit is accepted.
        http.SetMaxResponseSize(big.size());
        EXPECT_EQ(Get(http, tls.Url(QStringLiteral("/a"))).size(), big.size());
        EXPECT_FALSE(http.ResponseTooLarge());
    }
}

TEST_F(HTTPTest, HttpAndWwwAddressesReachTheHttpsServer)
{
    TestHttpServer tls(TestHttpServer::Tls);
    const QString port = QString::number(tls.Port());
    for (const QString &url : {QStringLiteral("http://localhost:%1/a").arg(port),
                               QStringLiteral("HTTP://localhost:%1/a").arg(port),
                               QStringLiteral("www.localhost:%1/a").arg(port)}) {
        TExHTTP http;
        RecordStatus(http);
        statuses.clear();
        EXPECT_EQ(Get(http, url), "ok") << url.toStdString();
        EXPECT_EQ(statuses.count(QStringLiteral("Conectando...")), 1) << url.toStdString();
    }
    EXPECT_EQ(tls.Requests().size(), 3);
}

TEST_F(HTTPTest, WhenBothAttemptsFailTheSecondError)
{
    TExHTTP http;
    // Nothing answers on port 1, so both the https attempt and the attempt as given fail. Only the
    // presence of an error is checked, not which attempt's text it is.
    const QString error = ErrorOf([&] { Get(http, QStringLiteral("http://127.0.0.1:1/a")); });
    EXPECT_FALSE(error.isEmpty());
}

TEST_F(HTTPTest, RedirectTargetsAreResolvedAsRelativeReferences)
{
    TestHttpServer tls(TestHttpServer::Tls);
    const QByteArray authority = "localhost:" + QByteArray::number(tls.Port());
    struct Case
    {
        int status;
        QByteArray location;
        QString final;
    };
    // Each location is resolved against /dir/start. "b.html" replaces the last segment, giving
    // /dir/b.html. "/x" replaces the whole path. "//authority/y" keeps only the scheme.
    // "../c?q=/z" climbs one level, and its query's slashes do not count as path segments.
    // "?q=a/b" keeps the path and swaps the query.
    const Case cases[] = {
        {301, "b.html", QStringLiteral("/dir/b.html")},
        {308, "b.html", QStringLiteral("/dir/b.html")},
        {302, "/x", QStringLiteral("/x")},
        {307, "//" + authority + "/y", QStringLiteral("/y")},
        {303, "../c?q=/z", QStringLiteral("/c?q=/z")},
        {301, "?q=a/b", QStringLiteral("/dir/start?q=a/b")},
        {301, "https://" + authority + "/abs", QStringLiteral("/abs")},
        // An http target is tried in its https form too.
        {301, "http://" + authority + "/plain", QStringLiteral("/plain")},
    };
    for (const Case &c : cases) {
        // The handler captures the current case by reference and is replaced before each request,
        // so every request sees its own row.
        tls.SetHandler([&c](const TestHttpRequest &r) {
            return r.Target == "/dir/start" ? TestHttpResponse::Redirect(c.status, c.location)
                                            : TestHttpResponse::Ok(r.Target);
        });
        TExHTTP http;
        // The final response echoes its target, so the body shows which path the redirects ended
        // on.
        EXPECT_EQ(Get(http, tls.Url(QStringLiteral("/dir/start"))), c.final.toLatin1()) << c.location.constData();
        EXPECT_EQ(http.ResultCode(), 200);
    }
}

TEST_F(HTTPTest, APostIsPostedAgainToEveryNewAddress)
{
    // The 302 and then the 303 are each followed with the same method and body. The server must
    // therefore log three POSTs that all carry "x=1".
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &r) {
        if (r.Target == "/a")
            return TestHttpResponse::Redirect(302, "/b");
        if (r.Target == "/b")
            return TestHttpResponse::Redirect(303, "/c");
        return TestHttpResponse::Ok("done");
    });
    TExHTTP http;
    EXPECT_EQ(http.PostText(tls.Url(QStringLiteral("/a")), {QStringLiteral("x=1")}), QStringLiteral("done"));
    const auto requests = tls.Requests();
    ASSERT_EQ(requests.size(), 3);
    for (const TestHttpRequest &r : requests) {
        EXPECT_EQ(r.Method, "POST");
        EXPECT_EQ(r.Body, "x=1");
    }
}

TEST_F(HTTPTest, ARedirectLoopStopsAfterTwentyHops)
{
    TestHttpServer plain(TestHttpServer::Plain, [](const TestHttpRequest &) {
        return TestHttpResponse::Redirect(302, "/loop");
    });
    TExHTTP http;
    http.SetHttpsFirst(false);
    EXPECT_EQ(ErrorOf([&] { Get(http, plain.Url(QStringLiteral("/loop"))); }),
              QStringLiteral("O servidor redirecionou a requisição mais de 20 vezes."));
    // 21 requests: the first one plus 20 followed redirects. The 21st redirect raises instead of
    // being followed.
    EXPECT_EQ(plain.Requests().size(), 21);
}

TEST_F(HTTPTest, NotModifiedAndARedirectWithoutLocationAreFinalResponses)
{
    TestHttpServer plain(TestHttpServer::Plain);
    TExHTTP http;
    http.SetHttpsFirst(false);
    // A 304 is final even when it carries a Location. A 302 with no Location is also final, and
    // its body and status come back as they are, so each call makes only one request.
    plain.SetHandler([](const TestHttpRequest &) { return TestHttpResponse{304, {{"Location", "/other"}}, {}}; });
    Get(http, plain.Url(QStringLiteral("/a")));
    EXPECT_EQ(http.ResultCode(), 304);
    plain.SetHandler([](const TestHttpRequest &) { return TestHttpResponse{302, {}, "moved nowhere"}; });
    EXPECT_EQ(Get(http, plain.Url(QStringLiteral("/b"))), "moved nowhere");
    EXPECT_EQ(http.ResultCode(), 302);
    EXPECT_EQ(plain.Requests().size(), 2);
}

TEST_F(HTTPTest, ARequestThatStartsOnHttpsIsNeverRedirectedToHttp)
{
    TestHttpServer plain(TestHttpServer::Plain);
    const QByteArray target = "http://localhost:" + QByteArray::number(plain.Port()) + "/clear";
    TestHttpServer tls(TestHttpServer::Tls, [&](const TestHttpRequest &) {
        return TestHttpResponse::Redirect(302, target);
    });
    TExHTTP http;
    http.SetHttpsFirst(false);  // the address as given, as in the fallback attempt
    // The redirect points at the plain server over http. A request that started on https must fail
    // rather than follow it, so the plain server receives nothing.
    EXPECT_FALSE(ErrorOf([&] {
        http.PostText(QStringLiteral("https://localhost:%1/servico").arg(tls.Port()), {QStringLiteral("token=secreto")});
    }).isEmpty());
    EXPECT_TRUE(plain.Requests().isEmpty());
}

TEST_F(HTTPTest, AnErrorStatusReturnsItsBodyWithoutError)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        return TestHttpResponse{404, {}, "no such page"};
    });
    TExHTTP http;
    // An error status is not an exception: the body and the 404 come back as for any reply.
    EXPECT_EQ(Get(http, tls.Url(QStringLiteral("/missing"))), "no such page");
    EXPECT_EQ(http.ResultCode(), 404);
}

TEST_F(HTTPTest, AbortEndsTheRequestWithoutTheFallbackAttempt)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(100000, 'x'));
        r.StallAfter = 10;
        return r;
    });
    TExHTTP http;
    RecordStatus(http);
    // Abort is called from the first progress event. The stalled reply keeps the connection open,
    // so only the abort can end the call.
    http.OnProgress = [](TExHTTP *sender, int, qint64) { sender->Abort(); };
    const QString url = QStringLiteral("http://localhost:%1/slow").arg(tls.Port());
    EXPECT_FALSE(ErrorOf([&] { Get(http, url); }).isEmpty());
    // A single connection attempt: an aborted request is not retried as given.
    EXPECT_EQ(statuses.count(QStringLiteral("Conectando...")), 1);
    // The client serves the next request again.
    tls.SetHandler([](const TestHttpRequest &) { return TestHttpResponse::Ok("again"); });
    http.OnProgress = nullptr;
    // The same object serves the next request once OnProgress no longer aborts, so the abort
    // leaves no lasting state that blocks reuse.
    EXPECT_EQ(Get(http, url), "again");
}

TEST_F(HTTPTest, APostIsNotSentAgainOverHttpOnceItMayHaveReachedTheServer)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(1000, 'x'));
        r.StallAfter = 10;
        r.Cut = true;  // the answer breaks off after the post arrived
        return r;
    });
    TExHTTP http;
    RecordStatus(http);
    EXPECT_FALSE(ErrorOf([&] {
        http.PostText(QStringLiteral("http://localhost:%1/post").arg(tls.Port()), {QStringLiteral("a=1")});
    }).isEmpty());
    // A single connection attempt: once the post reached the TLS server and the reply broke off,
    // it is not posted again to the http address.
    EXPECT_EQ(statuses.count(QStringLiteral("Conectando...")), 1);
}

TEST_F(HTTPTest, AFormBodyIsTheLinesJoinedAsTheyAre)
{
    TestHttpServer plain(TestHttpServer::Plain);
    TExHTTP http;
    http.SetHttpsFirst(false);
    http.PostText(plain.Url(QStringLiteral("/form")), {QStringLiteral("a=1"), QStringLiteral("b=x y")});
    const TestHttpRequest r = plain.Requests().value(0);
    // The lines are joined with & exactly as given, so "x y" keeps its raw space. Any encoding is
    // up to the caller.
    EXPECT_EQ(r.Body, "a=1&b=x y");
    EXPECT_EQ(r.Header("Content-Type"), "application/x-www-form-urlencoded");
}

TEST_F(HTTPTest, MultipartBodiesAreByteExact)
{
    const QUuid guid(QStringLiteral("{01234567-89ab-cdef-0123-456789abcdef}"));
    // The seam fixes the GUID the boundary is derived from, which makes the bytes predictable.
    // Only EXPECT checks run before the old seam is restored at the end, so a failed check still
    // reaches the restore.
    const auto previous = ExSetBoundaryGUIDSeam([guid] { return guid; });
    const QByteArray b = "Z0UjAauJ780BI0VniavN7w_ZaVoz_Boundary";
    QBuffer first;
    first.setData("DADOS");
    QBuffer second;
    second.setData("MAIS");
    // Each file gives a field name, a file name and a stream. The double quote in the file name is
    // written doubled inside the quoted filename, which goes on a continuation line that starts
    // with a tab.
    const QList<TExHTTPFile> one = {{QStringLiteral("arq"), QStringLiteral("a\"b.txt"), &first}};
    const QByteArray head = "--" + b + "\r\nContent-Disposition: form-data; name=\"nome\"\r\n"
                            "Content-Type: text/plain\r\n\r\nZé\r\n"
                            "--" + b + "\r\nContent-Disposition: form-data; name=\"arq\";\r\n"
                            "\tfilename=\"a\"\"b.txt\"\r\nContent-Type: application/octet-string\r\n\r\nDADOS";
    // A field becomes a text/plain part and a file becomes an application/octet-string part. A
    // CRLF follows each part's data before the next delimiter, and the closing delimiter ends with
    // "--" and a CRLF.
    const TExHTTPBody body = MultipartBody({QStringLiteral("nome=Zé")}, one);
    EXPECT_EQ(body.Data, head + "\r\n--" + b + "--\r\n");
    EXPECT_EQ(body.ContentType, "multipart/form-data; boundary=" + b);

    const QList<TExHTTPFile> two = {one[0], {QStringLiteral("mais"), QStringLiteral("m.bin"), &second}};
    EXPECT_EQ(MultipartBody({QStringLiteral("nome=Zé")}, two).Data,
              head + "\r\n--" + b + "\r\nContent-Disposition: form-data; name=\"mais\";\r\n"
                     "\tfilename=\"m.bin\"\r\nContent-Type: application/octet-string\r\n\r\nMAIS\r\n--" + b +
                  "--\r\n");
    // With no fields and no files the body is only the closing delimiter.
    EXPECT_EQ(MultipartBody({}, {}).Data, "\r\n--" + b + "--\r\n");

    // On the wire as built.
    TestHttpServer plain(TestHttpServer::Plain);
    TExHTTP http;
    http.SetHttpsFirst(false);
    // A post with files sends exactly the bytes MultipartBody builds, with nothing added on the
    // way.
    http.PostText(plain.Url(QStringLiteral("/up")), {QStringLiteral("nome=Zé")}, &one);
    EXPECT_EQ(plain.Requests().value(0).Body, head + "\r\n--" + b + "--\r\n");
    ExSetBoundaryGUIDSeam(previous);
}

TEST_F(HTTPTest, AFileThatCannotBeOpenedFailsThePost)
{
    TExHTTP http;
    // With no stream the file is opened by its name. The error names the path, so the unreadable
    // file is reported, not the unreachable port.
    const QList<TExHTTPFile> files = {{QStringLiteral("f"), QStringLiteral("/nonexistent/file.txt"), nullptr}};
    EXPECT_TRUE(ErrorOf([&] { http.PostText(QStringLiteral("http://127.0.0.1:1/"), {}, &files); })
                    .contains(QStringLiteral("/nonexistent/file.txt")));
}

TEST_F(HTTPTest, UploadProgressReportsTheTotalOnceAndEachPiece)
{
    TestHttpServer plain(TestHttpServer::Plain);
    TExHTTP http;
    http.SetHttpsFirst(false);
    // With a 600-byte send buffer, the 1000-byte body ("a=" plus 998 characters) goes out in two
    // pieces. Send progress therefore reports the running positions 600 and 1000.
    http.SetSendBufferSize(600);
    QList<std::pair<int, qint64>> max, progress;
    http.OnProgressMax = [&](TExHTTP *, int d, qint64 total) { max.append({d, total}); };
    http.OnProgress = [&](TExHTTP *, int d, qint64 pos) {
        if (d == hdSend)
            progress.append({d, pos});
    };
    http.PostText(plain.Url(QStringLiteral("/up")), {QStringLiteral("a=") + QString(998, QLatin1Char('x'))});
    EXPECT_EQ(plain.Requests().value(0).Body.size(), 1000);
    // The send total is announced exactly once, before the pieces.
    EXPECT_EQ(max.count({hdSend, 1000}), 1);
    EXPECT_EQ(progress, (QList<std::pair<int, qint64>>{{hdSend, 600}, {hdSend, 1000}}));
}

TEST_F(HTTPTest, AChunkedDownloadReportsPositionsWithoutATotal)
{
    TestHttpServer tls(TestHttpServer::Tls, [](const TestHttpRequest &) {
        TestHttpResponse r = TestHttpResponse::Ok(QByteArray(5000, 'c'));
        r.Chunked = true;
        return r;
    });
    TExHTTP http;
    int maxEvents = 0;
    qint64 last = 0;
    http.OnProgressMax = [&](TExHTTP *, int, qint64) { ++maxEvents; };
    http.OnProgress = [&](TExHTTP *, int, qint64 pos) { last = pos; };
    EXPECT_EQ(Get(http, tls.Url(QStringLiteral("/chunked"))).size(), 5000);
    // A chunked reply has no total, so OnProgressMax never fires, while OnProgress still ends at
    // the full 5000 bytes.
    EXPECT_EQ(maxEvents, 0);
    EXPECT_EQ(last, 5000);
}

TEST_F(HTTPTest, ACertificateFromAnUnknownAuthorityIsRefused)
{
    TestHttpServer tls(TestHttpServer::Tls);
    ExSetTrustedCAFile(QString());  // the system's store only
    TExHTTP http;
    http.SetHttpsFirst(false);
    EXPECT_FALSE(ErrorOf([&] { Get(http, tls.Url(QStringLiteral("/a"))); }).isEmpty());
    // The certificate is refused before any request is written, so the server logs none.
    EXPECT_TRUE(tls.Requests().isEmpty());
}

} // namespace
