/*
 * Runs a scripted SMTP server for tests on its own thread. Impl is the listener, and each accepted
 * socket gets a TestSmtpSession, owned by the socket, that splits CRLF lines, answers EHLO,
 * STARTTLS, AUTH PLAIN and LOGIN, MAIL, RCPT, DATA and a few others, and stores each finished
 * message. Every line in both directions goes into Dialogue and every message into Messages, both
 * under Impl's mutex, and the test thread reads copies of them. An optional script sees "CONNECT",
 * each command and the closing "." first, and can answer, drop or stall. STARTTLS uses the
 * certificate made for TestHttpServer, and ParseWithPythonEmail turns a message into JSON with
 * python3's email package.
 */
#include "TestSmtpServer.h"

#include "TestHttpServer.h"

#include <QFile>
#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QProcess>
#include <QSslCertificate>
#include <QSslKey>
#include <QSslSocket>
#include <QTcpServer>
#include <QThread>
#include <gtest/gtest.h>

namespace {

QByteArray ReadFileBytes(const QString &file)
{
    QFile f(file);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The address inside "<...>" and what follows the closing bracket.
std::pair<QByteArray, QByteArray> PathAndParams(const QByteArray &argument)
{
    // " <a@b> SIZE=10" gives the pair "a@b" and "SIZE=10"; without brackets the trimmed argument
    // is the path and no parameters follow.
    const qsizetype open = argument.indexOf('<');
    const qsizetype close = argument.indexOf('>', open + 1);
    if (open < 0 || close < 0)
        return {argument.trimmed(), QByteArray()};
    return {argument.mid(open + 1, close - open - 1), argument.mid(close + 1).trimmed()};
}

} // namespace

// The listener and its sessions; lives on the server's thread.
class TestSmtpServer::Impl : public QTcpServer
{
public:
    QThread Thread;
    // Set before the thread starts and only read afterwards, so sessions read it without the
    // mutex.
    TOptions Options;
    // Copied under the mutex each time it is used.
    TScript Script;
    mutable QMutex Mutex;
    QList<TestSmtpMessage> Messages;
    QList<TestSmtpLine> Dialogue;

protected:
    void incomingConnection(qintptr descriptor) override;
};

namespace {

// One client's session.
class TestSmtpSession : public QObject
{
public:
    // A child of the socket, freed with it.
    TestSmtpSession(TestSmtpServer::Impl &server, QSslSocket *socket)
        : QObject(socket), m_server(server), m_socket(socket)
    {
        connect(socket, &QSslSocket::readyRead, this, [this] { Receive(); });
        // Deleting the socket also frees this session, which is its child.
        connect(socket, &QSslSocket::disconnected, this, [this] { m_socket->deleteLater(); });
        // Any scripted reply to "CONNECT" takes the place of the greeting.
        if (!Scripted("CONNECT"))
            Send("220 localhost ESMTP test");
    }

private:
    enum TState { Command, AuthPlain, AuthLoginUser, AuthLoginPassword, Data };

    void Record(bool client, const QByteArray &text)
    {
        QMutexLocker lock(&m_server.Mutex);
        // Records the direction and whether the link was encrypted at that moment.
        m_server.Dialogue.append({client, m_socket->isEncrypted(), text});
    }
    void Send(const QByteArray &lines)
    {
        for (const QByteArray &line : lines.split('\n'))
            Record(false, line);
        // Lines are given with '\n' and sent with CRLF: "250-a\n250 b" is recorded as two lines
        // and sent as "250-a\r\n250 b\r\n".
        m_socket->write(lines.split('\n').join("\r\n") + "\r\n");
    }
    // The script's reply, when it gives one.
    bool Scripted(const QByteArray &command)
    {
        TestSmtpServer::TScript script;
        {
            QMutexLocker lock(&m_server.Mutex);
            script = m_server.Script;
        }
        // An empty reply means the script leaves the command alone; "DROP" aborts the connection,
        // "STALL" answers nothing, and any other reply is sent.
        const QByteArray reply = script ? script(command) : QByteArray();
        if (reply.isEmpty())
            return false;
        if (reply == "DROP")
            m_socket->abort();
        else if (reply != "STALL")
            Send(reply);
        return true;
    }

