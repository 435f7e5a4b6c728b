// The SMTP client against a local server: the session, the envelope, TLS, the
// credentials and every way a server refuses.
#include "ErrorOf.h"
#include "ExCurl.h"
#include "ExSMTP.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "TestSmtpServer.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSysInfo>
#include <QTcpServer>

namespace {

// The server's refusals name its code; a failure of the connection says what happened.
const QString kFalhaConectar = QStringLiteral("Falha ao conectar do servidor.\n\r");
const QString kFalhaEnviar = QStringLiteral("Falha ao enviar mensagem.\n\r");

// Every byte value, so that any damage on the way shows.
QByteArray AllBytes()
{
    // Builds 40 rounds of the values 0 to 255, so 10240 bytes, where every byte value appears and
    // any change on the way to the server shows up after the base64 round trip.
    QByteArray out;
    for (int round = 0; round < 40; ++round)
        for (int b = 0; b < 256; ++b)
            out += char(b);
    return out;
}

// A script that refuses one command line.
TestSmtpServer::TScript Refuse(const QByteArray &command, const QByteArray &reply)
{
    return [command, reply](const QByteArray &line) { return line == command ? reply : QByteArray(); };
}

// Reads the JSON that ParseWithPythonEmail returns for the received bytes as an object; the keys
// the tests read are header names plus content_type, defects and parts.
QJsonObject Parsed(const QByteArray &message)
{
    return QJsonDocument::fromJson(ParseWithPythonEmail(message)).object();
}

class SMTPTest : public ::testing::Test
{
protected:
    // Each test starts out trusting the test authority, and TearDown clears it, so a test that
    // changes it, such as the untrusted-certificate one, leaves nothing behind.
    void SetUp() override { ExSetTrustedCAFile(TestHttpServer::CAFile()); }
    void TearDown() override { ExSetTrustedCAFile(QString()); }

    // Each client points at localhost on the server's port, with STARTTLS on and the credentials
    // "vendedor" and "segredo" unless a test asks otherwise.
    static std::unique_ptr<TExSMTP> Client(const TestSmtpServer &server, bool tls = true,
                                           const QString &user = QStringLiteral("vendedor"),
                                           const QString &password = QStringLiteral("segredo"))
    {
        auto c = std::make_unique<TExSMTP>();
        c->SetHost(QStringLiteral("localhost"));
        c->SetPort(server.Port());
        c->SetUseTLS(tls);
        c->SetUserName(user);
        c->SetPassword(password);
        c->SetTimeout(30000);  // only a server that stops answering reaches it
        return c;
    }
    // Fills every field a test checks: two To, one CC, one BCC, non-ASCII subject and body, UTF-8,
    // and one PDF attachment made of AllBytes.
    static void Message(TExEmailMsg &m)
    {
        m.From = QStringLiteral("empresa@exemplo.com.br");
        m.ReplyTo = QStringLiteral("empresa@exemplo.com.br");
        m.To = QStringList{QStringLiteral("ana@cliente.com.br"), QStringLiteral("bia@cliente.com.br")};
        m.CC = QStringList{QStringLiteral("caio@cliente.com.br")};
        m.BCC = QStringList{QStringLiteral("oculto@empresa.com.br")};
        m.Subject = QStringLiteral("Orçamento nº 12 — ação");
        m.Body = QStringList{QStringLiteral("Olá, João!"), QString(), QStringLiteral("Segue o orçamento com acentuação.")};
        m.Charset = csUTF8;
        QBuffer pdf;
        QByteArray bytes = AllBytes();
        pdf.setBuffer(&bytes);
        m.Attachments.Add(std::make_unique<TExAttachment>(pdf, QStringLiteral("relatório.pdf")));
    }
    // Connects and sends; the error's text, or empty.
    static QString Enviar(TExSMTP &client, const TExEmailMsg &m)
    {
        // Connect and Send run in one call, so an error from either step comes back as the same
        // kind of text; the prefix then tells the connect step from the send step.
        return ErrorOf([&] {
            client.Connect();
            client.Send(m);
        });
    }
    // The commands' verbs; the lines that answer a challenge are left out.
    static QList<QByteArray> Verbs(const TestSmtpServer &server)
    {
        // A LOGIN exchange's base64 lines match none of these verbs and drop out; "." stands for
        // the end of the message data.
        static const QList<QByteArray> known{"EHLO", "HELO", "STARTTLS", "AUTH", "MAIL", "RCPT", "DATA", ".", "QUIT"};
        QList<QByteArray> out;
        for (const QByteArray &c : server.Commands())
            if (const QByteArray verb = c.split(' ').value(0).toUpper(); known.contains(verb))
                out.append(verb);
        return out;
    }
};

TEST_F(SMTPTest, SessionGoesThroughStartTlsAndAuthenticatesBeforeTheEnvelope)
{
    // "PLAIN LOGIN" offers both mechanisms, and the expected session still holds exactly one AUTH.
    for (const QByteArray &mechanism : {QByteArray("PLAIN"), QByteArray("LOGIN"), QByteArray("PLAIN LOGIN")}) {
        TestSmtpServer::TOptions o;
        o.Auth = mechanism;
        TestSmtpServer server(o);
        auto client = Client(server);
        TExEmailMsg m;
        Message(m);
        // The clock, the GUID and the boundary are fixed, so composing m again after the session
        // must give exactly the bytes the server received.
        const FixedClock clock(QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9), Qt::OffsetFromUTC, -3 * 3600));
        client->Mime().NewGUID = [] { return QStringLiteral("0F1E2D3C-4B5A-6978-8796-A5B4C3D2E1F0"); };
        client->Mime().NewBoundary = [] { return QByteArray("=_limite"); };
        ASSERT_EQ(Enviar(*client, m), QString()) << server.Transcript().toStdString();

