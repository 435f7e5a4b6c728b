/*
 * Builds the printed order from two queries, the order's row and its items, into a report part,
 * then prints or previews it. From the preview it can send the order by e-mail as a PDF.
 * MontarPedido stores the customer's address in m_email. EnviarPorEmail, reached through the
 * part's OnSendMail callback, reads it later, so the address used is that of the order assembled
 * last. Relatorio() hands out one function-static instance.
 */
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
#include "uRelatorioSQL.h"

#include <QFile>
#include <time.h>

namespace {

// Milliseconds since the computer started, suspended time included.
quint64 MilissegundosDesdeInicio()
{
    timespec agora{};
    clock_gettime(CLOCK_BOOTTIME, &agora);
    // Seconds and nanoseconds become milliseconds. For example, 3 s and 250,000,000 ns give 3250.
    return quint64(agora.tv_sec) * 1000U + quint64(agora.tv_nsec) / 1000000U;
}

// A new empty file that only this user can read, created here and nowhere else:
// an older one of the same name in the private folder goes first.
void CriarArquivoPrivado(const QString &arquivo)
{
    // The old file is removed first because NewOnly makes the open fail on an existing file. The
    // owner-only permissions apply only to a file this call creates.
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
        // Each character is tested on its own. A run of rejected characters becomes a single
        // blank, since a blank is added only when the name does not already end in one.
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
    // "Pedido nº 12" has no dot, so it becomes "Pedido nº 12.pdf". A name such as "v1.2" loses
    // ".2" and becomes "v1.pdf".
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
    // The callback captures this, so the part must not call it after this object is gone. Here the
    // object is the function-static one, which lasts for the whole program.
    part.OnSendMail = [this](TExReportPart *sender) { EnviarPorEmail(*sender); };
    AddLetterhead(part.PageHeaders().Add(), titulo, ExNow());
    AddPageFooter(part.PageFooters().Add());

    pedido->SetSQL(RelatorioSQL::Pedido);
    pedido->ParamByName(QStringLiteral("Pedido_Id")).SetAsLargeInt(id);
    pedido->Open();
    if (pedido->Eof())
        RaiseErrorFmt(QStringLiteral("Pedido não encontrado: %1"), id);
    // The address is stored before the items are checked, so an order that is refused for having
    // no items still replaces m_email.
    m_email = pedido->FieldByName(QStringLiteral("Cliente_Email")).AsString();

    AddCustomerBlock(part.PageHeaders().Add(), *pedido);
    AddItemCaptions(part.PageHeaders().Add());

    itens->SetSQL(RelatorioSQL::Itens);
    itens->ParamByName(QStringLiteral("Pedido_Id")).SetAsLargeInt(id);
    itens->Open();
    if (itens->Eof())
        RaiseError(QStringLiteral("Pedido sem produto."));
    const TItemColumns colunas(*itens);
    Currency bruto;
    // ultimo is never null at AddTotals. The Eof check above guarantees the loop adds at least one
    // detail band.
    TExReportDetailBand *ultimo = nullptr;
    for (; !itens->Eof(); itens->Next()) {
        // bruto adds up each item's Gross, which AddTotals prints as the gross column.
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
    // The PDF exists only while this call runs and is removed when it returns.
    EnviarEmailAnexo(m_email, titulo, arquivo);
}
