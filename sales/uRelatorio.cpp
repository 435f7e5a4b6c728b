#include "uRelatorio.h"

#include "ExDialogs.h"
#include "ExQuery.h"
#include "ExReportPart.h"
#include "ExSeams.h"
#include "ExSysUtil.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uFormEnviarEmailDlg.h"
#include "uRelatorioPedido.h"

#include <QFile>
#include <time.h>

namespace {

const QString kSQLPedido = QStringLiteral(
    "SELECT   Pedido.Id,   Pedido.DataEmissao,   Vendedor_Pessoa.Nome AS Vendedor_Nome,   Cliente_Pessoa.Codigo AS "
    "Cliente_Codigo,   Cliente_Pessoa.Nome AS Cliente_Nome,   Cliente_Pessoa.NomeUsual AS Cliente_NomeUsual,   "
    "Cliente_Pessoa.CPF_CNPJ AS Cliente_CPF_CNPJ,   Cliente_Pessoa.IE AS Cliente_IE,   Cliente_Pessoa.IM AS "
    "Cliente_IM,   Cliente_Pessoa.Logradouro AS Cliente_Logradouro,   Cliente_Pessoa.NumImovel AS "
    "Cliente_NumImovel,   Cliente_Pessoa.CompEndereco AS Cliente_CompEndereco,   Cliente_Pessoa.Bairro AS "
    "Cliente_Bairro,   Cliente_Pessoa.CEP AS Clinte_CEP,   Cliente_Localidade.Nome AS Cliente_Localidade,   "
    "COALESCE(Cliente_UF.Sigla, Cliente_UF.Nome) AS Cliente_UF,   Cliente_Pais.Nome AS Cliente_Pais,   "
    "Cliente_Pessoa.Telefone AS Cliente_Telefone,   Cliente_Pessoa.Email AS Cliente_Email,   Pedido.Obs,   "
    "Pedido.QtdItem,   Pedido.TotalQtd,   Pedido.TotalDescto,   Pedido.TotalVenda FROM Pedido LEFT JOIN Pessoa AS "
    "Vendedor_Pessoa ON Vendedor_Pessoa.Id = Pedido.Vendedor_Id LEFT JOIN Pessoa AS Cliente_Pessoa ON "
    "Cliente_Pessoa.Id = Pedido.Cliente_Id LEFT JOIN Localidade AS Cliente_Localidade ON Cliente_Localidade.Id = "
    "Cliente_Pessoa.Localidade_Id LEFT JOIN UF AS Cliente_UF ON Cliente_UF.Id = Cliente_Localidade.UF_Id LEFT JOIN "
    "Pais AS Cliente_Pais ON Cliente_Pais.Id = Cliente_UF.Pais_Id WHERE Pedido.Id = :Pedido_Id");

const QString kSQLItens = QStringLiteral(
    "SELECT   Produto.Codigo AS Produto_Codigo,   Produto.Descricao AS Produto_Descricao,   Produto.Unidade AS "
    "Produto_Unidade,   PedidoItem.Qtd AS Qtd,   PedidoItem.PrecoVenda AS PrecoVenda,   PedidoItem.PercDescto AS "
    "PercDescto,   PedidoItem.TotalVenda AS TotalVenda FROM PedidoItem LEFT JOIN Produto ON Produto.Id = "
    "PedidoItem.Produto_Id WHERE PedidoItem.Pedido_Id = :Pedido_Id ORDER BY PedidoItem.Id");

// Milliseconds since the computer started, suspended time included.
quint64 MilissegundosDesdeInicio()
{
    timespec agora{};
    clock_gettime(CLOCK_BOOTTIME, &agora);
    return quint64(agora.tv_sec) * 1000U + quint64(agora.tv_nsec) / 1000000U;
}

// A new empty file that only this user can read, created here and nowhere else:
// an older one of the same name in the private folder goes first.
void CriarArquivoPrivado(const QString &arquivo)
{
    QFile::remove(arquivo);
    QFile file(arquivo);
    if (!file.open(QIODevice::WriteOnly | QIODevice::NewOnly, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        RaiseErrorFmt(QStringLiteral("Não foi possível criar o arquivo temporário \"%1\": %2"), arquivo,
                      file.errorString());
}

} // namespace

TRelatorio &Relatorio()
{
    static TRelatorio relatorio;
    return relatorio;
}

QString NomeArquivoPDF(const QString &titulo)
{
    QString nome;
    for (const QChar c : titulo) {
        if (RemoveInvalidFileNameChars(QString(c)).isEmpty()) {
            if (!nome.endsWith(QLatin1Char(' ')))
                nome += QLatin1Char(' ');
        } else {
            nome += c;
        }
    }
    nome = nome.trimmed();
    if (!IsValidFileName(nome))
        nome = QString::number(MilissegundosDesdeInicio());
    // The extension is replaced, as the name of a file with one would be.
    const qsizetype ponto = nome.lastIndexOf(QLatin1Char('.'));
    return (ponto >= 0 ? nome.left(ponto) : nome) + QStringLiteral(".pdf");
}

void TRelatorio::ImprimirPedido(qint64 id)
{
    TExReportPart part;
    MontarPedido(id, part);
    part.Execute(rmPrint);
}

void TRelatorio::MontarPedido(qint64 id, TExReportPart &part)
{
    const std::unique_ptr<TExQuery> pedido = DM->NovaQuery();
    const std::unique_ptr<TExQuery> itens = DM->NovaQuery();
    const QString titulo = QStringLiteral("Pedido nº") + QLatin1Char(' ') + QString::number(id);
    part.SetTitle(titulo);
    // The print choices, margins and zoom are kept for this computer.
    part.SetConfig(ConfigLocal());
    part.OnSendMail = [this](TExReportPart *sender) { EnviarPorEmail(*sender); };
    AddLetterhead(part.PageHeaders().Add(), titulo, ExNow());
    AddPageFooter(part.PageFooters().Add());

    pedido->SetSQL(kSQLPedido);
    pedido->ParamByName(QStringLiteral("Pedido_Id")).SetAsLargeInt(id);
    pedido->Open();
    if (pedido->Eof())
        RaiseErrorFmt(QStringLiteral("Pedido não encontrado: %1"), id);
    m_email = pedido->FieldByName(QStringLiteral("Cliente_Email")).AsString();

    AddCustomerBlock(part.PageHeaders().Add(), *pedido);
    AddItemCaptions(part.PageHeaders().Add());

    itens->SetSQL(kSQLItens);
    itens->ParamByName(QStringLiteral("Pedido_Id")).SetAsLargeInt(id);
    itens->Open();
    if (itens->Eof())
        RaiseError(QStringLiteral("Pedido sem produto."));
    const TItemColumns colunas(*itens);
    Currency bruto;
    TExReportDetailBand *ultimo = nullptr;
    for (; !itens->Eof(); itens->Next()) {
        bruto += colunas.Gross();
        ultimo = &part.Details().Add();
        ultimo->AddText(0, 1, colunas.Line(), rpCPI17);
    }
    // On the page of the last item.
    AddTotals(*ultimo, *pedido, bruto);
}

void TRelatorio::EnviarPorEmail(TExReportPart &part)
{
    const QString titulo = part.Title();
    const QString arquivo = TempFile(NomeArquivoPDF(titulo));
    struct TRemover
    {
        QString Arquivo;
        ~TRemover() { QFile::remove(Arquivo); }
    } remover{arquivo};
    CriarArquivoPrivado(arquivo);
    part.SaveToPDF(arquivo);
    EnviarEmailAnexo(m_email, titulo, arquivo);
}