        // EHLO comes again after STARTTLS, and there are four RCPT: two To, one CC, one BCC.
        const QList<QByteArray> expected{"EHLO", "STARTTLS", "EHLO", "AUTH", "MAIL", "RCPT", "RCPT", "RCPT", "RCPT", "DATA", ".", "QUIT"};
        EXPECT_EQ(Verbs(server), expected) << server.Transcript().toStdString();
        // The greeting names the machine's host name as the system reports it.
        const QByteArray ehlo = "EHLO " + QSysInfo::machineHostName().toUtf8();
        EXPECT_EQ(server.Commands().value(0), ehlo);
        // Every client line sent before TLS is an EHLO or STARTTLS, so AUTH and the envelope only
        // ever travel encrypted.
        for (const TestSmtpLine &line : server.Dialogue()) {
            if (line.Client && !line.Tls) {
                EXPECT_TRUE(line.Text.startsWith("EHLO") || line.Text == "STARTTLS") << line.Text.toStdString();
            }
        }

        ASSERT_EQ(server.Messages().size(), 1);
        const TestSmtpMessage r = server.Messages().first();
        const QByteArray composed = client->Mime().Compose(m);
        EXPECT_EQ(r.Data, composed);
        EXPECT_EQ(r.MailFrom, "empresa@exemplo.com.br");
        // The default server offers SIZE, so MAIL FROM carries the composed length; the test with
        // Size set to 0 checks that the parameter is left out.
        EXPECT_EQ(r.MailParams, "SIZE=" + QByteArray::number(composed.size()));
        EXPECT_EQ(r.Recipients, (QList<QByteArray>{"ana@cliente.com.br", "bia@cliente.com.br", "caio@cliente.com.br",
                                                   "oculto@empresa.com.br"}));
        EXPECT_TRUE(r.Tls);
        EXPECT_EQ(r.User, "vendedor");
        EXPECT_TRUE(client->RefusedRecipients().isEmpty());
    }
}

