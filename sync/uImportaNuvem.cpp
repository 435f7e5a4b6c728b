// The cloud side of the import: the received-files list, the download and its
// receipt, and the periodic count of waiting files.

#include "uImporta.h"

#include "DbField.h"
#include "ExDBClient.h"
#include "ExDataSetDlg.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExSysUtil.h"
#include "ExWebServiceZelpar.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uCursorEspera.h"
#include "uFormConfigNuvemDlg.h"

#include <QBuffer>
#include <QFile>
#include <QLabel>
#include <QScopeGuard>

namespace {

// Builds the request for this device's received files; the list and the periodic count both use
// it, so the count reports the same files the list would show.
TExWebServiceZelparReqListarRecebidos PedidoRecebidos(const TExWebServiceZelparDispositivo &dispositivo)
{
    TExWebServiceZelparReqListarRecebidos req;
    req.Tipo = TExWebServiceZelparTipo::Recebido;
    req.Dispositivo = dispositivo;
    return req;
}

// The definitions must all be added before ds.Open(), which builds the fields that FieldByName
// finds afterwards.
void NovoCampo(TExClientDataSet &ds, const char *nome, TExFieldType tipo, int tamanho)
{
    ds.FieldDefs().Add(QString::fromLatin1(nome), tipo, tamanho);
}

void Rotular(TField &campo, const QString &rotulo, int largura)
{
    campo.SetDisplayLabel(rotulo);
    campo.SetDisplayWidth(largura);
}

} // namespace

// Skips both the service check and the choice of source that Executar makes, and goes straight to
// the cloud on a new TImporta.
bool TImporta::ExecutarNuvem()
{
    TImporta importa;
    return importa.ImportarNuvem();
}

bool TImporta::ImportarNuvem()
{
    // Without a company token the cloud settings dialog opens first; if that dialog returns false,
    // the import stops with a silent abort.
    if (ConfigGlobalAtual().TokenEmpresa().isEmpty() && !TFormConfigNuvemDlg::Execute())
        Abort();
    return ImportarArquivoRecebido();
}

QString TImporta::SelecionarArquivoRecebido()
{
    TExWebServiceZelparArquivosRecebidos lista;
    {
        // The wait cursor lasts only for this request, so it is gone before the message or the
        // selection dialog appears.
        const TCursorEspera cursor;
        TExWebServiceZelpar().ListarRecebidos(PedidoRecebidos(Dispositivo()), lista);
    }
    // An empty result makes ImportarArquivoRecebido return false without downloading anything.
    if (lista.empty()) {
        ShowInfo(QStringLiteral("Nenhum arquivo disponível."));
        return QString();
    }
    TExClientDataSet ds;
    NovoCampo(ds, "Codigo", TExFieldType::ftString, 32);
    NovoCampo(ds, "Origem_Nome", TExFieldType::ftString, 50);
    NovoCampo(ds, "Sistema", TExFieldType::ftString, 50);
    NovoCampo(ds, "DataHora", TExFieldType::ftDateTime, 0);
    ds.Open();
    // Codigo is hidden but kept, because it is what identifies the file on the server and what is
    // returned after the dialog.
    ds.FieldByName(QStringLiteral("Codigo"))->SetVisible(false);
    Rotular(*ds.FieldByName(QStringLiteral("Origem_Nome")), QStringLiteral("Nome"), 30);
    Rotular(*ds.FieldByName(QStringLiteral("Sistema")), QStringLiteral("Sistema"), 20);
    TField &dataHora = *ds.FieldByName(QStringLiteral("DataHora"));
    Rotular(dataHora, QStringLiteral("Data/Hora"), 15);
    dataHora.SetDisplayFormat(QStringLiteral("dd/mm/yyy hh:nn:ss"));
    for (const TExWebServiceZelparArquivoRecebido &arquivo : lista) {
        ds.Append();
        ds.FieldByName(QStringLiteral("Codigo"))->SetAsString(arquivo.Codigo);
        ds.FieldByName(QStringLiteral("Origem_Nome"))->SetAsString(arquivo.Origem.Nome);
        ds.FieldByName(QStringLiteral("Sistema"))->SetAsString(arquivo.Sistema.NomeVersao());
        // An invalid date leaves the field empty instead of storing an invalid value.
        if (arquivo.DataHora.isValid())
            dataHora.SetAsDateTime(arquivo.DataHora);
        ds.Post();
    }
    // The dialog opens with the first file as the current record.
    ds.First();
    TExDataSetDlg dlg;
    dlg.SetTitle(QStringLiteral("Arquivos recebidos para importação"));
    dlg.SetMsg(QStringLiteral("Selecione qual arquivo deseja importar."));
    dlg.SetDlgType(mtConfirmation);
    dlg.SetButtons(mbOK | mbCancel);
    dlg.SetWidth(700);
    dlg.SetHeight(400);
    dlg.SetDataSet(&ds);
    if (dlg.Execute() != mrOk)
        return QString();
    // The code of the record that is current when the user confirms is the chosen file.
    return ds.FieldByName(QStringLiteral("Codigo"))->AsString();
}

