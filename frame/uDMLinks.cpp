// The salesperson and e-mail checks and the maker's web links.
#include "uDM.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExInstalacao.h"
#include "ExShell.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uGanchos.h"
#include "uLinks.h"

void TDM::VerificarVendedor()
{
    // As the database holds it now: another computer's import may have set it.
    if (ConfigGlobalAtual().VendedorNome().isEmpty())
        RaiseError(QStringLiteral("Vendedor não configurado.\r\rExporte os dados a partir do \"Corvalind Qiv\" e "
                                  "importe-os aqui no \"Corvalind Zelpar\"."));
}

void TDM::VerificarConfigEmail()
{
    // When the settings are complete, the operation goes on; every other path ends in Abort below.
    if (ConfigLocal()->SMTPConfigurado())
        return;
    // The settings window opens only when the user answers yes and the hook is set. A missing hook
    // leaves just the abort.
    if (ConfirmDefaultNo(QStringLiteral("Este sistema não está configurado para enviar e-mails.\r"
                                        "Deseja configurá-lo agora?"))
        && Ganchos().ExecutarConfigLocal)
        Ganchos().ExecutarConfigLocal(1);
    // Reached also after the settings window has run, so the user starts the action again with the
    // new settings.
    Abort();
}

QString TDM::MontarLink(const QString &endereco)
{
    return MontarLinkCom(endereco, ParametrosLinkAtuais());
}

QString TDM::EnderecoLink(const QString &pagina)
{
    // The installation's base link with the page added, then the same parameters as MontarLink.
    return MontarLink(PaginaLink(Instalacao().LinkEndereco(), pagina));
}

void TDM::AbrirEndereco(const QString &endereco)
{
    OpenURL(MontarLink(endereco), swMaximized);
}

void TDM::AbrirLink(const QString &pagina)
{
    OpenURL(EnderecoLink(pagina), swMaximized);
}

QString TDM::EnderecoChat() const
{
    // The number is appended as is, so the address setting must already end where the number
    // belongs.
    return Instalacao().ChatEndereco() + Instalacao().ChatNumero();
}
