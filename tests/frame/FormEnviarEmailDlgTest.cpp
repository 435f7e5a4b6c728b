// The send-mail window, shown offscreen and worked with real keys and clicks, sending
// to a local SMTP server.
#include "DataModuleFixture.h"
#include "ErrorOf.h"
#include "ExApplication.h"
#include "ExComboEdit.h"
#include "ExCurl.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExInstalacao.h"
#include "ExMemo.h"
#include "ExSMTPSynapse.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "TestSmtpServer.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uEnviarEmail.h"
#include "uFormEnviarEmailDlg.h"

#include <QClipboard>
#include <QDir>
#include <QFileDialog>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QTest>

namespace {

// Drives the send-mail window end to end: each test points this computer's SMTP settings at a
// local TestSmtpServer, opens the window through the same entry the program uses (EnviarEmail,
// EnviarEmailPara or EnviarEmailAnexo), and, inside the modal answer that Abrir installs, types
// into the fields key by key and clicks the buttons. Afterwards it checks the recorded message
// boxes, the commands and messages the server received (the raw data parsed to JSON by
// ParseWithPythonEmail), and what ConfigLocal and the template file remember. SetUp trusts the CA
// file of the test servers and sets an application title, which the mail footer shows; TearDown
// restores both.
const QString kEnviado = QStringLiteral("E-mail enviado com sucesso.");

// What the user types into the window; a field left null is not touched.
struct TDigitado
{
    // Brace lists fill these in order Para, CopiaPara, Assunto, Anexo, Mensagem; an empty literal
    // "" clears the field, while QString() leaves it as the window opened it.
    QString Para;
    QString CopiaPara;
    QString Assunto;
    QString Anexo;
    QString Mensagem;
};

// Types the text as keystrokes: a click focuses the field, Ctrl+A and Delete empty it, then each
// line's characters go in with a Return between lines.
void Digitar(QWidget *campo, const QString &texto)
{
    // Only a null string skips the field; an empty one still goes through the clearing below.
    if (texto.isNull())
        return;
    QTest::mouseClick(campo, Qt::LeftButton);
    QTest::keyClick(campo, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(campo, Qt::Key_Delete);
    // "  \n  " gives two lines of blanks with one Return between; a trailing "\n\n" gives two
    // empty lines, so only the Returns are typed.
    const QStringList linhas = texto.split(u'\n');
    for (qsizetype i = 0; i < linhas.size(); ++i) {
        if (i > 0)
            QTest::keyClick(campo, Qt::Key_Return);
        for (const QChar c : linhas[i]) {
            // Characters below 0x80 go through QTest's char overload, which maps each to its key.
            if (c.unicode() < 0x80)
                QTest::keyClick(campo, char(c.unicode()));
            else  // a letter of the keyboard's layout that has no key code of its own
                QTest::sendKeyEvent(QTest::Click, campo, Qt::Key_unknown, QString(c), Qt::NoModifier);
        }
    }
}

} // namespace

class FormEnviarEmailDlgTest : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        // STARTTLS to the test SMTP server only succeeds with this CA trusted; TearDown clears it
        // again.
        ExSetTrustedCAFile(TestHttpServer::CAFile());
        // Saved so TearDown can restore it; the title set next appears in the footer checked in
        // the sending test.
        m_titulo = ExApplicationTitle();
        ExSetApplicationTitle(QStringLiteral("Corvalind Zelpar"));
    }
    void TearDown() override
    {
        // Undone in the reverse order of SetUp, and before the base TearDown runs.
        ExSetApplicationTitle(m_titulo);
        ExSetTrustedCAFile(QString());
        LiberarConfigLocal();
        DataModuleTest::TearDown();
    }

    // This computer's settings pointed at the server.
    static void Configurar(const TestSmtpServer &server, bool autenticar = true, bool tls = true)
    {
        TConfigLocal *c = ConfigLocal();
        c->SetSMTPServidor(QStringLiteral("localhost"));
        c->SetSMTPPorta(server.Port());
        c->SetSMTPAutenticar(autenticar);
        c->SetSMTPUsarTLS(tls);
        // The failure test gives the server the password "outra" so that this one is refused with
        // 535.
        c->SetSMTPUsuario(QStringLiteral("vendedor"));
        c->SetSMTPSenha(QStringLiteral("segredo"));
    }

    // Opens the window through Abrir as the program does; Act works on the window
    // shown. A window still open afterwards is closed with Cancel. A file dialog is
    // answered with m_escolher.
    void Abrir(const std::function<void()> &abrir, const std::function<void(TFormEnviarEmailDlg &)> &act)
    {
        // One callback answers every modal dialog opened during abrir: the file dialog from the
        // attachment button and the send-mail window itself.
        const ModalAnswer answer([&](QDialog &dialog) {
            if (auto *arquivo = qobject_cast<QFileDialog *>(&dialog)) {
                // Recorded so a test can check which folder the file dialog starts in.
                m_pastaInicial = arquivo->directory().absolutePath();
                // An empty m_escolher cancels the file dialog, leaving the attachment field
                // unchanged.
                if (m_escolher.isEmpty())
                    return int(QDialog::Rejected);
                arquivo->selectFile(m_escolher);
                return int(QDialog::Accepted);
            }
            // Any dialog that is not a file dialog is taken to be the send-mail window.
            auto &form = static_cast<TFormEnviarEmailDlg &>(dialog);
            form.show();
            // Shown and made active so that clicks, keys and focus reach it as they would for a
            // user.
            QApplication::setActiveWindow(&form);
            act(form);
            // Records whether act left the window open; one still open is closed with Cancel so
            // the modal call returns.
            m_aberta = form.isVisible();
            if (form.isVisible())
                QTest::mouseClick(form.btnCancel(), Qt::LeftButton);
            // The window's result becomes the modal's return value, mrCancel after Cancel or Esc.
            return form.result();
        });
        abrir();
    }
    static void Preencher(TFormEnviarEmailDlg &form, const TDigitado &d)
    {
        Digitar(form.edtPara(), d.Para);
        Digitar(form.edtCopiaPara(), d.CopiaPara);
        Digitar(form.edtAssunto(), d.Assunto);
        // The attachment is a combo edit; keys must go to its inner editor, not the container.
        Digitar(form.edtAnexo()->Editor(), d.Anexo);
        Digitar(form.mmoMsg(), d.Mensagem);
    }
    QStringList Caixas() const
    {
        QStringList textos;
        // All boxes recorded so far, in order, so a test sees every message the window showed.
        for (const TExMessageBoxRequest &r : m_boxes.Requests())
            textos << r.Text;
        return textos;
    }
    QString Arquivo(const QString &nome, const QByteArray &conteudo)
    {
        const QString caminho = m_dir.File(nome);
        QFile f(caminho);
        // A failed open is reported but the path is still returned, so the test goes on and fails
        // later.
        EXPECT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(conteudo);
        return caminho;
    }

    QString m_titulo;
    QString m_escolher;
    QString m_pastaInicial;
    bool m_aberta = false;
};