bool TImporta::ImportarArquivoRecebido()
{
    const QString codigo = SelecionarArquivoRecebido();
    if (codigo.isEmpty())
        return false;
    const TExWebServiceZelparDispositivo dispositivo = Dispositivo();
    const QString arquivo = UniqueTempFileName(QStringLiteral("dat"));
    // The temporary file is deleted on every way out of this method, exceptions included.
    const auto apagar = qScopeGuard([&arquivo] { QFile::remove(arquivo); });
    {
        const TCursorEspera cursor;
        QFile destino(arquivo);
        if (!destino.open(QIODevice::WriteOnly | QIODevice::Truncate))
            RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2"), arquivo, destino.errorString());
        TExWebServiceZelpar().BaixarArquivo(codigo, dispositivo, destino);
        // A failed flush means the download may be incomplete; raising here stops the import
        // before it can read a partial file.
        if (!destino.flush())
            RaiseErrorFmt(QStringLiteral("Não foi possível gravar o arquivo \"%1\":\r%2"), arquivo, destino.errorString());
    }
    ImportarArquivo(arquivo, QStringLiteral("Arquivo da nuvem %1").arg(codigo));
    // Only a file imported whole is confirmed; any failure above leaves it on the server.
    const bool remover = Confirm(QStringLiteral("Operação concluída com sucesso.\r\nDeseja remover arquivo importado do servidor?"));
    {
        const TCursorEspera cursor;
        // Receipt is confirmed whichever answer the user gave; remover only decides whether the
        // server also deletes the file.
        TExWebServiceZelpar().ConfirmarRecebimento(codigo, dispositivo, remover);
    }
    if (remover)
        ShowInfo(QStringLiteral("Arquivo excluído com sucesso."));
    return true;
}

// Aviso may be null; the interval is stored in either case.
void TImporta::VerificarNovosArquivos(QLabel *aviso)
{
    const TCursorEspera cursor;
    qint64 quantidade = 0;
    qint64 intervalo = 0;
    TExWebServiceZelpar().ContarRecebidos(PedidoRecebidos(Dispositivo()), quantidade, intervalo);
    if (aviso) {
        // Any count above zero shows the same notice; the number itself is never displayed.
        if (quantidade > 0) {
            aviso->setText(QStringLiteral(" Existe um ou mais arquivos pendentes de importação."));
            aviso->setCursor(Qt::PointingHandCursor);
            QPalette cores = aviso->palette();
            cores.setColor(QPalette::WindowText, Qt::red);
            aviso->setPalette(cores);
            QFont fonte = aviso->font();
            fonte.setBold(true);
            aviso->setFont(fonte);
            aviso->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
        } else {
            aviso->clear();
            aviso->unsetCursor();
        }
    }
    // The interval the server returned goes through IntervaloVerificacaoValido before it is saved
    // as the local checking interval.
    ConfigLocal()->SetIntervaloVerificacao(IntervaloVerificacaoValido(intervalo));
}
