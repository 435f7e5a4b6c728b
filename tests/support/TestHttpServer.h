#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <functional>
#include <memory>
#include <utility>

// A request as the test server read it.
struct TestHttpRequest
{
    QByteArray Method;
    QByteArray Target;  // path and query
    QList<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    quint16 Port = 0;  // the server's port it reached

    QByteArray Header(const QByteArray &name) const;
};

struct TestHttpResponse
{
    int Status = 200;
    QList<std::pair<QByteArray, QByteArray>> Headers;
    QByteArray Body;
    bool Chunked = false;     // no Content-Length, the body in chunks
    qint64 StallAfter = -1;   // send this many body bytes, then nothing more
    bool Cut = false;         // with StallAfter: the connection closes there
    int TrickleMs = 0;        // send the body one byte at a time, this many ms apart

    static TestHttpResponse Ok(const QByteArray &body) { return {200, {}, body}; }
    static TestHttpResponse Redirect(int status, const QByteArray &location)
    {
        return {status, {{"Location", location}}, QByteArray()};
    }
};

using TestHttpHandler = std::function<TestHttpResponse(const TestHttpRequest &)>;

// A small HTTP/1.1 server on 127.0.0.1 with a thread of its own, plain or TLS with
// a certificate of the test authority (for "localhost" and 127.0.0.1). One request
// per connection. A plain server drops a connection that opens with a TLS handshake.
class TestHttpServer
{
public:
    enum TMode { Plain, Tls };
    // Port 0: any free port.
    explicit TestHttpServer(TMode mode, TestHttpHandler handler = nullptr, quint16 port = 0);
    ~TestHttpServer();
    TestHttpServer(const TestHttpServer &) = delete;
    TestHttpServer &operator=(const TestHttpServer &) = delete;

    quint16 Port() const { return m_port; }
    // "http://127.0.0.1:port" + path, or "https://localhost:port" + path.
    QString Url(const QString &path) const;
    // Runs on the server's thread.
    void SetHandler(TestHttpHandler handler);
    QList<TestHttpRequest> Requests() const;
    QStringList Targets() const;  // "GET /a" per request

    // The test authority's certificate file (made once per process with openssl).
    static QString CAFile();
    // The server certificate it signed (for "localhost" and 127.0.0.1) and its key.
    static QString ServerCertFile();
    static QString ServerKeyFile();
    // A port of 127.0.0.1 on which nothing listens (free when asked).
    static quint16 ClosedPort();

private:
    class Impl;
    std::unique_ptr<Impl> m_impl;
    TMode m_mode;
    quint16 m_port = 0;
};
