/*
 * Exports pending data as a batch, either to a file in a folder the user picks or to the cloud,
 * and repeats an earlier batch on request. Cloud is offered only when VerificarServico answers
 * true. NovoLote waits its turn, opens the batch, writes through a callback and commits. If the
 * commit's outcome is uncertain, it reads the batch back to decide. A local file is renamed into
 * place before the commit. A cloud file is committed first and uploaded afterwards, and the batch
 * is undone if the upload fails. CarregarExportacao sets m_id and m_dataHora for a repeat before
 * the file is named and written.
 */
#include "uExporta.h"
#include "uExportaArquivo.h"
#include "uExportaDados.h"
#include "uExportaSQL.h"

#include "ExApplication.h"
#include "ExClock.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExDirDlg.h"
#include "ExException.h"
#include "ExIBStatement.h"
#include "ExIntercambio.h"
#include "ExRadioDlg.h"
#include "ExShell.h"
#include "ExSysUtil.h"
#include "ExVersion.h"
#include "ExWaitDlg.h"
#include "ExXMLDoc.h"
#include "ExXMLNode.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uCursorEspera.h"
#include "uDM.h"
#include "uErro.h"
#include "uFormConfigNuvemDlg.h"
#include "uImportaTextos.h"

#include <QDir>
#include <QFile>
#include <optional>
#include <QScopeGuard>
#include <QStandardPaths>

namespace {

const QString kNuvem = QStringLiteral("Nuvem");
const QString kTextoConcluido = QStringLiteral("Operação concluída com sucesso.");
const QString kTextoNadaParaExportar = QStringLiteral("Não existem dados para exportar.");
const QString kTextoExportacaoIncerta = QStringLiteral(
    "A conexão com o servidor do banco de dados foi perdida antes da resposta à exportação: ela pode ter sido "
    "registrada ou não, e o arquivo foi retirado da pasta.\rExporte novamente. Se não houver dados para exportar, a "
    "exportação foi registrada, e seu arquivo pode ser gravado em \"Repetir exportação de dados\".");
const QString kTextoExportacaoIncertaNuvem = QStringLiteral(
    "A conexão com o servidor do banco de dados foi perdida antes da resposta à exportação: ela pode ter sido "
    "registrada ou não, e nada foi enviado à nuvem.\rExporte novamente. Se não houver dados para exportar, a "
    "exportação foi registrada, e pode ser enviada em \"Repetir exportação de dados\".");
const QString kTextoEnvioNaoDesfeito = QStringLiteral(
    "A exportação não pôde ser desfeita no banco de dados e pode ter ficado registrada sem ter sido enviada. Se ao "
    "exportar novamente não houver dados para exportar, envie-a em \"Repetir exportação de dados\".");

// "Nuvem" or "Arquivo local" when the cloud serves this device; empty when cancelled.
QString EscolherDestino(TExporta &exporta)
{
    bool disponivel = false;
    try {
        // A service check that throws counts the same as one that answers false.
        disponivel = exporta.VerificarServico();
    } catch (const std::exception &) {
        // A service that does not answer leaves the local folder.
    }
    if (!disponivel)
        return QStringLiteral("Arquivo local");
    QString destino = kNuvem;
    // destino starts as the cloud and receives the user's choice. A false return means the dialog
    // was cancelled, which the empty string reports.
    if (!TExRadioDlg::ExecuteItem(QStringLiteral("Destino da exportação"), {kNuvem, QStringLiteral("Arquivo local")},
                                  destino))
        return QString();
    return destino;
}

bool ExisteLinha(const QString &sql, const QString &parametro, qint64 valor)
{
    const auto comando = DM->Database()->CreateStatement(sql);
    comando->SetParamByName(parametro, valor);
    comando->Open();
    // The test is true when the statement returns at least one row. Its values are not read.
    const bool existe = !comando->Eof();
    comando->Close();
    return existe;
}

// With a salesperson, runs Acao for the destination chosen; nothing when cancelled.
void NoDestinoEscolhido(const std::function<void(TExporta &, bool nuvem)> &acao)
{
    DM->VerificarVendedor();
    TExporta exporta;
    const QString destino = EscolherDestino(exporta);
    // An empty destination means the choice was cancelled, so the action never runs.
    if (!destino.isEmpty())
        acao(exporta, destino == kNuvem);
}

} // namespace

