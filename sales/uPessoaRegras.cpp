/*
 * Decides an internet row's type from its address and builds the address a site row opens, working
 * on text alone. TipoInternetPost tests whether the address is a valid e-mail first and only then
 * looks at the given type. EnderecoSite checks the scheme, puts http in front where needed and
 * requires a host.
 */
#include "uPessoaRegras.h"

#include "ExDialogs.h"
#include "ExString.h"
#include "ExValidate.h"
#include "uCodigos.h"

#include <QRegularExpression>
#include <QUrl>

TTipoInternetPost TipoInternetPost(short tipo, const QString &endereco)
{
    // A valid e-mail wins even over a type given as site.
    if (IsValidEmail(endereco))
        return {inEmail, TTipoInternetPost::Nenhum};
    if (tipo == 0) {
        if (endereco.startsWith(QStringLiteral("www"), Qt::CaseInsensitive) ||
            endereco.startsWith(QStringLiteral("http"), Qt::CaseInsensitive))
            return {inSite, TTipoInternetPost::Nenhum};
        return {0, TTipoInternetPost::SemTipo};
    }
    if (tipo == inEmail)
        return {0, TTipoInternetPost::EnderecoInvalido};
    // Any other non-empty type is kept as given.
    return {tipo, TTipoInternetPost::Nenhum};
}

QString EnderecoSite(const QString &endereco)
{
    static const QRegularExpression esquema(QStringLiteral("^([A-Za-z][A-Za-z0-9+.-]*)://"));
    const QString texto = endereco.trimmed();
    const QRegularExpressionMatch m = esquema.match(texto);
    // An address with no scheme counts as a web address.
    const bool web = !m.hasMatch() || m.captured(1).compare(QStringLiteral("http"), Qt::CaseInsensitive) == 0 ||
                     m.captured(1).compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0;
    const QString url = URLForceHttp(texto);
    // The URL is parsed strictly, and an empty host raises.
    if (!web || texto.isEmpty() || QUrl(url, QUrl::StrictMode).host().isEmpty())
        RaiseErrorFmt(QStringLiteral("Endereço de site inválido: %1"), endereco);
    return url;
}
