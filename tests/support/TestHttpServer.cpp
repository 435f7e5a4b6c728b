/*
 * Runs a small HTTP/1.1 server for tests on a thread of its own. The constructor moves Impl to
 * that thread and runs Listen there while blocking, so the port is known once construction
 * finishes. Each accepted socket gathers bytes until the headers and the Content-Length body are
 * complete, records the request, and writes the handler's response, whose flags can chunk, stall,
 * cut or trickle the body. Requests and Handler are shared with the test thread under Mutex. TLS
 * mode uses a test authority and a server certificate that openssl creates once per process.
 */
#include "TestHttpServer.h"

#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QProcess>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslKey>
#include <QSslServer>
#include <QSslSocket>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Owns the temporary folder, so the three files last as long as this object.
struct TCertificates
{
    QTemporaryDir Dir;
    QString CA;
    QString Cert;
    QString Key;
};

void RunOpenssl(const QString &dir, const QStringList &args)
{
    QProcess p;
    p.setWorkingDirectory(dir);
    p.start(QStringLiteral("openssl"), args);
    // A failing or timed-out openssl records a test failure but throws nothing.
    if (!p.waitForFinished(30000) || p.exitCode() != 0)
        ADD_FAILURE() << "openssl failed: " << args.join(u' ').toStdString() << "\n"
                      << p.readAllStandardError().toStdString();
}

const TCertificates &Certificates()
{
    // Built once, on the first call, and kept for the whole process.
    static const std::unique_ptr<TCertificates> certs = [] {
        auto c = std::make_unique<TCertificates>();
        const QString d = c->Dir.path();
        // Each key is a new P-256 key that is written without a passphrase.
        const QStringList ec = {QStringLiteral("-newkey"), QStringLiteral("ec"), QStringLiteral("-pkeyopt"),
                                QStringLiteral("ec_paramgen_curve:prime256v1"), QStringLiteral("-nodes")};
        // A self-signed authority, valid for three days, allowed to sign certificates.
        RunOpenssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-x509")} + ec +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("ca.key"), QStringLiteral("-out"),
                                      QStringLiteral("ca.pem"), QStringLiteral("-days"), QStringLiteral("3"),
                                      QStringLiteral("-subj"), QStringLiteral("/CN=Zelpar Test CA"),
                                      QStringLiteral("-addext"), QStringLiteral("basicConstraints=critical,CA:TRUE"),
                                      QStringLiteral("-addext"), QStringLiteral("keyUsage=critical,keyCertSign")});
        RunOpenssl(d, QStringList{QStringLiteral("req"), QStringLiteral("-new")} + ec +
                          QStringList{QStringLiteral("-keyout"), QStringLiteral("server.key"), QStringLiteral("-out"),
                                      QStringLiteral("server.csr"), QStringLiteral("-subj"),
                                      QStringLiteral("/CN=localhost")});
        QFile ext(c->Dir.filePath(QStringLiteral("ext.cnf")));
        if (ext.open(QIODevice::WriteOnly))
            ext.write("subjectAltName=DNS:localhost,IP:127.0.0.1\nbasicConstraints=CA:FALSE\n"
                      "extendedKeyUsage=serverAuth\n");
        ext.close();
        RunOpenssl(d, {QStringLiteral("x509"), QStringLiteral("-req"), QStringLiteral("-in"),
                       QStringLiteral("server.csr"), QStringLiteral("-CA"), QStringLiteral("ca.pem"),
                       QStringLiteral("-CAkey"), QStringLiteral("ca.key"), QStringLiteral("-set_serial"),
                       QStringLiteral("2"), QStringLiteral("-days"), QStringLiteral("3"), QStringLiteral("-out"),
                       QStringLiteral("server.pem"), QStringLiteral("-extfile"), QStringLiteral("ext.cnf")});
        c->CA = c->Dir.filePath(QStringLiteral("ca.pem"));
        c->Cert = c->Dir.filePath(QStringLiteral("server.pem"));
        c->Key = c->Dir.filePath(QStringLiteral("server.key"));
        return c;
    }();
    return *certs;
}