TEST_F(FormEnviarEmailDlgTest, ChecksRunInOrderAtTheControlConcernedAndSendNothing)
{
    TestSmtpServer server;
    Configurar(server);
    const QString anexo = Arquivo(QStringLiteral("pedido.pdf"), "%PDF");
    const struct
    {
        TDigitado Digitado;
        QString Erro;
        const char *Controle;
    } cases[] = {
        {{"", "ruim", "", "", ""}, QStringLiteral("O campo 'Para' não pode ficar em branco"), "edtPara"},
        {{" ; ;", "", "", "", ""}, QStringLiteral("O campo 'Para' não pode ficar em branco"), "edtPara"},
        {{"ana@cliente.com.br; ana@", "ruim", "", "", ""}, QStringLiteral("Endereço de e-mail inválido: ana@"), "edtPara"},
        {{"ana@cliente.com.br", "ok@cliente.com.br;;  ruim  ", "", "", ""},
         QStringLiteral("Endereço de e-mail inválido: ruim"), "edtCopiaPara"},
        {{"ana@cliente.com.br", "", "   ", "/nao/existe.pdf", ""}, QStringLiteral("O campo 'Assunto' não pode ficar em branco"),
         "edtAssunto"},
        {{"ana@cliente.com.br", "", "Pedido", "/nao/existe.pdf", ""}, QStringLiteral("Arquivo não encontrado"), "edtAnexo"},
        {{"ana@cliente.com.br", "", "Pedido", m_dir.Path(), ""}, QStringLiteral("Arquivo não encontrado"), "edtAnexo"},
        {{"ana@cliente.com.br", "", "Pedido", anexo, "  \n  "}, QStringLiteral("O campo 'Mensagem' não pode ficar em branco"),
         "mmoMsg"},
    };
    for (const auto &c : cases) {
        // Counting before each case proves one OK gives exactly one new box.
        const qsizetype antes = m_boxes.Requests().size();
        Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
            Preencher(form, c.Digitado);
            const QString para = form.edtPara()->text();
            const QString mensagem = form.mmoMsg()->Text();
            QTest::mouseClick(form.btnOk(), Qt::LeftButton);
            EXPECT_TRUE(form.isVisible()) << c.Controle;
            EXPECT_EQ(form.edtPara()->text(), para);  // the contents stay
            EXPECT_EQ(form.mmoMsg()->Text(), mensagem);
            // When the attachment's inner editor has the focus, its parent's name is compared, so
            // "edtAnexo" matches.
            QWidget *foco = QApplication::focusWidget();
            const QString nome = foco ? (qobject_cast<TExComboEditor *>(foco) ? foco->parentWidget() : foco)->objectName()
                                      : QString();
            EXPECT_EQ(nome, QLatin1String(c.Controle));
        });
        ASSERT_EQ(m_boxes.Requests().size(), antes + 1) << c.Controle;
        EXPECT_EQ(m_boxes.Requests().last().Text, c.Erro + u'.');  // the handler ends a message with a full stop
    }
    // No command reached the server at all: every check runs before connecting.
    EXPECT_TRUE(server.Commands().isEmpty());
}