TEST_F(SMTPTest, TheReceivedMessageReadsBackWithItsAccentsAndAttachmentBytes)
{
    TestSmtpServer server;
    auto client = Client(server);
    TExEmailMsg m;
    Message(m);
    ASSERT_EQ(Enviar(*client, m), QString());
    ASSERT_EQ(server.Messages().size(), 1);
    const QJsonObject p = Parsed(server.Messages().first().Data);
    EXPECT_EQ(p["Subject"].toString(), QStringLiteral("Orçamento nº 12 — ação"));
    EXPECT_EQ(p["From"].toString(), QStringLiteral("empresa@exemplo.com.br"));
    EXPECT_EQ(p["To"].toString(), QStringLiteral("ana@cliente.com.br, bia@cliente.com.br"));
    EXPECT_EQ(p["CC"].toString(), QStringLiteral("caio@cliente.com.br"));
    // The BCC recipient got an RCPT, yet neither a Bcc header nor the name "oculto" appears
    // anywhere in the data.
    EXPECT_TRUE(p["Bcc"].isNull());
    EXPECT_FALSE(server.Messages().first().Data.contains("oculto"));
    EXPECT_EQ(p["X-Mailer"].toString(), client->UserAgent());
    EXPECT_EQ(p["User-Agent"].toString(), client->UserAgent());
    // The Message-ID takes the sender's domain, here exemplo.com.br.
    EXPECT_TRUE(p["Message-ID"].toString().endsWith(QStringLiteral("@exemplo.com.br>")));
    EXPECT_EQ(p["content_type"].toString(), QStringLiteral("multipart/mixed"));
    EXPECT_EQ(p["defects"].toArray(), QJsonArray());
    const QJsonArray parts = p["parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    const QJsonObject text = parts[0].toObject();
    EXPECT_EQ(text["type"].toString(), QStringLiteral("text/plain"));
    EXPECT_EQ(text["charset"].toString(), QStringLiteral("utf-8"));
    EXPECT_EQ(text["disposition"].toString(), QStringLiteral("inline"));
    // The three body lines are joined with CRLF, so the empty middle string becomes a blank line.
    EXPECT_EQ(text["text"].toString(), QStringLiteral("Olá, João!\r\n\r\nSegue o orçamento com acentuação."));
    const QJsonObject pdf = parts[1].toObject();
    EXPECT_EQ(pdf["type"].toString(), QStringLiteral("application/pdf"));
    EXPECT_EQ(pdf["disposition"].toString(), QStringLiteral("attachment"));
    EXPECT_EQ(pdf["filename"].toString(), QStringLiteral("relatório.pdf"));
    EXPECT_EQ(pdf["description"].toString(), QStringLiteral("Attached file: relatório.pdf"));
    // The attachment decodes back to all 10240 bytes, unchanged.
    EXPECT_EQ(QByteArray::fromBase64(pdf["base64"].toString().toLatin1()), AllBytes());
}

// A mail client shows an attachment's name as it was written, whatever the message's
// charset; the header lines that carry it stay in 7-bit text of at most 76 columns.
TEST_F(SMTPTest, AttachmentNamesReachTheClientAsWritten)
{
    // The cases cover the same name in UTF-8 and ISO-8859-1, a name too long for one 76-column
    // line, quotes, a semicolon, a percent sign and parentheses, a plain ASCII name, and Japanese
    // text.
    const struct
    {
        QString Name;
        quint8 Charset;
    } cases[] = {
        {QStringLiteral("Pedido nº 1.pdf"), csUTF8},
        {QStringLiteral("Pedido nº 1.pdf"), csISO_8859_1},
        {QStringLiteral("Orçamento da Ação Comercial de São João — versão revisada e aprovada pela diretoria.pdf"),
         csUTF8},
        {QStringLiteral("nota \"fiscal\"; 50% (cópia).txt"), csWindows1252},
        {QStringLiteral("relatorio.pdf"), csUTF8},
        {QStringLiteral("日本語の資料.pdf"), csUTF8},
    };
    // One server and one client serve every case; messages pile up on the server, so each case
    // reads last().
    TestSmtpServer server;
    auto client = Client(server);
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Name.toStdString());
        TExEmailMsg m;
        m.From = QStringLiteral("empresa@exemplo.com.br");
        m.To = QStringList{QStringLiteral("ana@cliente.com.br")};
        m.Subject = QStringLiteral("Pedido");
        m.Body = QStringList{QStringLiteral("Segue.")};
        m.Charset = c.Charset;
        QBuffer anexo;
        QByteArray bytes("%PDF-1.4");
        anexo.setBuffer(&bytes);
        m.Attachments.Add(std::make_unique<TExAttachment>(anexo, c.Name));
        ASSERT_EQ(Enviar(*client, m), QString());
        const QByteArray data = server.Messages().last().Data;
        const QJsonObject p = Parsed(data);
        EXPECT_EQ(p["defects"].toArray(), QJsonArray());
        const QJsonArray parts = p["parts"].toArray();
        ASSERT_EQ(parts.size(), 2);
        EXPECT_EQ(parts[1].toObject()["filename"].toString(), c.Name);
        EXPECT_EQ(QByteArray::fromBase64(parts[1].toObject()["base64"].toString().toLatin1()), bytes);
        // The attachment's header lines: from its boundary to the blank line.
        const qsizetype inicio = data.lastIndexOf("\r\n--", data.indexOf("Content-Disposition: attachment"));
        const QByteArray cabecalho = data.mid(inicio + 2, data.indexOf("\r\n\r\n", inicio) - inicio - 2);
        for (const QByteArray &line : cabecalho.split('\n')) {
            // Splitting on '\n' leaves the '\r' on each line, hence 77.
            EXPECT_LE(line.size(), 77) << line.toStdString();  // 76 and the carriage return
            for (const char ch : line)
                EXPECT_TRUE(ch > 0 && ch < 0x7F) << line.toStdString();
        }
    }
}

