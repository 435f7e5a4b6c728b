#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

// A message as the test server accepted it.
struct TestSmtpMessage
{
    QByteArray MailFrom;  // the reverse path without its brackets
    QByteArray MailParams;  // what follows it ("SIZE=1234")
    QList<QByteArray> Recipients;
    QByteArray Data;  // dots unstuffed, without the final "."
    bool Tls = false;
    QByteArray User;  // authenticated as, or empty
};

// One line of the session, as the server saw it.
struct TestSmtpLine
{
    bool Client = false;
    bool Tls = false;
    QByteArray Text;  // without its line break
};

// A small ESMTP server on 127.0.0.1 with a thread of its own: EHLO and HELO, SIZE,
// STARTTLS with a certificate of the test authority, AUTH PLAIN and LOGIN, MAIL,
// RCPT, DATA, RSET, NOOP, QUIT. Every line of every session is recorded; a script
// may replace the reply to any command.
class TestSmtpServer
{
public:
    struct TOptions
    {
        bool OfferStartTls = true;
        QByteArray Auth = "PLAIN LOGIN";  // the mechanisms offered; empty: no AUTH
        qint64 Size = 10 * 1024 * 1024;   // the SIZE offered; 0: none
        QByteArray User = "vendedor";
        QByteArray Password = "segredo";
    };
    // Called on the server's thread with each command line ("." ends the data,
    // "CONNECT" stands for the greeting). A reply given replaces the server's own
    // (the command then has no other effect); "DROP" closes the connection at once,
    // "STALL" answers nothing.
    using TScript = std::function<QByteArray(const QByteArray &command)>;

    explicit TestSmtpServer(TOptions options, TScript script = nullptr);
    TestSmtpServer() : TestSmtpServer(TOptions{}) {}
    ~TestSmtpServer();
    TestSmtpServer(const TestSmtpServer &) = delete;
    TestSmtpServer &operator=(const TestSmtpServer &) = delete;

    quint16 Port() const { return m_port; }
    QList<TestSmtpMessage> Messages() const;
    QList<TestSmtpLine> Dialogue() const;
    // The client's lines ("EHLO host", "MAIL FROM:<a> SIZE=10"...), in order.
    QList<QByteArray> Commands() const;
    // Every line, "C: " or "S: " in front and " [tls]" after those sent encrypted.
    QString Transcript() const;

    class Impl;  // the listener and its sessions, on the server's thread

private:
    std::unique_ptr<Impl> m_impl;
    quint16 m_port = 0;
};

// The fields of a message as Python's email package reads it back (a JSON text):
// headers decoded, and per leaf part its type, charset, disposition, file name,
// text (for text parts) and base64 of the decoded bytes.
QByteArray ParseWithPythonEmail(const QByteArray &message);
