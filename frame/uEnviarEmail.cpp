/*
 * Sends a message over SMTP with the per-computer settings, and offers the text helpers its window
 * uses. These split and validate address lists, flatten a subject to one line, and load or save
 * the message template under Config. EnviarEmailSMTP checks the configured copy list and the port
 * before connecting. It then builds the message with the sender taken from the company e-mail or
 * the SMTP user, blind copies from both the caller and the settings, and a footer. It returns the
 * recipients the server refused.
 */
#include "uEnviarEmail.h"

#include "ExApplication.h"
#include "ExDialogs.h"
#include "ExInstalacao.h"
#include "ExSMTP.h"
#include "ExString.h"
#include "ExSysUtil.h"
#include "ExValidate.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"

#include <QFile>
#include <QRegularExpression>
#include <QSaveFile>

namespace {

// A template larger than this is no message of the window's: it is not loaded.
constexpr qint64 kTamanhoMaximoModelo = 1024 * 1024;

const QRegularExpression &QuebraDeLinha()
{
    // Whitespace around a run of CR/LF is taken with it, so "a \r\n\r\n b" holds a single match.
    static const QRegularExpression quebra(QStringLiteral("\\s*[\\r\\n]+\\s*"));
    return quebra;
}

} // namespace

QStringList SepararEnderecos(const QString &texto)
{
    // Both ';' and line breaks separate addresses; commas do not.
    static const QRegularExpression separador(QStringLiteral("[;\\r\\n]"));
    QStringList enderecos;
    for (const QString &parte : texto.split(separador)) {
        const QString endereco = parte.trimmed();
        if (!endereco.isEmpty())
            enderecos.append(endereco);
    }
    return enderecos;
}

QString LimparAssunto(const QString &texto)
{
    // "Pedido\r\n 12" gives "Pedido 12", since a subject header cannot carry line breaks.
    return QString(texto).replace(QuebraDeLinha(), QStringLiteral(" "));
}

QString LimparEnderecos(const QString &texto)
{
    QString limpo;
    for (const QString &linha : texto.split(QuebraDeLinha(), Qt::SkipEmptyParts)) {
        if (!limpo.isEmpty())
            limpo += limpo.endsWith(u';') ? QStringLiteral(" ") : QStringLiteral("; ");
        limpo += linha;
    }
    return limpo;
}

QString EnderecoInvalido(const QStringList &enderecos)
{
    for (const QString &endereco : enderecos)
        if (!IsValidEmail(endereco))
            return endereco;
    // Empty means every address passed; an empty list also gives empty.
    return QString();
}

QString RemetenteEmail()
{
    // The sender is what the message goes out with: the company as the database holds it now.
    const QString empresa = ConfigGlobalAtual().RegEmail();
    if (!empresa.isEmpty())
        return empresa;
    const QString usuario = ConfigLocal()->SMTPUsuario();
    // When the company has no e-mail, the login is used only if it is itself an address; otherwise
    // From stays empty.
    return IsValidEmail(usuario) ? usuario : QString();
}

QString RodapeEmail()
{
    return FormatUTF8(QStringLiteral("Enviado pelo %1 - %2"), ExApplicationTitle(), Instalacao().ContatoHomePageURL());
}

QString ArquivoModeloEmail()
{
    return AppSubDirFile(QStringLiteral("Config"), QStringLiteral("EmailMsg.txt"));
}

QString LerModeloEmail()
{
    QFile arquivo(ArquivoModeloEmail());
    // size() is 0 for a missing file, which then fails at open; either way the result is empty.
    if (arquivo.size() > kTamanhoMaximoModelo || !arquivo.open(QIODevice::ReadOnly))
        return QString();
    return EnsureUTF8(arquivo.readAll());
}

void GravarModeloEmail(const QString &texto)
{
    QSaveFile arquivo(ArquivoModeloEmail());
    // QSaveFile replaces the template only on commit, so a failed write leaves the old file as it
    // was.
    if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(texto.toUtf8()) < 0 || !arquivo.commit())
        RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo:\r%1\r\r%2"), ArquivoModeloEmail(),
                      arquivo.errorString());
}

QStringList EnviarEmailSMTP(const TDadosEmail &dados, const std::function<void()> &idle)
{
    TConfigLocal &config = *ConfigLocal();
    const QStringList copiaConfig = SepararEnderecos(config.SMTPCopiaPara());
    if (const QString invalido = EnderecoInvalido(copiaConfig); !invalido.isEmpty())
        RaiseErrorFmt(QStringLiteral("Endereço de e-mail inválido: %1"), invalido);
    const int porta = config.SMTPPorta();
    // Checked before the cast to quint16, where 70000 would wrap to 4464.
    if (porta < 1 || porta > 65535)
        RaiseErrorFmt(QStringLiteral("Porta do servidor de e-mail inválida: %1"), porta);

    TExSMTP smtp;
    smtp.SetTimeout(30000);
    smtp.SetHost(config.SMTPServidor());
    smtp.SetPort(quint16(porta));
    if (config.SMTPAutenticar()) {
        smtp.SetUserName(config.SMTPUsuario());
        smtp.SetPassword(config.SMTPSenha());
    }
    smtp.SetUseTLS(config.SMTPUsarTLS());  // also without authentication: never in clear when asked for
    if (idle)
        smtp.OnIdle = [idle](TExSMTPCustom *) { idle(); };
    smtp.Connect();

    TExEmailMsg msg;
    msg.Charset = csUTF8;
    msg.From = RemetenteEmail();
    msg.ReplyTo = ConfigGlobalAtual().RegEmail();
    msg.Subject = dados.Assunto;
    msg.To = SepararEnderecos(dados.Para);
    // The settings' copies go as BCC on every message, after the caller's copies.
    msg.BCC = SepararEnderecos(dados.CopiaPara) + copiaConfig;
    if (!dados.Anexo.isEmpty())
        msg.Attachments.Add(dados.Anexo);
    // Split on '\n' only, so a CR before it stays in the line.
    msg.Body = dados.Mensagem.split(u'\n');
    msg.Body << QString() << QStringLiteral("---") << RodapeEmail();
    smtp.Send(msg);
    // Whatever recipients the SMTP object reports as refused go back to the caller instead of
    // raising.
    return smtp.RefusedRecipients();
}