TEST_F(FormEnviarEmailDlgTest, SendsToSplitAddressesWithTheFooterAndRemembersOnlyThen)
{
    TestSmtpServer server;
    Configurar(server);
    // The settings' copy address is added as the last recipient but, as checked below, appears in
    // no header.
    ConfigLocal()->SetSMTPCopiaPara(QStringLiteral("arquivo@empresa.com.br"));
    // RegEmail is the company address used as envelope sender, From and Reply-To.
    ConfigGlobal().SetReg(QStringLiteral("RegEmail"), QStringLiteral("empresa@exemplo.com.br"));
    // Bytes 0 to 255, so the base64 round trip of the attachment covers every byte value.
    QByteArray bytes;
    for (int b = 0; b < 256; ++b)
        bytes += char(b);
    QDir().mkpath(m_dir.File(QStringLiteral("anexos")));
    // A non-ASCII name in a subfolder; it is picked through the file dialog rather than typed.
    m_escolher = Arquivo(QStringLiteral("anexos/relatório.pdf"), bytes);
    Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
        // ";;" and blanks between addresses are skipped: Para gives two recipients, the copies two
        // more.
        Preencher(form, {"ana@cliente.com.br ;; bia@cliente.com.br", " caio@x.com.br ; ; dora@y.com.br ",
                         "Orçamento nº 7", QString(), "Olá,\nsegue o orçamento.\n\n"});
        QTest::mouseClick(form.edtAnexo()->Button(), Qt::LeftButton);
        EXPECT_EQ(form.edtAnexo()->Text(), m_escolher);
        QTest::mouseClick(form.btnOk(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    });
    EXPECT_EQ(Caixas(), QStringList{kEnviado});
    ASSERT_EQ(server.Messages().size(), 1);
    const TestSmtpMessage r = server.Messages().first();
    // Envelope recipients come in the order Para, copies, then the settings' copy.
    EXPECT_EQ(r.Recipients, (QList<QByteArray>{"ana@cliente.com.br", "bia@cliente.com.br", "caio@x.com.br",
                                               "dora@y.com.br", "arquivo@empresa.com.br"}));
    EXPECT_TRUE(r.Tls);
    EXPECT_EQ(r.MailFrom, "empresa@exemplo.com.br");
    const QJsonObject p = QJsonDocument::fromJson(ParseWithPythonEmail(r.Data)).object();
    EXPECT_EQ(p["From"].toString(), QStringLiteral("empresa@exemplo.com.br"));
    EXPECT_EQ(p["Reply-To"].toString(), QStringLiteral("empresa@exemplo.com.br"));
    EXPECT_EQ(p["To"].toString(), QStringLiteral("ana@cliente.com.br, bia@cliente.com.br"));
    EXPECT_TRUE(p["CC"].isNull());
    // Copy addresses are absent from the whole message data, so they reach the server only as RCPT
    // commands.
    EXPECT_FALSE(r.Data.contains("caio") || r.Data.contains("dora") || r.Data.contains("arquivo@"));
    EXPECT_EQ(p["Subject"].toString(), QStringLiteral("Orçamento nº 7"));
    const QJsonArray parts = p["parts"].toArray();
    ASSERT_EQ(parts.size(), 2);
    EXPECT_EQ(parts[0].toObject()["charset"].toString(), QStringLiteral("utf-8"));
    // Lines go out with CRLF, then a "---" line and the footer naming the title from SetUp and the
    // installation's home page.
    EXPECT_EQ(parts[0].toObject()["text"].toString(),
              QStringLiteral("Olá,\r\nsegue o orçamento.\r\n\r\n---\r\nEnviado pelo Corvalind Zelpar - ") +
                  Instalacao().ContatoHomePageURL());
    EXPECT_EQ(parts[1].toObject()["filename"].toString(), QStringLiteral("relatório.pdf"));
    EXPECT_EQ(QByteArray::fromBase64(parts[1].toObject()["base64"].toString().toLatin1()), bytes);

    // The kit's edit gives its text trimmed.
    EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailCopiaPara")), "caio@x.com.br ; ; dora@y.com.br");
    EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailAssunto")), "Orçamento nº 7");
    // The folder of the chosen attachment is remembered, not the file.
    EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailAnexoDir")), m_dir.File(QStringLiteral("anexos")));
    // The template is stored with LF breaks and without the trailing empty lines that were typed.
    EXPECT_EQ(m_dir.ReadFile(QStringLiteral("Config/EmailMsg.txt")), QStringLiteral("Olá,\nsegue o orçamento."));

    // The next opening offers what was sent; the file dialog starts in the last folder.
    m_escolher.clear();
    Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
        // Para is the one field not offered again.
        EXPECT_EQ(form.edtPara()->text(), QString());
        EXPECT_EQ(form.edtCopiaPara()->text(), "caio@x.com.br ; ; dora@y.com.br");
        EXPECT_EQ(form.edtAssunto()->text(), "Orçamento nº 7");
        EXPECT_EQ(form.mmoMsg()->Text(), "Olá,\nsegue o orçamento.");
        QTest::mouseClick(form.edtAnexo()->Button(), Qt::LeftButton);
        EXPECT_EQ(form.edtAnexo()->Text(), QString());
    });
    // The file dialog opened in the folder remembered from the first send.
    EXPECT_EQ(m_pastaInicial, m_dir.File(QStringLiteral("anexos")));
}