TExporta::TExporta() = default;

void TExporta::Executar()
{
    NoDestinoEscolhido([](TExporta &exporta, bool nuvem) { nuvem ? exporta.ExportarNuvem() : exporta.ExportarLocal(); });
}

void TExporta::ExecutarNuvem()
{
    TExporta exporta;
    // Another computer may have stored the company's token since this one read it.
    if (ConfigGlobalAtual().TokenEmpresa().isEmpty() && !TFormConfigNuvemDlg::Execute())
        Abort();
    exporta.ExportarNuvem();
}

void TExporta::RepetirExportacao(qint64 id)
{
    NoDestinoEscolhido(
        [id](TExporta &exporta, bool nuvem) { nuvem ? exporta.RepetirNuvem(id) : exporta.RepetirLocal(id); });
}

bool TExporta::HaPendentes()
{
    const auto comando = DM->Database()->CreateStatement(kSQLHaPendentes);
    comando->ExecuteOneRow();
    // The answer comes from the first field of the single row. Pending data exists only when that
    // field is 1.
    return comando->Field(0).AsInteger() == 1;
}

bool TExporta::ExistemPendentes()
{
    if (HaPendentes())
        return true;
    ShowWarning(kTextoNadaParaExportar);
    return false;
}

bool TExporta::NovoLote(const std::function<void()> &gravar, const std::function<void()> &recolher,
                        const std::function<void()> &restaurar, const QString &incerta)
{
    TExDatabaseLaz &database = *DM->Database();
    // The nesting level is taken before waiting, so Desfazer rolls back exactly what this batch
    // opened.
    const int nivel = database.TransCount();
    AguardarVez();
    try {
        // What another export sent, or another computer reversed, while this one
        // waited is not pending any more: with nothing left, no file and no batch.
        if (!NovaExportacao()) {
            Desfazer(nivel);
            ShowWarning(kTextoNadaParaExportar);
            return false;
        }
        gravar();
        // The hook is optional and runs only when it is set, just before the commit.
        if (AntesDeRegistrar())
            AntesDeRegistrar()();
        database.CommitTrans();
        // Runs only after a successful commit. RecolherFilas is noexcept and swallows its own
        // failures, so it cannot turn a committed batch into an error.
        RecolherFilas();
        return true;
    } catch (const std::exception &e) {
        // A file exists exactly when its batch is committed: it is taken back before
        // the batch is rolled back.
        if (recolher)
            recolher();
        Desfazer(nivel);
        // Only an error that leaves the write uncertain continues to the check below. Any other
        // error is rethrown after the rollback.
        if (!TErro::GravacaoIncerta(e))
            throw;
    }
    // The commit may have reached the server: the batch, read again, tells.
    bool gravado = false;
    try {
        gravado = LoteGravado();
    } catch (const std::exception &) {
        throw Exception(incerta);
    }
    if (!gravado)
        throw Exception(incerta);
    // For a local export, restaurar renames again. This puts back under its name the file that
    // recolher took away, because the batch turned out to be committed.
    if (restaurar)
        restaurar();
    return true;
}

void TExporta::RecolherFilas() noexcept
{
    try {
        // The statement's result is not read. Only the statement's side effects matter here.
        DM->Database()->CreateStatement(kSQLRecolherFilas)->ExecuteOneRow();
    } catch (const std::exception &) {
    }
}

bool TExporta::LoteGravado()
{
    return ExisteLinha(QStringLiteral("SELECT Id FROM Exportacao WHERE Id = :Id"), QStringLiteral("Id"), m_id);
}