TEST_F(SMTPTest, EveryCharsetArrivesAsItsLabelSays)
{
    // Read differs from Text only where the charset lacks a character: it shows the plain letter
    // (ã read as a in ISO-8859-2) or '?' when there is none (Ł in ISO-8859-1).
    const struct
    {
        quint8 Charset;
        QString Text;
        QString Read;  // as the receiver reads it
        const char *Label;
    } cases[] = {
        {csISO_8859_1, QStringLiteral("Ação já"), QStringLiteral("Ação já"), "iso-8859-1"},
        {csISO_8859_2, QStringLiteral("Łódź ação"), QStringLiteral("Łódź açao"), "iso-8859-2"},
        {csWindows1250, QStringLiteral("Žluťoučký"), QStringLiteral("Žluťoučký"), "windows-1250"},
        {csWindows1251, QStringLiteral("Привет"), QStringLiteral("Привет"), "windows-1251"},
        {csWindows1252, QStringLiteral("Preço € “ok”"), QStringLiteral("Preço € “ok”"), "windows-1252"},
        {csUTF8, QStringLiteral("Ação 日本"), QStringLiteral("Ação 日本"), "utf-8"},
        {csUTF7, QStringLiteral("Ação + 日本"), QStringLiteral("Ação + 日本"), "utf-7"},
        {csISO_8859_1, QStringLiteral("Złoty ã"), QStringLiteral("Z?oty ã"), "iso-8859-1"},  // no plain letter
    };
    TestSmtpServer server;
    auto client = Client(server);
    // Subject and body carry the same text, so both the encoded header and the body part are
    // checked against Read.
    for (const auto &c : cases) {
        TExEmailMsg m;
        m.From = QStringLiteral("empresa@exemplo.com.br");
        m.To = QStringList{QStringLiteral("ana@cliente.com.br")};
        m.Subject = c.Text;
        m.Body = QStringList{c.Text};
        m.Charset = c.Charset;
        ASSERT_EQ(Enviar(*client, m), QString()) << c.Label;
        const QJsonObject p = Parsed(server.Messages().last().Data);
        EXPECT_EQ(p["Subject"].toString(), c.Read) << c.Label;
        const QJsonObject text = p["parts"].toArray()[0].toObject();
        EXPECT_EQ(text["charset"].toString(), QLatin1String(c.Label));
        EXPECT_EQ(text["text"].toString(), c.Read) << c.Label;
    }
}