// A paste keeps its line breaks: in a subject one is a blank, in a list of
// addresses a separator; what goes out is what is remembered, and the window
// closes on the first OK.
TEST_F(FormEnviarEmailDlgTest, LineBreaksPastedIntoTheSubjectOrTheCopiesAreCleanedBeforeSending)
{
    const struct
    {
        QString Assunto, CopiaPara;  // as pasted
        QString Enviado;             // the subject that goes out and is remembered
        QList<QByteArray> Copias;
    } casos[] = {
        {"Pedido\r\nnº 5", "caio@x.com.br;\r\ndora@y.com.br", "Pedido nº 5", {"caio@x.com.br", "dora@y.com.br"}},
        {"Pedido", "caio@x.com.br\ndora@y.com.br\r\n", "Pedido", {"caio@x.com.br", "dora@y.com.br"}},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.CopiaPara.toStdString());
        TestSmtpServer server;
        Configurar(server);
        const qsizetype antes = m_boxes.Requests().size();
        Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
            Preencher(form, {"ana@cliente.com.br", "", "", QString(), "Texto"});  // the remembered ones cleared
            // Pasted with Ctrl+V rather than typed, since Digitar would send Return instead of
            // putting a line break into the text.
            for (const auto &[campo, colado] : {std::pair<QWidget *, QString>{form.edtAssunto(), caso.Assunto},
                                                std::pair<QWidget *, QString>{form.edtCopiaPara(), caso.CopiaPara}}) {
                QApplication::clipboard()->setText(colado);
                QTest::mouseClick(campo, Qt::LeftButton);
                QTest::keyClick(campo, Qt::Key_V, Qt::ControlModifier);
            }
            // Without a kept line break the case would test nothing.
            ASSERT_TRUE(form.edtCopiaPara()->text().contains(u'\n')) << "the paste kept the line break";
            QTest::mouseClick(form.btnOk(), Qt::LeftButton);
            EXPECT_FALSE(form.isVisible());
        });
        // Only the boxes of this case are counted: a single success box means the first OK both
        // sent and closed the window.
        EXPECT_EQ(m_boxes.Requests().mid(antes).size(), 1);
        EXPECT_EQ(m_boxes.Requests().last().Text, kEnviado);
        ASSERT_EQ(server.Messages().size(), 1);
        EXPECT_EQ(server.Messages().first().Recipients, QList<QByteArray>{"ana@cliente.com.br"} + caso.Copias);
        EXPECT_EQ(
            QJsonDocument::fromJson(ParseWithPythonEmail(server.Messages().first().Data)).object()["Subject"].toString(),
            caso.Enviado);
        EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailAssunto")), caso.Enviado);
        QStringList copias;
        for (const QByteArray &c : caso.Copias)
            copias << QString::fromLatin1(c);
        // Compared through SepararEnderecos, so only the remembered addresses matter, not how they
        // are separated.
        EXPECT_EQ(SepararEnderecos(ConfigLocal()->ReadString(QStringLiteral("EmailCopiaPara"))), copias);
    }
}