void TExporta::ExportarLocal()
{
    if (!ExistemPendentes())
        return;
    // The folder is asked for only after the pending check, so nothing prompts when there is
    // nothing to export.
    const QString pasta = SelecionarPasta();
    if (pasta.isEmpty())
        return;
    // Made in the export's turn: an export that finds nothing left leaves no file.
    std::optional<TExportaArquivo> arquivo;
    QString nome;
    // The batch is committed only once its file stands whole under its name: a
    // failure (or a kill) before that leaves its data pending.
    const auto renomear = [&] { nome = arquivo->Renomear(NomeArquivo(pasta)); };
    const bool exportado = NovoLote(
        [&] {
            arquivo.emplace(pasta);
            GravarArquivo(arquivo->Arquivo());
            renomear();
        },
        [&] {
            if (arquivo)
                arquivo->Recolher();
        },
        renomear, kTextoExportacaoIncerta);
    if (exportado)
        PerguntarAbrirPasta(nome);
}

void TExporta::ExportarNuvem()
{
    if (!ExistemPendentes())
        return;
    QString arquivo;
    // The guard removes the temporary file on every exit, whether the upload succeeded or not. It
    // does nothing while no file name has been made.
    const auto apagar = qScopeGuard([&arquivo] {
        if (!arquivo.isEmpty())
            QFile::remove(arquivo);
    });
    // The batch is committed before its upload: a batch sent is never pending again,
    // whatever fails after the upload. An upload that fails takes the batch back.
    const bool registrado = NovoLote(
        [&] {
            arquivo = UniqueTempFileName(QStringLiteral("dat"));
            GravarArquivo(arquivo);
        },
        {}, {}, kTextoExportacaoIncertaNuvem);
    if (!registrado)
        return;
    try {
        EnviarNuvem(arquivo);
    } catch (const std::exception &e) {
        // When the batch cannot be undone, the upload's error message gets a note explaining that
        // the batch may stay registered without having been sent.
        if (!DesfazerLote())
            throw Exception(ExExceptionMessage(e) + QStringLiteral("\r\r") + kTextoEnvioNaoDesfeito);
        throw;
    }
}

void TExporta::RepetirLocal(qint64 id)
{
    DM->VerificarVendedor();
    const QString pasta = SelecionarPasta();
    if (pasta.isEmpty())
        return;
    // This runs before the file is written because GravarArquivo and NomeArquivo read the m_id and
    // m_dataHora it sets.
    CarregarExportacao(id);
    TExportaArquivo arquivo(pasta);
    GravarArquivo(arquivo.Arquivo());
    // Its own earlier file is written anew; any other file keeps its name.
    const QString nome =
        arquivo.Renomear(NomeArquivo(pasta), [this](const QString &existente) { return DesteLote(existente); });
    PerguntarAbrirPasta(nome);
}

bool TExporta::DesteLote(const QString &arquivo) const
{
    TExXMLDoc doc;
    try {
        LerArquivoIntercambio(arquivo, doc);
    } catch (const std::exception &) {
        // A file that cannot be read as an exchange file is never written over.
        return false;  // not an exchange file
    }
    const auto valor = [&doc](const QString &elemento, const QString &campo) {
        const TExXMLNode *no = doc.Root().Nodes().Find(elemento, true);
        return no ? no->Nodes().ReadString(campo, QString(), true) : QString();
    };
    // It decides what is written over: the company and salesperson as they are now.
    const TConfigGlobal &config = ConfigGlobalAtual();
    // All three must match: the batch id, the company's UUID and the salesperson's UUID. Otherwise
    // the existing file keeps its name.
    return valor(QStringLiteral("Exportacao"), QStringLiteral("Id")) == QString::number(m_id) &&
           valor(QStringLiteral("Registro"), QStringLiteral("UUID")) == config.RegUUID() &&
           valor(QStringLiteral("Vendedor"), QStringLiteral("UUID")) == config.VendedorUUID();
}