QByteArray ReadAll(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

QByteArray ReasonOf(int status)
{
    switch (status) {
    case 200: return "OK";
    case 404: return "Not Found";
    default: return "Status";
    }
}

} // namespace

QByteArray TestHttpRequest::Header(const QByteArray &name) const
{
    // Names compare case-insensitively and the first match wins; an absent header gives an empty
    // array.
    for (const auto &[key, value] : Headers)
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    return QByteArray();
}

// Lives on the server's thread.
class TestHttpServer::Impl : public QObject
{
public:
    QThread Thread;
    std::unique_ptr<QTcpServer> Server;
    // Guards Handler and Requests, which the test thread reads and replaces.
    mutable QMutex Mutex;
    TestHttpHandler Handler;
    QList<TestHttpRequest> Requests;

    void Listen(bool tls, quint16 &port)
    {
        const quint16 wanted = port;
        if (tls) {
            auto server = std::make_unique<QSslServer>();
            QSslConfiguration config = QSslConfiguration::defaultConfiguration();
            config.setLocalCertificate(QSslCertificate(ReadAll(Certificates().Cert)));
            config.setPrivateKey(QSslKey(ReadAll(Certificates().Key), QSsl::Ec));
            config.setPeerVerifyMode(QSslSocket::VerifyNone);
            server->setSslConfiguration(config);
            Server = std::move(server);
        } else {
            Server = std::make_unique<QTcpServer>();
        }
        // One signal may stand for several connections, so all pending ones are drained.
        connect(Server.get(), &QTcpServer::pendingConnectionAvailable, this, [this] {
            while (QTcpSocket *socket = Server->nextPendingConnection())
                Serve(socket);
        });
        // With port 0 the system picks a free port; serverPort reports the real one, and the
        // reference writes it back into m_port.
        Server->listen(QHostAddress::LocalHost, wanted);
        port = Server->serverPort();
    }

    void Serve(QTcpSocket *socket)
    {
        // One buffer per connection, kept alive by the lambda, gathers partial reads.
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            *buffer += socket->readAll();
            if (buffer->startsWith('\x16')) {  // a TLS handshake on the plain port
                socket->abort();
                return;
            }
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            TestHttpRequest request;
            request.Port = Server->serverPort();
            // Splitting on '\n' leaves the '\r', which trimmed removes: "GET /a HTTP/1.1\r" gives
            // Method "GET" and Target "/a".
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            const QList<QByteArray> first = lines.value(0).trimmed().split(' ');
            request.Method = first.value(0);
            request.Target = first.value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const qsizetype colon = lines[i].indexOf(':');
                // A colon at position 0 or none at all means the line has no header name and is
                // skipped.
                if (colon > 0)
                    request.Headers.append({lines[i].left(colon).trimmed(), lines[i].mid(colon + 1).trimmed()});
            }
            // A missing Content-Length parses as 0, so the request is taken to have no body.
            const qsizetype length = request.Header("Content-Length").toLongLong();
            // The full body is awaited first: with headers ending at 40 and a length of 10, 54
            // bytes are needed.
            if (buffer->size() < end + 4 + length)
                return;
            request.Body = buffer->mid(end + 4, length);
            buffer->clear();
            // The handler is copied under the lock and called outside it, so a handler may call
            // Requests or SetHandler without deadlocking on the non-recursive mutex.
            TestHttpHandler handler;
            {
                QMutexLocker lock(&Mutex);
                Requests.append(request);
                handler = Handler;
            }
            Respond(socket, handler ? handler(request) : TestHttpResponse::Ok("ok"));
        });
    }

    static void Respond(QTcpSocket *socket, const TestHttpResponse &r)
    {
        QByteArray head = "HTTP/1.1 " + QByteArray::number(r.Status) + ' ' + ReasonOf(r.Status) + "\r\n";
        for (const auto &[key, value] : r.Headers)
            head += key + ": " + value + "\r\n";
        // Every response closes its connection, hence one request per connection.
        head += "Connection: close\r\n";
        // Content-Length always states the full body, even when StallAfter cuts it, so the client
        // goes on waiting for bytes that never arrive.
        head += r.Chunked ? QByteArray("Transfer-Encoding: chunked\r\n")
                          : "Content-Length: " + QByteArray::number(r.Body.size()) + "\r\n";
        head += "\r\n";
        const QByteArray body = r.StallAfter >= 0 ? r.Body.left(r.StallAfter) : r.Body;
        if (r.TrickleMs > 0) {
            socket->write(head);
            auto *timer = new QTimer(socket);
            auto sent = std::make_shared<qsizetype>(0);
            // Each tick writes one byte: a three-byte body at 50 ms goes out at 50, 100 and 150
            // ms, and the connection closes on the fourth tick.
            QObject::connect(timer, &QTimer::timeout, socket, [socket, timer, body, sent] {
                if (*sent >= body.size()) {
                    timer->stop();
                    socket->disconnectFromHost();
                    return;
                }
                socket->write(body.mid((*sent)++, 1));
            });
            timer->start(r.TrickleMs);
            return;
        }
        if (r.Chunked) {
            // Chunks of up to 1000 bytes with hex sizes: 2500 bytes become chunks of 3e8, 3e8 and
            // 1f4.
            for (qsizetype i = 0; i < body.size(); i += 1000) {
                const QByteArray piece = body.mid(i, 1000);
                head += QByteArray::number(piece.size(), 16) + "\r\n" + piece + "\r\n";
            }
            // A stalled body gets no final zero chunk, so the response never ends.
            if (r.StallAfter < 0)
                head += "0\r\n\r\n";
        } else {
            head += body;
        }
        socket->write(head);
        // A stalled response leaves the connection open unless Cut is set.
        if (r.StallAfter < 0 || r.Cut)
            socket->disconnectFromHost();
    }
};

