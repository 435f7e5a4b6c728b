/*
 * Builds the parameters that the web links carry and appends them to addresses.
 * ParametrosLinkAtuais gathers them from the per-database settings, the program version and the
 * screen. LinhasLink turns them into name=value lines, and MontarLinkCom appends those with
 * AddURLParams.
 */
#include "uLinks.h"

#include "ExSysUtil.h"
#include "ExURLParams.h"
#include "ExVersion.h"
#include "uConfigGlobal.h"

#include <QGuiApplication>
#include <QScreen>
#include <QStringList>

namespace {

// Joins the name and value as they are; encoding is left to the URL functions.
QString Par(const QString &nome, const QString &valor)
{
    return nome + QLatin1Char('=') + valor;
}

} // namespace

QString ChaveAplicacaoLink()
{
    return QStringLiteral("2739401527");
}

QStringList LinhasLink(const TLinkParametros &p)
{
    QStringList pares;
    // With a UUID the company is sent by it alone; key, tax number and country go only without it.
    if (!p.RegUUID.isEmpty()) {
        pares << Par(QStringLiteral("Person_UUID"), p.RegUUID);
    } else {
        pares << Par(QStringLiteral("Person_Key"), p.RegChave)
              << Par(QStringLiteral("Person_FederalTaxId"), p.RegCPF_CNPJ)
              << Par(QStringLiteral("Person_Country"), p.RegPais);
    }
    // The application and system fields follow in both cases, empty values included.
    pares << Par(QStringLiteral("Application_Key"), ChaveAplicacaoLink())
          << Par(QStringLiteral("Application_Version"), p.Versao) << Par(QStringLiteral("OS_Name"), p.OSNome)
          << Par(QStringLiteral("OS_Version"), p.OSVersao) << Par(QStringLiteral("Video"), p.Video);
    return pares;
}

QString MontarLinkCom(const QString &endereco, const TLinkParametros &p)
{
    return AddURLParams(endereco, LinhasLink(p));
}

QString PaginaLink(const QString &enderecoServico, const QString &pagina)
{
    return AddURLParam(enderecoServico, QStringLiteral("Link_Nome"), pagina);
}

TLinkParametros ParametrosLinkAtuais()
{
    TLinkParametros p;
    TConfigGlobal &config = ConfigGlobal();
    p.RegUUID = config.RegUUID();
    p.RegChave = config.RegChave();
    p.RegCPF_CNPJ = config.RegCPF_CNPJ();
    p.RegPais = config.RegPais();
    TExFileVersion versao;
    GetAppVersion(versao);
    p.Versao = VersionToStr(versao, true);
    p.OSNome = OSName();
    p.OSVersao = OSVersionText(true);
    // Without a primary screen, Video stays empty.
    if (const QScreen *tela = QGuiApplication::primaryScreen())
        p.Video = QStringLiteral("%1x%2").arg(tela->size().width()).arg(tela->size().height());
    return p;
}