    void Receive()
    {
        m_buffer += m_socket->readAll();
        // Once the socket is no longer connected (after QUIT or DROP), buffered lines are left
        // unread; a partial line stays in m_buffer until its CRLF arrives.
        for (qsizetype end; m_socket->state() == QAbstractSocket::ConnectedState && (end = m_buffer.indexOf("\r\n")) >= 0;) {
            const QByteArray line = m_buffer.left(end);
            m_buffer.remove(0, end + 2);
            if (m_state == Data)
                DataLine(line);
            else
                Line(line);
        }
    }

    void DataLine(const QByteArray &line)
    {
        if (line != ".") {
            // Dot-stuffing is undone (a line "..x" is stored as ".x"), and data lines are not
            // recorded in Dialogue.
            m_message.Data += (line.startsWith('.') ? line.mid(1) : line) + "\r\n";
            return;
        }
        Record(true, ".");
        m_state = Command;
        // A scripted reply to "." replaces the acceptance, and the message is not stored.
        if (Scripted("."))
            return;
        m_message.Tls = m_socket->isEncrypted();
        m_message.User = m_user;
        {
            QMutexLocker lock(&m_server.Mutex);
            m_server.Messages.append(m_message);
        }
        m_message = TestSmtpMessage();
        Send("250 2.0.0 Ok: queued");
    }