TEST_F(SMTPTest, WithoutTlsTheSessionStaysInClearEvenWhenStartTlsIsOffered)
{
    TestSmtpServer server;
    // With TLS off, the default server still offers STARTTLS, yet the client never sends it and
    // logs in without encryption.
    auto client = Client(server, false);
    TExEmailMsg m;
    Message(m);
    ASSERT_EQ(Enviar(*client, m), QString()) << server.Transcript().toStdString();
    EXPECT_FALSE(server.Commands().contains("STARTTLS"));
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_FALSE(server.Messages().first().Tls);
    EXPECT_EQ(server.Messages().first().User, "vendedor");
}

TEST_F(SMTPTest, TlsRequiredStopsBeforeAnythingButEhloWhenStartTlsFails)
{
    // STARTTLS fails in two ways: it is not offered, or it is offered and then refused with 454.
    TestSmtpServer::TOptions absent;
    absent.OfferStartTls = false;
    TestSmtpServer withoutTls(absent);
    TestSmtpServer refused(TestSmtpServer::TOptions{}, Refuse("STARTTLS", "454 4.7.0 TLS not available"));
    const struct
    {
        TestSmtpServer *Server;
        QString Error;
    } cases[] = {
        {&withoutTls, kFalhaConectar + QStringLiteral("O servidor não oferece conexão segura (STARTTLS).")},
        {&refused, kFalhaConectar + QStringLiteral("Erro: 454 - 4.7.0 TLS not available")},
    };
    for (const auto &c : cases) {
        auto client = Client(*c.Server);
        TExEmailMsg m;
        Message(m);
        EXPECT_EQ(Enviar(*client, m), c.Error);
        // Only EHLO, STARTTLS and QUIT are allowed, so no AUTH and no envelope left the client.
        for (const QByteArray &command : c.Server->Commands()) {
            EXPECT_TRUE(command.startsWith("EHLO") || command == "STARTTLS" || command == "QUIT") << command.toStdString();
        }
        EXPECT_TRUE(c.Server->Messages().isEmpty());
    }
}

TEST_F(SMTPTest, AnUntrustedCertificateEndsTheSessionBeforeTheCredentials)
{
    // TearDown clears the trust again at the end, so this change lasts only for this test.
    ExSetTrustedCAFile(QString());  // the system's authorities do not know the test's
    TestSmtpServer server;
    auto client = Client(server);
    TExEmailMsg m;
    Message(m);
    EXPECT_EQ(Enviar(*client, m), kFalhaConectar + QStringLiteral("O certificado do servidor não foi aceito."));
    EXPECT_FALSE(Verbs(server).contains("AUTH"));
    EXPECT_TRUE(server.Messages().isEmpty());
}

TEST_F(SMTPTest, RefusedCredentialsGiveTheConnectTextWithTheServersCode)
{
    for (const QByteArray &mechanism : {QByteArray("PLAIN"), QByteArray("LOGIN")}) {
        TestSmtpServer::TOptions o;
        o.Auth = mechanism;
        TestSmtpServer server(o);
        // The wrong password "errada" makes the server answer 535; authentication happens in
        // Connect, so the text takes the connect prefix.
        auto client = Client(server, true, QStringLiteral("vendedor"), QStringLiteral("errada"));
        TExEmailMsg m;
        Message(m);
        EXPECT_EQ(Enviar(*client, m), kFalhaConectar + QStringLiteral("Erro: 535 - 5.7.8 Authentication credentials invalid"));
        EXPECT_FALSE(Verbs(server).contains("MAIL"));
    }
}