TestHttpServer::TestHttpServer(TMode mode, TestHttpHandler handler, quint16 port)
    : m_impl(std::make_unique<Impl>()), m_mode(mode), m_port(port)
{
    if (mode == Tls)
        Certificates();  // made on this thread, before the server's uses them
    m_impl->Handler = std::move(handler);
    m_impl->moveToThread(&m_impl->Thread);
    m_impl->Thread.start();
    // Blocking until Listen returns means m_port holds the real port once construction is done.
    QMetaObject::invokeMethod(m_impl.get(), [this, mode] { m_impl->Listen(mode == Tls, m_port); },
                              Qt::BlockingQueuedConnection);
}

TestHttpServer::~TestHttpServer()
{
    // Impl is moved back to the destroying thread, so unique_ptr deletes it on a thread that owns
    // it after the server thread has stopped.
    QThread *home = QThread::currentThread();
    QMetaObject::invokeMethod(m_impl.get(), [this, home] {
        m_impl->Server.reset();  // with its connections
        m_impl->moveToThread(home);
    }, Qt::BlockingQueuedConnection);
    // The thread is a member of Impl, so it must be finished before m_impl is destroyed.
    m_impl->Thread.quit();
    m_impl->Thread.wait();
}

QString TestHttpServer::Url(const QString &path) const
{
    // TLS uses "localhost" to match the certificate's name; plain uses the address.
    return (m_mode == Tls ? QStringLiteral("https://localhost:%1") : QStringLiteral("http://127.0.0.1:%1"))
               .arg(m_port) + path;
}

void TestHttpServer::SetHandler(TestHttpHandler handler)
{
    QMutexLocker lock(&m_impl->Mutex);
    m_impl->Handler = std::move(handler);
}

QList<TestHttpRequest> TestHttpServer::Requests() const
{
    QMutexLocker lock(&m_impl->Mutex);
    return m_impl->Requests;
}

QStringList TestHttpServer::Targets() const
{
    QStringList out;
    for (const TestHttpRequest &r : Requests())
        out << QString::fromLatin1(r.Method + ' ' + r.Target);
    return out;
}

QString TestHttpServer::CAFile()
{
    return Certificates().CA;
}

QString TestHttpServer::ServerCertFile()
{
    return Certificates().Cert;
}

QString TestHttpServer::ServerKeyFile()
{
    return Certificates().Key;
}

quint16 TestHttpServer::ClosedPort()
{
    QTcpServer server;
    // The system picks the port and the listener closes on return, so that port is free at that
    // moment.
    server.listen(QHostAddress::LocalHost);
    return server.serverPort();
}
