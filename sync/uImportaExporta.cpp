/*
 * Builds the request that asks the cloud service whether it serves this device. The request
 * carries the device's private token and the public token derived from it, the application title
 * stripped of characters invalid in file names, and the application version.
 * ServicoNuvemDisponivel wraps the check so that any exception becomes false.
 */
#include "uImportaExporta.h"

#include "ExApplication.h"
#include "ExSysUtil.h"
#include "ExVersion.h"
#include "ExWaitDlg.h"
#include "ExWebServiceZelpar.h"
#include "uConfigGlobal.h"
#include "uCursorEspera.h"

TImportaExporta::TImportaExporta() : m_waitDlg(std::make_unique<TExWaitDlg>()) {}

TImportaExporta::~TImportaExporta() = default;

TExWebServiceZelparDispositivo TImportaExporta::Dispositivo()
{
    TExWebServiceZelparDispositivo dispositivo;
    dispositivo.TokenPrivado = ConfigGlobal().TokenDispositivo();
    dispositivo.TokenPublico = TExWebServiceZelpar::PublicDeviceToken(dispositivo.TokenPrivado);
    return dispositivo;
}

bool TImportaExporta::VerificarServico()
{
    const TCursorEspera cursor;
    TExWebServiceZelparReqVerificarServico req;
    req.Dispositivo = Dispositivo();
    req.Sistema.Nome = RemoveInvalidFileNameChars(ExApplicationTitle());
    TExFileVersion versao;
    GetAppVersion(versao);
    req.Sistema.Versao = VersionToStr(versao, true);
    return TExWebServiceZelpar().VerificarServico(req);
}

bool ServicoNuvemDisponivel()
{
    // The check lives in a throwaway instance, which also creates and discards a wait window.
    try {
        TImportaExporta servico;
        return servico.VerificarServico();
    } catch (const std::exception &) {
        return false;
    }
}