TEST_F(SMTPTest, AUserNameWithoutAuthenticationOnOfferStopsBeforeMailFrom)
{
    TestSmtpServer::TOptions o;
    // With Auth empty the server offers no mechanism; a client that has a user name fails with a
    // text that has no connect prefix and sends no MAIL.
    o.Auth.clear();
    TestSmtpServer server(o);
    auto client = Client(server);
    TExEmailMsg m;
    Message(m);
    EXPECT_EQ(Enviar(*client, m), QStringLiteral("Falha de autenticação com o servidor."));
    EXPECT_FALSE(Verbs(server).contains("MAIL"));
    EXPECT_TRUE(server.Messages().isEmpty());

    // Without a user name the same server takes the message.
    auto anonymous = Client(server, true, QString(), QString());
    EXPECT_EQ(Enviar(*anonymous, m), QString());
    EXPECT_EQ(server.Messages().size(), 1);
}

TEST_F(SMTPTest, ARefusedRecipientDoesNotStopTheOthersAndIsNamed)
{
    // One refused RCPT does not stop the session: the message goes to the other three, and the
    // refused address is kept in RefusedRecipients.
    TestSmtpServer server(TestSmtpServer::TOptions{}, Refuse("RCPT TO:<bia@cliente.com.br>", "550 5.1.1 No such user"));
    auto client = Client(server);
    TExEmailMsg m;
    Message(m);
    ASSERT_EQ(Enviar(*client, m), QString());
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(server.Messages().first().Recipients,
              (QList<QByteArray>{"ana@cliente.com.br", "caio@cliente.com.br", "oculto@empresa.com.br"}));
    EXPECT_EQ(client->RefusedRecipients(), QStringList{QStringLiteral("bia@cliente.com.br")});
}

TEST_F(SMTPTest, ServerRefusalsAfterTheLoginGiveTheSendText)
{
    // When every RCPT is refused, the send text carries the server's 550.
    const auto all = [](const QByteArray &line) {
        return line.startsWith("RCPT") ? QByteArray("550 5.1.1 No such user") : QByteArray();
    };
    const struct
    {
        TestSmtpServer::TScript Script;
        QString Error;
    } cases[] = {
        {all, kFalhaEnviar + QStringLiteral("Erro: 550 - 5.1.1 No such user")},
        {Refuse(".", "554 5.7.1 Rejected as spam"), kFalhaEnviar + QStringLiteral("Erro: 554 - 5.7.1 Rejected as spam")},
        {Refuse("DATA", "554 5.5.1 No valid recipients"), kFalhaEnviar + QStringLiteral("Erro: 554 - 5.5.1 No valid recipients")},
        {[](const QByteArray &line) { return line.startsWith("MAIL") ? QByteArray("553 5.7.1 Sender refused") : QByteArray(); },
         kFalhaEnviar + QStringLiteral("Erro: 553 - 5.7.1 Sender refused")},
    };
    for (const auto &c : cases) {
        TestSmtpServer server(TestSmtpServer::TOptions{}, c.Script);
        auto client = Client(server);
        TExEmailMsg m;
        Message(m);
        EXPECT_EQ(Enviar(*client, m), c.Error);
        EXPECT_TRUE(server.Messages().isEmpty());
    }
}