    void Line(const QByteArray &line)
    {
        Record(true, line);
        // In the AUTH states a line is a base64 answer and not a command, so the script never sees
        // it.
        switch (m_state) {
        case AuthPlain: return Verdict(QByteArray::fromBase64(line));
        case AuthLoginUser:
            m_loginUser = QByteArray::fromBase64(line);
            m_state = AuthLoginPassword;
            return Send("334 UGFzc3dvcmQ6");
        // LOGIN is rebuilt into PLAIN's "\0user\0password" form, so Verdict checks both mechanisms
        // the same way.
        case AuthLoginPassword: return Verdict('\0' + m_loginUser + '\0' + QByteArray::fromBase64(line));
        default: break;
        }
        if (Scripted(line))
            return;
        // The verb is matched without regard to case; the argument keeps its case.
        const qsizetype blank = line.indexOf(' ');
        const QByteArray verb = (blank < 0 ? line : line.left(blank)).toUpper();
        const QByteArray argument = blank < 0 ? QByteArray() : line.mid(blank + 1);
        const TestSmtpServer::TOptions &o = m_server.Options;
        if (verb == "EHLO") {
            // "250-" marks lines that continue, and the last line, "250 8BITMIME", ends the reply.
            QByteArrayList lines{"250-localhost greets " + argument};
            if (o.Size > 0)
                lines << "250-SIZE " + QByteArray::number(o.Size);
            if (!o.Auth.isEmpty())
                lines << "250-AUTH " + o.Auth;
            if (o.OfferStartTls && !m_socket->isEncrypted())
                lines << "250-STARTTLS";
            lines << "250 8BITMIME";
            Send(lines.join('\n'));
        } else if (verb == "HELO") {
            Send("250 localhost");
        } else if (verb == "STARTTLS" && o.OfferStartTls && !m_socket->isEncrypted()) {
            Send("220 2.0.0 Ready to start TLS");
            // The 220 reply is flushed in plain text before the handshake begins.
            m_socket->flush();
            m_socket->setLocalCertificate(QSslCertificate(ReadFileBytes(TestHttpServer::ServerCertFile())));
            m_socket->setPrivateKey(QSslKey(ReadFileBytes(TestHttpServer::ServerKeyFile()), QSsl::Ec));
            m_socket->setPeerVerifyMode(QSslSocket::VerifyNone);
            m_socket->startServerEncryption();
        } else if (verb == "AUTH" && !o.Auth.isEmpty()) {
            const QList<QByteArray> parts = argument.split(' ');
            const QByteArray mechanism = parts.value(0).toUpper();
            if (mechanism == "PLAIN" && parts.size() > 1) {
                Verdict(QByteArray::fromBase64(parts[1]));
            } else if (mechanism == "PLAIN") {
                m_state = AuthPlain;
                Send("334 ");
            } else if (mechanism == "LOGIN" && parts.size() > 1) {
                m_loginUser = QByteArray::fromBase64(parts[1]);
                m_state = AuthLoginPassword;
                Send("334 UGFzc3dvcmQ6");
            } else if (mechanism == "LOGIN") {
                m_state = AuthLoginUser;
                Send("334 VXNlcm5hbWU6");
            } else {
                Send("504 5.5.4 Unrecognized authentication type");
            }
        } else if (verb == "MAIL") {
            const auto [path, params] = PathAndParams(argument.mid(argument.indexOf(':') + 1));
            const qsizetype at = params.toUpper().indexOf("SIZE=");
            // With Size 1000, "SIZE=2000" is refused with 552; a MAIL command without SIZE= is not
            // checked.
            if (o.Size > 0 && at >= 0 && params.mid(at + 5).split(' ').value(0).toLongLong() > o.Size)
                return Send("552 5.3.4 Message size exceeds fixed limit");
            // Each MAIL starts a new message and drops any earlier recipients.
            m_message = TestSmtpMessage();
            m_message.MailFrom = path;
            m_message.MailParams = params;
            Send("250 2.1.0 Ok");
        } else if (verb == "RCPT") {
            m_message.Recipients.append(PathAndParams(argument.mid(argument.indexOf(':') + 1)).first);
            Send("250 2.1.5 Ok");
        } else if (verb == "DATA") {
            // DATA needs at least one RCPT first.
            if (m_message.Recipients.isEmpty())
                return Send("503 5.5.1 Error: need RCPT command");
            m_state = Data;
            Send("354 End data with <CR><LF>.<CR><LF>");
        } else if (verb == "RSET" || verb == "NOOP") {
            Send("250 2.0.0 Ok");
        } else if (verb == "QUIT") {
            Send("221 2.0.0 Bye");
            m_socket->disconnectFromHost();
        } else {
            Send("502 5.5.2 Error: command not recognized");
        }
    }

    void Verdict(const QByteArray &plain)
    {
        m_state = Command;
        const QList<QByteArray> fields = plain.split('\0');
        const TestSmtpServer::TOptions &o = m_server.Options;
        // "\0u\0p" splits into "", "u" and "p"; the first field is ignored, and any other count of
        // fields fails.
        if (fields.size() == 3 && fields[1] == o.User && fields[2] == o.Password) {
            // Stored as the User of each message accepted later in the session.
            m_user = fields[1];
            Send("235 2.7.0 Authentication successful");
        } else {
            Send("535 5.7.8 Authentication credentials invalid");
        }
    }

