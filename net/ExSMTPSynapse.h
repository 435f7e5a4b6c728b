#pragma once

#include "ExMimeMessage.h"
#include "ExSMTPCustom.h"

#include <functional>

// The SMTP client on libcurl. Connect checks the settings and keeps the server's
// address; each Send runs one whole session: greeting, EHLO with the local host
// name, STARTTLS (required when UseTLS is set, never implicit TLS, certificates
// verified), authentication by the methods the server offers, MAIL FROM (with SIZE
// when offered), RCPT TO for To, CC and BCC in order, DATA and QUIT. A refused
// recipient does not stop the others; Send fails only when all are refused.
class TExSMTPSynapse : public TExSMTPCustom
{
public:
    TExSMTPSynapse();
    ~TExSMTPSynapse() override;

    // "Falha ao conectar do servidor.\n\r" and the reason for a host that is no host.
    void Connect() override;
    void Disconnect() override;
    // Failures before MAIL FROM raise "Falha ao conectar do servidor.\n\r", later ones
    // "Falha ao enviar mensagem.\n\r", followed by "Erro: %d - %s" with the server's
    // code and text when the server refused, else by what happened to the
    // connection; a user name without an authenticated session raises "Falha de
    // autenticação com o servidor.".
    void Send(const TExEmailMsg &msg) override;

    // The composer of the message text (its seams for tests).
    TExMimeMessage &Mime() { return m_mime; }

    // About every 50 ms while the session waits for the network (a wait window keeps
    // painting through it).
    std::function<void(TExSMTPCustom *sender)> OnIdle;

private:
    friend class TExSMTPTransfer;
    QByteArray m_url;
    TExMimeMessage m_mime;
};