TEST_F(SMTPTest, ADroppedOrSilentConnectionIsAFailureOfItsStep)
{
    // A reply of "DROP" is expected to give the interruption text and "STALL" the timeout text; a
    // drop at CONNECT or AUTH falls in Connect and takes the connect prefix, while a drop at RCPT
    // or "." falls in Send.
    const auto dropAt = [](const QByteArray &prefix) {
        return [prefix](const QByteArray &line) { return line.startsWith(prefix) ? QByteArray("DROP") : QByteArray(); };
    };
    const struct
    {
        TestSmtpServer::TScript Script;
        QString Prefix;
        QString Reason;
    } cases[] = {
        {dropAt("CONNECT"), kFalhaConectar, QStringLiteral("A conexão com o servidor foi interrompida.")},
        {dropAt("AUTH"), kFalhaConectar, QStringLiteral("A conexão com o servidor foi interrompida.")},
        {dropAt("RCPT"), kFalhaEnviar, QStringLiteral("A conexão com o servidor foi interrompida.")},
        {dropAt("."), kFalhaEnviar, QStringLiteral("A conexão com o servidor foi interrompida.")},
        {[](const QByteArray &line) { return line == "." ? QByteArray("STALL") : QByteArray(); }, kFalhaEnviar,
         QStringLiteral("Tempo de espera esgotado.")},
    };
    for (const auto &c : cases) {
        TestSmtpServer server(TestSmtpServer::TOptions{}, c.Script);
        auto client = Client(server);
        // Only the stalled case needs to wait out the timeout, so it drops to 1000 ms instead of
        // the 30000 ms set in Client.
        if (c.Reason == QStringLiteral("Tempo de espera esgotado."))
            client->SetTimeout(1000);  // waited out; the others keep the wide one
        TExEmailMsg m;
        Message(m);
        EXPECT_EQ(Enviar(*client, m), c.Prefix + c.Reason);
    }
}

TEST_F(SMTPTest, ALongReplyIsCutInTheMessageAndAHugeOneEndsTheSession)
{
    QByteArray reply;
    // 50 lines of 211 bytes plus "535 5.7.8 fim" make 10563 bytes; the error must keep the code
    // and the start of the text yet stay under 4200 characters, so the reply is cut.
    for (int i = 0; i < 50; ++i)
        reply += "535-5.7.8 " + QByteArray(200, 'x') + '\n';
    reply += "535 5.7.8 fim";
    TestSmtpServer server(TestSmtpServer::TOptions{}, [reply](const QByteArray &line) {
        return line.startsWith("AUTH") ? reply : QByteArray();
    });
    auto client = Client(server);
    TExEmailMsg m;
    Message(m);
    const QString error = Enviar(*client, m);
    EXPECT_TRUE(error.startsWith(kFalhaConectar + QStringLiteral("Erro: 535 - 5.7.8 xxx"))) << error.left(300).toStdString();
    EXPECT_LT(error.size(), 4200);

    QByteArray huge;
    // 2000 lines of 511 bytes, over a million in all, are not cut but end the session, giving the
    // interruption text with the same size limit.
    for (int i = 0; i < 2000; ++i)
        huge += "535-5.7.8 " + QByteArray(500, 'x') + '\n';
    TestSmtpServer flood(TestSmtpServer::TOptions{}, [huge](const QByteArray &line) {
        return line.startsWith("AUTH") ? huge + "535 fim" : QByteArray();
    });
    auto other = Client(flood);
    const QString cut = Enviar(*other, m);
    EXPECT_EQ(cut, kFalhaConectar + QStringLiteral("A conexão com o servidor foi interrompida."));
    EXPECT_LT(cut.size(), 4200);
}

TEST_F(SMTPTest, AServerThatIsDownOrAHostThatIsNoneFailsToConnect)
{
    // The probe takes a port that is free, and once the block ends nothing listens on it, so
    // connecting there is refused.
    quint16 closedPort = 0;
    {
        QTcpServer probe;
        ASSERT_TRUE(probe.listen(QHostAddress::LocalHost));
        closedPort = probe.serverPort();
    }
    TExSMTP client;
    client.SetHost(QStringLiteral("127.0.0.1"));
    client.SetPort(closedPort);
    TExEmailMsg m;
    Message(m);
    EXPECT_EQ(Enviar(client, m), kFalhaConectar + QStringLiteral("Não foi possível conectar ao servidor."));
    // An empty host, a host with a path and a host with a space are refused by Connect as invalid
    // addresses, and the client stays disconnected.
    for (const QString &host : {QString(), QStringLiteral("smtp.exemplo.com/caminho"), QStringLiteral("a b")}) {
        TExSMTP bad;
        bad.SetHost(host);
        EXPECT_EQ(ErrorOf([&] { bad.Connect(); }), kFalhaConectar + QStringLiteral("Endereço do servidor inválido."))
            << host.toStdString();
        EXPECT_FALSE(bad.Connected());
    }
}

