// The export's upload to the cloud file-exchange service.

#include "uExporta.h"
#include "uExportaSQL.h"

#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExIBStatement.h"
#include "ExSysUtil.h"
#include "ExWebServiceZelpar.h"
#include "uConfigGlobal.h"
#include "uCursorEspera.h"
#include "uDM.h"
#include "uValidacao.h"

#include <QFile>
#include <QScopeGuard>

namespace {

// Reads the whole file into memory; when it can't be opened, RaiseErrorFmt gets the file name and
// Qt's error text instead.
QByteArray LerArquivo(const QString &fileName)
{
    QFile arquivo(fileName);
    if (!arquivo.open(QIODevice::ReadOnly))
        RaiseErrorFmt(QStringLiteral("Não foi possível abrir o arquivo \"%1\":\r%2"), fileName, arquivo.errorString());
    return arquivo.readAll();
}

// The salesperson as the sender; empty when there is none.
void LerOrigem(const TConfigGlobal &config, TExWebServiceZelparOrigem &origem)
{
    const auto comando = DM->Database()->CreateStatement(kSQLOrigemNuvem);
    comando->SetParamByName(QStringLiteral("Empresa_Pais"), config.RegPais());
    comando->SetParamByName(QStringLiteral("Vendedor_Id"), config.Vendedor_Id());
    comando->Open();
    // The guard closes the statement on both the early return below and the normal end.
    const auto fechar = qScopeGuard([&comando] { comando->Close(); });
    // With no salesperson row, Origem keeps the values the request was built with.
    if (comando->Eof())
        return;
    // Field indexes follow the select list of kSQLOrigemNuvem: country, document, name, e-mail.
    origem.Pais = comando->Field(0).AsString();
    origem.Docto = comando->Field(1).AsString();
    origem.Nome = comando->Field(2).AsString();
    origem.Email = comando->Field(3).AsString();
}

} // namespace

void TExporta::EnviarNuvem(const QString &fileName)
{
    // Set up first, so the exported file is deleted on every exit: after the upload, or when
    // reading it, the query or the upload fails.
    const auto apagar = qScopeGuard([&fileName] { QFile::remove(fileName); });
    // What is sent to the cloud goes by the settings as the database holds them now.
    const TConfigGlobal &config = ConfigGlobalAtual();
    TExWebServiceZelparReqGravar req;
    req.Codigo = NovoCodigoEnvio();
    req.Tipo = TExWebServiceZelparTipo::Enviado;
    req.Arquivo = LerArquivo(fileName);
    LerOrigem(config, req.Origem);
    req.Origem.Dispositivo = Dispositivo();
    req.Destino.Pais = config.RegPais();
    ValidarCPF_CNPJ(config.RegCPF_CNPJ(), req.Destino.Docto);
    req.Destino.Nome = config.RegNome();
    req.Destino.Email = config.RegEmail();
    req.Destino.Dispositivo.TokenPublico = config.TokenEmpresa();
    req.Sistema.Nome = RemoveInvalidFileNameChars(ExApplicationTitle());
    req.Sistema.Versao = VersaoPrograma();
    {
        // The block ends the wait cursor's life with the Gravar call, before the message; the
        // message is reached only when Gravar returns.
        const TCursorEspera cursor;
        TExWebServiceZelpar().Gravar(req);
    }
    ShowInfo(QStringLiteral("Operação concluída com sucesso."));
}