void TExporta::RepetirNuvem(qint64 id)
{
    DM->VerificarVendedor();
    CarregarExportacao(id);
    // No new batch is opened for a repeat. The stored batch is written to a temporary file,
    // uploaded, and the file is removed on every exit.
    const QString arquivo = UniqueTempFileName(QStringLiteral("dat"));
    const auto apagar = qScopeGuard([&arquivo] { QFile::remove(arquivo); });
    GravarArquivo(arquivo);
    EnviarNuvem(arquivo);
}

QString TExporta::SelecionarPasta()
{
    TExDirDlg dialogo;
    TExDirOptions opcoes = dialogo.Options();
    opcoes.Exclude(doCreatePrompt);
    dialogo.SetOptions(opcoes);
    QString pasta = ConfigLocal()->DirExp();
    if (pasta.isEmpty())
        pasta = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation) + QStringLiteral("/Arquivos do Zelpar");
    dialogo.SetDir(pasta);
    if (!dialogo.Execute())
        return QString();
    pasta = dialogo.Dir();
    // The folder chosen is saved for the next export or repeat.
    ConfigLocal()->SetDirExp(pasta);
    return pasta;
}

void TExporta::CarregarExportacao(qint64 id)
{
    const auto comando = DM->Database()->CreateStatement(kSQLDataHoraExportacao);
    comando->SetParamByName(QStringLiteral("Id"), id);
    comando->Open();
    if (comando->Eof())
        RaiseErrorFmt(QStringLiteral("Exportação não encontrada: %1"), id);
    m_id = id;
    // The first column's date and time become part of the file name that NomeArquivo builds.
    m_dataHora = comando->Field(0).AsDateTime();
    comando->Close();
}

QString TExporta::NomeArquivo(const QString &pasta) const
{
    const TConfigGlobal &config = ConfigGlobalAtual();
    return NomeArquivoExportacao(pasta, config.VendedorNome(), config.RegNomeUsual(), m_dataHora);
}

void TExporta::GravarArquivo(const QString &fileName)
{
    Gravar([&fileName](const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte) {
        GravarArquivoExportacao(cabecalho, fonte, fileName);
    });
}

void TExporta::GravarArquivo(QFileDevice &arquivo)
{
    Gravar([&arquivo](const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte) {
        GravarArquivoExportacao(cabecalho, fonte, arquivo);
    });
}

void TExporta::Gravar(const std::function<void(const TExExportaCabecalho &, TExExportaFonte &)> &gravar)
{
    const TCursorEspera cursor;
    // The import's words, on purpose.
    m_waitDlg->ShowMsg(kTextoAguarde);
    // The wait dialog is hidden on every exit, including when writing throws.
    const auto esconder = qScopeGuard([this] { m_waitDlg->Hide(); });
    TExExportaCabecalho cabecalho;
    cabecalho.Momento = ExNow();
    cabecalho.Versao = VersaoPrograma();
    // The reader reads batch m_id. Its callback lets the wait dialog process messages while the
    // data is read.
    TLeituraExportacao leitura(*DM->Database(), m_id, [this] { m_waitDlg->ProcessMessages(); });
    // The header's time and program version are set before LerCabecalho reads the rest of the
    // header.
    leitura.LerCabecalho(cabecalho);
    gravar(cabecalho, leitura);
}

void TExporta::PerguntarAbrirPasta(const QString &fileName)
{
    if (Confirm(kTextoConcluido + QStringLiteral("\r\nDeseja abrir a pasta onde o arquivo foi salvo?")))
        SelectFileInExplorer(fileName);
}

QString NovoCodigoEnvio()
{
    const QString guid = NewGUIDText().toLower();
    QString codigo;
    // Only hexadecimal digits are kept, so braces and hyphens are dropped. A GUID in 8-4-4-4-12
    // form gives a 32-character lowercase code.
    for (const QChar c : guid) {
        if ((c >= u'0' && c <= u'9') || (c >= u'a' && c <= u'f'))
            codigo += c;
    }
    return codigo;
}

QString VersaoPrograma()
{
    TExFileVersion versao;
    GetAppVersion(versao);
    return VersionToStr(versao, true);
}