// Once the server took the message it is reported sent: a second OK would send it
// again.
TEST_F(FormEnviarEmailDlgTest, AMessageTheServerTookIsReportedSentWhateverRememberingItDoes)
{
    TestSmtpServer server;
    Configurar(server);
    // A folder at the template's path makes writing the template fail.
    QDir().mkpath(ArquivoModeloEmail());  // the template cannot be written
    Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
        Preencher(form, {"ana@cliente.com.br", QString(), "Pedido", QString(), "Texto"});
        QTest::mouseClick(form.btnOk(), Qt::LeftButton);
        EXPECT_FALSE(form.isVisible());
    });
    // Sending still counts as done, and the subject is still remembered below.
    EXPECT_EQ(Caixas(), QStringList{kEnviado});
    EXPECT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailAssunto")), "Pedido");
}

TEST_F(FormEnviarEmailDlgTest, TheSenderIsTheCompanyElseTheSmtpUserWhenItIsAnAddress)
{
    const struct
    {
        QString RegEmail;
        QString Usuario;
        QByteArray MailFrom;
    } cases[] = {
        {QStringLiteral("empresa@exemplo.com.br"), QStringLiteral("vendedor@exemplo.com.br"), "empresa@exemplo.com.br"},
        {QString(), QStringLiteral("vendedor@exemplo.com.br"), "vendedor@exemplo.com.br"},
        {QString(), QStringLiteral("vendedor"), ""},
    };
    for (const auto &c : cases) {
        TestSmtpServer::TOptions o;
        // The server is given the case's user so the login succeeds whatever that user is.
        o.User = c.Usuario.toUtf8();
        TestSmtpServer server(o);
        Configurar(server);
        ConfigLocal()->SetSMTPUsuario(c.Usuario);
        ConfigGlobal().SetReg(QStringLiteral("RegEmail"), c.RegEmail);
        EXPECT_EQ(RemetenteEmail(), QString::fromUtf8(c.MailFrom));
        // EnviarEmailPara fills Para itself, so the test leaves that field untouched.
        Abrir([] { EnviarEmailPara(QStringLiteral("ana@cliente.com.br")); }, [&](TFormEnviarEmailDlg &form) {
            Preencher(form, {QString(), QString(), "Pedido", QString(), "Texto"});
            QTest::mouseClick(form.btnOk(), Qt::LeftButton);
        });
        // In the third case the empty sender is still accepted: one message arrives.
        ASSERT_EQ(server.Messages().size(), 1) << c.Usuario.toStdString();
        EXPECT_EQ(server.Messages().first().MailFrom, c.MailFrom);
        const QJsonObject p = QJsonDocument::fromJson(ParseWithPythonEmail(server.Messages().first().Data)).object();
        EXPECT_EQ(p["From"].toString(), QString::fromUtf8(c.MailFrom));
        EXPECT_EQ(p["To"].toString(), QStringLiteral("ana@cliente.com.br"));
    }
}