    TestSmtpServer::Impl &m_server;
    QSslSocket *m_socket;
    QByteArray m_buffer;
    TState m_state = Command;
    QByteArray m_loginUser;
    QByteArray m_user;
    TestSmtpMessage m_message;
};

} // namespace

void TestSmtpServer::Impl::incomingConnection(qintptr descriptor)
{
    // Parented to Impl so that the destructor can find and delete it.
    auto *socket = new QSslSocket(this);
    if (!socket->setSocketDescriptor(descriptor)) {
        delete socket;
        return;
    }
    new TestSmtpSession(*this, socket);
}

TestSmtpServer::TestSmtpServer(TOptions options, TScript script) : m_impl(std::make_unique<Impl>())
{
    TestHttpServer::CAFile();  // the certificates are made on this thread, before the sessions use them
    m_impl->Options = std::move(options);
    m_impl->Script = std::move(script);
    m_impl->moveToThread(&m_impl->Thread);
    m_impl->Thread.start();
    // Blocking here means m_port is set once construction is done.
    QMetaObject::invokeMethod(m_impl.get(), [this] {
        m_impl->listen(QHostAddress::LocalHost);
        m_port = m_impl->serverPort();
    }, Qt::BlockingQueuedConnection);
}

TestSmtpServer::~TestSmtpServer()
{
    QThread *home = QThread::currentThread();
    QMetaObject::invokeMethod(m_impl.get(), [this, home] {
        m_impl->close();
        // Deletes the sockets, and with them their sessions, on the server thread before Impl
        // moves back.
        qDeleteAll(m_impl->findChildren<QSslSocket *>(Qt::FindDirectChildrenOnly));
        m_impl->moveToThread(home);
    }, Qt::BlockingQueuedConnection);
    // The thread is a member of Impl, so it must stop before m_impl is destroyed.
    m_impl->Thread.quit();
    m_impl->Thread.wait();
}

QList<TestSmtpMessage> TestSmtpServer::Messages() const
{
    QMutexLocker lock(&m_impl->Mutex);
    return m_impl->Messages;
}

QList<TestSmtpLine> TestSmtpServer::Dialogue() const
{
    QMutexLocker lock(&m_impl->Mutex);
    return m_impl->Dialogue;
}

QList<QByteArray> TestSmtpServer::Commands() const
{
    QList<QByteArray> out;
    for (const TestSmtpLine &line : Dialogue())
        if (line.Client)
            out.append(line.Text);
    return out;
}

QString TestSmtpServer::Transcript() const
{
    QStringList out;
    // Each entry looks like "C: EHLO x [tls]" or "S: 250 ...".
    for (const TestSmtpLine &line : Dialogue())
        out << QString::fromUtf8((line.Client ? "C: " : "S: ") + line.Text + (line.Tls ? " [tls]" : ""));
    return out.join(u'\n');
}

QByteArray ParseWithPythonEmail(const QByteArray &message)
{
    static const char script[] = R"(
import base64, email, json, sys
from email import policy
msg = email.message_from_bytes(sys.stdin.buffer.read(), policy=policy.default)
def h(name):
    v = msg[name]
    return None if v is None else str(v)
out = {k: h(k) for k in ('From', 'Reply-To', 'To', 'CC', 'Bcc', 'Subject', 'Message-ID', 'Date',
                         'X-Mailer', 'User-Agent', 'MIME-Version')}
out['content_type'] = msg.get_content_type()
out['defects'] = [type(d).__name__ for p in msg.walk() for d in p.defects]
out['parts'] = []
for p in msg.walk():
    if p.is_multipart():
        continue
    data = p.get_payload(decode=True)
    part = {'type': p.get_content_type(), 'charset': p.get_content_charset(),
            'disposition': p.get_content_disposition(), 'filename': p.get_filename(),
            'description': p['Content-Description'], 'base64': base64.b64encode(data).decode()}
    if p.get_content_maintype() == 'text':
        part['text'] = p.get_content()
    out['parts'].append(part)
print(json.dumps(out))
)";
    QProcess python;
    // The message goes to stdin and closeWriteChannel sends end of file; the printed JSON holds
    // the main headers, the content type, any parser defects and each part's decoded content.
    python.start(QStringLiteral("python3"), {QStringLiteral("-c"), QString::fromLatin1(script)});
    python.write(message);
    python.closeWriteChannel();
    // On a failure or a timeout, a test failure is recorded and whatever output there is gets
    // returned.
    if (!python.waitForFinished(30000) || python.exitCode() != 0)
        ADD_FAILURE() << "python3 email failed: " << python.readAllStandardError().toStdString();
    return python.readAllStandardOutput();
}