TEST_F(SMTPTest, SendingWithoutConnectingFails)
{
    TExSMTP client;
    TExEmailMsg m;
    Message(m);
    // Send without Connect fails with a text that has neither prefix.
    EXPECT_EQ(ErrorOf([&] { client.Send(m); }), QStringLiteral("O servidor não está conectado."));
}

TEST_F(SMTPTest, TheMonitorSeesTheSessionButNeverTheCredentials)
{
    for (const QByteArray &mechanism : {QByteArray("PLAIN"), QByteArray("LOGIN")}) {
        TestSmtpServer::TOptions o;
        o.Auth = mechanism;
        TestSmtpServer server(o);
        auto client = Client(server);
        QByteArray seen;
        // The monitor collects both directions; MAIL FROM and 235 only pass after STARTTLS, so the
        // monitor sees the session as plain text.
        client->OnMonitor = [&](TExSMTPCustom *, TExSMTPMonitorDirection, const QByteArray &data) { seen += data; };
        TExEmailMsg m;
        Message(m);
        ASSERT_EQ(Enviar(*client, m), QString());
        EXPECT_TRUE(seen.contains("MAIL FROM:<empresa@exemplo.com.br>"));
        EXPECT_TRUE(seen.contains("235 2.7.0"));
        // The secrets are the password, the base64 of the password and of the user name that LOGIN
        // sends, and the base64 of the 17 bytes "\0vendedor\0segredo" (1+8+1+7) that PLAIN sends.
        for (const QByteArray &secret : {QByteArray("segredo"), QByteArray("segredo").toBase64(),
                                         QByteArray("vendedor").toBase64(),
                                         QByteArray("\0vendedor\0segredo", 17).toBase64()}) {
            EXPECT_FALSE(seen.contains(secret)) << mechanism.toStdString() << " " << secret.toStdString();
        }
    }
}

TEST_F(SMTPTest, TheEnvelopeOmitsSizeWhenNotOfferedAndTakesAnEmptyReversePath)
{
    TestSmtpServer::TOptions o;
    // Size 0 stops the server from offering SIZE, so MAIL FROM carries no parameters, and an empty
    // From gives "MAIL FROM:<>".
    o.Size = 0;
    TestSmtpServer server(o);
    auto client = Client(server);
    TExEmailMsg m;
    Message(m);
    m.From.clear();
    ASSERT_EQ(Enviar(*client, m), QString());
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(server.Messages().first().MailFrom, "");
    EXPECT_EQ(server.Messages().first().MailParams, "");
    EXPECT_TRUE(server.Commands().contains("MAIL FROM:<>"));
}

TEST_F(SMTPTest, AnAddressWithALineBreakNeverReachesTheServer)
{
    TestSmtpServer server;
    auto client = Client(server);
    TExEmailMsg m;
    Message(m);
    // The CRLF inside the BCC address would otherwise start a second RCPT command.
    m.BCC = QStringList{QStringLiteral("a@b.com>\r\nRCPT TO:<intruso@c.com")};
    EXPECT_TRUE(Enviar(*client, m).startsWith(QStringLiteral("Endereço de e-mail inválido: ")));
    // Not even EHLO was sent, so the address is checked before any command leaves the client.
    EXPECT_TRUE(server.Commands().isEmpty());
}

} // namespace