TEST_F(FormEnviarEmailDlgTest, AFailedSendKeepsTheWindowOpenAndStoresNothing)
{
    const struct
    {
        TestSmtpServer::TOptions Opcoes;
        TestSmtpServer::TScript Script;
        QString Erro;
    } cases[] = {
        {{}, [](const QByteArray &l) { return l == "." ? QByteArray("554 5.7.1 Rejected") : QByteArray(); },
         MsgDlgText(QStringLiteral("Falha ao enviar mensagem.\n\rErro: 554 - 5.7.1 Rejected"))},
        {{true, "PLAIN", 0, "vendedor", "outra"}, nullptr,
         MsgDlgText(QStringLiteral("Falha ao conectar do servidor.\n\rErro: 535 - 5.7.8 Authentication credentials invalid"))},
        {{true, "", 0, "vendedor", "segredo"}, nullptr, QStringLiteral("Falha de autenticação com o servidor")},
    };
    for (const auto &c : cases) {
        TestSmtpServer server(c.Opcoes, c.Script);
        Configurar(server);
        Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
            Preencher(form, {"ana@cliente.com.br", "caio@x.com.br", "Pedido", QString(), "Texto"});
            QTest::mouseClick(form.btnOk(), Qt::LeftButton);
            EXPECT_TRUE(form.isVisible());
            EXPECT_EQ(form.edtCopiaPara()->text(), "caio@x.com.br");
            EXPECT_EQ(form.mmoMsg()->Text(), "Texto");
        });
        // The expected box text gets the full stop the handler appends.
        EXPECT_EQ(m_boxes.Requests().last().Text, c.Erro + u'.');
        EXPECT_TRUE(server.Messages().isEmpty());
        // A failed send remembers neither copies, subject nor template.
        EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailCopiaPara")), QString());
        EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailAssunto")), QString());
        EXPECT_FALSE(QFile::exists(ArquivoModeloEmail()));
    }
    EXPECT_FALSE(Caixas().contains(kEnviado));
}

