/*
 * Turns the HTTP library's failures into Portuguese messages that name the server's host, tells
 * failures before any connection apart from later ones, and raises an error for a reply status
 * outside 2xx. Each message gets its host from Host, so an address given without a scheme still
 * yields a name.
 */
#include "ExHTTPErro.h"

#include "ExDialogs.h"

#include <QUrl>
#include <cerrno>
#include <curl/curl.h>

namespace {

QString Host(const QString &url)
{
    QUrl address(url);
    if (address.host().isEmpty())
        address = QUrl(QStringLiteral("http://") + url);  // "www.host/path" has no scheme
    return address.host();
}

} // namespace

QString HTTPErrorText(int code, long osErrno, const QString &url)
{
    const QString host = Host(url);
    switch (static_cast<CURLcode>(code)) {
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Não foi possível encontrar o servidor \"%1\".").arg(host);
    case CURLE_COULDNT_RESOLVE_PROXY:
        return QStringLiteral("Não foi possível encontrar o servidor proxy.");
    case CURLE_COULDNT_CONNECT:
        // One library code covers both refusal and unreachability; the connection's system error
        // picks the sentence, and any other errno gets the general one.
        if (osErrno == ECONNREFUSED)
            return QStringLiteral("O servidor \"%1\" recusou a conexão.").arg(host);
        if (osErrno == ENETUNREACH || osErrno == EHOSTUNREACH)
            return QStringLiteral("O servidor \"%1\" está inacessível.").arg(host);
        return QStringLiteral("Não foi possível conectar ao servidor \"%1\".").arg(host);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Tempo esgotado: o servidor \"%1\" não respondeu a tempo.").arg(host);
    case CURLE_PEER_FAILED_VERIFICATION:
        return QStringLiteral("O certificado de segurança do servidor \"%1\" não pôde ser verificado.").arg(host);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Não foi possível estabelecer uma conexão segura com o servidor \"%1\".").arg(host);
    case CURLE_GOT_NOTHING:
    case CURLE_PARTIAL_FILE:
    case CURLE_RECV_ERROR:
    case CURLE_SEND_ERROR:
        return QStringLiteral("A conexão com o servidor \"%1\" foi interrompida.").arg(host);
    case CURLE_ABORTED_BY_CALLBACK:
        return QStringLiteral("A transferência foi cancelada.");
    case CURLE_URL_MALFORMAT:
        return QStringLiteral("O endereço do servidor é inválido.");
    default:
        // The library's own text is English: a sentence, then its code.
        return QStringLiteral("Não foi possível concluir a comunicação com o servidor \"%1\" (código %2).")
            .arg(host)
            .arg(code);
    }
}

bool HTTPCouldNotConnect(int code, bool connected)
{
    // Once connected, a failure may be anyone on the way refusing the handshake.
    if (connected)
        return false;
    // A time-out counts here only because Connected is false: the same code after connecting has
    // already returned false above.
    switch (static_cast<CURLcode>(code)) {
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_OPERATION_TIMEDOUT:
        return true;
    default:
        return false;
    }
}

void HTTPCheckSuccess(int status)
{
    // For example 204 passes, while 304 or 404 raise.
    if (status < 200 || status > 299)
        RaiseErrorFmt(QStringLiteral("O servidor respondeu com o código de status %1."), status);
}
