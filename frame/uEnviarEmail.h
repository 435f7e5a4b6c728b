#pragma once

#include <QString>
#include <QStringList>
#include <functional>

// The rules of the send-mail window apart from its widgets: the address lists, the
// sender, the footer, the message template and the sending through this computer's
// SMTP settings.

// The addresses of a text separated by ";" or line breaks: each piece trimmed, empty
// pieces skipped.
QStringList SepararEnderecos(const QString &texto);
// A pasted text keeps its line breaks, which no header and no setting may hold: in
// a subject each one (with the blanks around it) becomes one blank, in a list of
// addresses a separator.
QString LimparAssunto(const QString &texto);
QString LimparEnderecos(const QString &texto);
// The first address that is not a valid e-mail address, or empty.
QString EnderecoInvalido(const QStringList &enderecos);

// The company e-mail, else the SMTP user when it is an e-mail address, else empty.
QString RemetenteEmail();
// "Enviado pelo <title> - <the maker's home-page address>".
QString RodapeEmail();
// "Config/EmailMsg.txt": the text of the last message sent.
QString ArquivoModeloEmail();
// The template's text; empty when there is none (or it is larger than a message).
QString LerModeloEmail();
void GravarModeloEmail(const QString &texto);

struct TDadosEmail
{
    QString Para;       // addresses separated by ";"
    QString CopiaPara;  // blind copies, separated by ";"
    QString Assunto;
    QString Anexo;      // a file path, or empty
    QString Mensagem;   // the text, without the footer
};

// Sends the message through the per-computer SMTP settings: To from Para, BCC from
// CopiaPara and then the setting SMTPCopiaPara (checked like the window's), UTF-8,
// the footer after the text. Idle runs while the session waits for the network.
// Returns the recipients the server refused (the others received the message).
QStringList EnviarEmailSMTP(const TDadosEmail &dados, const std::function<void()> &idle);