TEST_F(FormEnviarEmailDlgTest, TlsIsUsedWithoutAuthenticationWhenAskedForAndRequired)
{
    TestSmtpServer::TOptions semTls;
    semTls.OfferStartTls = false;
    // One server without STARTTLS and one with it; both are tried with TLS asked for and no
    // authentication.
    TestSmtpServer recusa(semTls);
    TestSmtpServer aceita;
    for (TestSmtpServer *server : {&recusa, &aceita}) {
        Configurar(*server, false, true);
        Abrir([] { EnviarEmailPara(QStringLiteral("ana@cliente.com.br")); }, [&](TFormEnviarEmailDlg &form) {
            Preencher(form, {QString(), QString(), "Pedido", QString(), "Texto"});
            QTest::mouseClick(form.btnOk(), Qt::LeftButton);
        });
    }
    EXPECT_TRUE(recusa.Messages().isEmpty());
    // The refusing server runs first, so its box is the first recorded.
    EXPECT_EQ(m_boxes.Requests().first().Text,
              MsgDlgText(QStringLiteral("Falha ao conectar do servidor.\n\rO servidor não oferece conexão segura (STARTTLS).")));
    ASSERT_EQ(aceita.Messages().size(), 1);
    EXPECT_TRUE(aceita.Messages().first().Tls);
    EXPECT_EQ(aceita.Messages().first().User, "");  // no credentials without authentication
    // Without authentication no AUTH command is sent even over TLS.
    for (const QByteArray &command : aceita.Commands())
        EXPECT_FALSE(command.startsWith("AUTH"));
}

TEST_F(FormEnviarEmailDlgTest, ARefusedRecipientIsNamedInTheSuccessMessage)
{
    // The script refuses only bia with 550; every other line gets the server's normal answer.
    TestSmtpServer server(TestSmtpServer::TOptions{}, [](const QByteArray &l) {
        return l == "RCPT TO:<bia@cliente.com.br>" ? QByteArray("550 5.1.1 No such user") : QByteArray();
    });
    Configurar(server);
    Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
        Preencher(form, {"ana@cliente.com.br;bia@cliente.com.br", QString(), "Pedido", QString(), "Texto"});
        QTest::mouseClick(form.btnOk(), Qt::LeftButton);
    });
    // The message still goes to ana, and the success box names the refused address after "\r\r".
    EXPECT_EQ(Caixas(), QStringList{MsgDlgText(kEnviado + QStringLiteral("\r\rNão foi aceito pelo servidor: bia@cliente.com.br"))});
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(server.Messages().first().Recipients, QList<QByteArray>{"ana@cliente.com.br"});
    // Partly delivered counts as sent, so the subject is remembered.
    EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailAssunto")), "Pedido");
}

TEST_F(FormEnviarEmailDlgTest, AnInvalidCopyAddressOfTheSettingsStopsBeforeAnythingIsSent)
{
    TestSmtpServer server;
    Configurar(server);
    // The second address of the settings' copy is invalid.
    ConfigLocal()->SetSMTPCopiaPara(QStringLiteral("copia@empresa.com.br; errado"));
    Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
        Preencher(form, {"ana@cliente.com.br", QString(), "Pedido", QString(), "Texto"});
        QTest::mouseClick(form.btnOk(), Qt::LeftButton);
        EXPECT_TRUE(form.isVisible());
    });
    EXPECT_EQ(Caixas(), QStringList{QStringLiteral("Endereço de e-mail inválido: errado.")});
    // Caught before any command reaches the server, with the window still open.
    EXPECT_TRUE(server.Commands().isEmpty());
}

TEST_F(FormEnviarEmailDlgTest, CancelAndEscSendNothing)
{
    TestSmtpServer server;
    Configurar(server);
    for (const bool esc : {false, true}) {
        Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
            Preencher(form, {"ana@cliente.com.br", QString(), "Pedido", QString(), "Texto"});
            if (esc)
                QTest::keyClick(form.edtAssunto(), Qt::Key_Escape);
            else
                QTest::mouseClick(form.btnCancel(), Qt::LeftButton);
            EXPECT_FALSE(form.isVisible());
            EXPECT_EQ(form.result(), mrCancel);
        });
    }
    EXPECT_TRUE(Caixas().isEmpty());
    EXPECT_TRUE(server.Commands().isEmpty());
    // A cancelled window remembers nothing.
    EXPECT_EQ(ConfigLocal()->ReadString(QStringLiteral("EmailAssunto")), QString());
}

TEST_F(FormEnviarEmailDlgTest, TheCallersValuesReplaceTheRememberedOnes)
{
    TestSmtpServer server;
    Configurar(server);
    ConfigLocal()->WriteString(QStringLiteral("EmailCopiaPara"), QStringLiteral("copia@empresa.com.br"));
    ConfigLocal()->WriteString(QStringLiteral("EmailAssunto"), QStringLiteral("Assunto antigo"));
    GravarModeloEmail(QStringLiteral("Texto de sempre"));
    const QString pdf = Arquivo(QStringLiteral("Pedido 5.pdf"), "%PDF-1.4");
    // The caller's subject and attachment replace the remembered subject; the remembered copies
    // and the template still fill the other fields.
    Abrir([&] { EnviarEmailAnexo(QStringLiteral("ana@cliente.com.br"), QStringLiteral("Pedido 5"), pdf); },
          [&](TFormEnviarEmailDlg &form) {
              EXPECT_EQ(form.edtPara()->text(), "ana@cliente.com.br");
              EXPECT_EQ(form.edtCopiaPara()->text(), "copia@empresa.com.br");
              EXPECT_EQ(form.edtAssunto()->text(), "Pedido 5");
              EXPECT_EQ(form.edtAnexo()->Text(), pdf);
              EXPECT_EQ(form.mmoMsg()->Text(), "Texto de sempre");
              EXPECT_EQ(form.edtPara()->toolTip(),
                        QStringLiteral("Informe um ou mais endereços de e-mail separados por ponto-e-vírgula."));
              QTest::mouseClick(form.btnOk(), Qt::LeftButton);
          });
    EXPECT_EQ(Caixas(), QStringList{kEnviado});
    ASSERT_EQ(server.Messages().size(), 1);
    EXPECT_EQ(server.Messages().first().Recipients,
              (QList<QByteArray>{"ana@cliente.com.br", "copia@empresa.com.br"}));
}

TEST_F(FormEnviarEmailDlgTest, WithoutSettingsTheWindowDoesNotOpen)
{
    // No Configurar here; the "configure now?" question is answered No.
    m_boxes.QueueAnswers({mrNo});
    // The silent abort ends the operation: the menu's guard shows nothing.
    EXPECT_EQ(ErrorOf<EAbort>([&] { Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &) { ADD_FAILURE() << "the window opened"; }); }),
              QStringLiteral("Operação abortada."));
    EXPECT_EQ(Caixas(), QStringList{MsgDlgText(
                            QStringLiteral("Este sistema não está configurado para enviar e-mails.\rDeseja configurá-lo agora?"))});
}

TEST_F(FormEnviarEmailDlgTest, TheWindowStretchesWithItsControls)
{
    TestSmtpServer server;
    Configurar(server);
    Abrir(EnviarEmail, [&](TFormEnviarEmailDlg &form) {
        // The starting size and positions; the resize below adds 200 to the width and 100 to the
        // height.
        EXPECT_EQ(form.size(), QSize(530, 450));
        EXPECT_EQ(form.edtPara()->geometry().topLeft(), QPoint(15, 30));
        EXPECT_EQ(form.edtPara()->width(), 500);
        EXPECT_EQ(form.mmoMsg()->geometry(), QRect(15, 210, 500, 170));
        // The label sits above the edit, which starts at y 30.
        EXPECT_LT(form.edtPara()->Label()->geometry().bottom(), 30);
        form.resize(730, 550);
        // Lets the window lay out its controls at the new size before measuring.
        QApplication::processEvents();
        EXPECT_EQ(form.edtAnexo()->width(), 700);
        // The memo keeps its top-left and grows by the full 200 by 100; the attachment widens by
        // 200.
        EXPECT_EQ(form.mmoMsg()->geometry(), QRect(15, 210, 700, 270));
    });
}
