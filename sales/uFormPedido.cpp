/*
 * Lists orders from Pedido, joined with the customer's Pessoa row, in a grid. The list opens empty
 * and fills from a period the user picks. The constructor builds the menus and their buttons and
 * sets the delete hook; ConfigurarDados describes the fields. AtualizarControles enables
 * confirming, reversing and printing from the current row's Confirmado value. Changes of state go
 * through DM and then re-read the row. Deleting is refused when either the row or the database
 * shows the order as confirmed.
 */
#include "uFormPedido.h"

#include "DbField.h"
#include "ExButtons.h"
#include "ExClock.h"
#include "ExDBGrid.h"
#include "ExDateRangeDlg.h"
#include "ExDateText.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExMetaDataSet.h"
#include "uBuscaSQL.h"
#include "uCodigos.h"
#include "uDM.h"
#include "uEvento.h"
#include "uFormPedidoEdit.h"
#include "uRelatorio.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

TFormPedido::TFormPedido(QWidget *parent) : TFormBaseDBGrid(parent)
{
    setObjectName(QStringLiteral("FormPedido"));
    setWindowTitle(QStringLiteral("Pedidos"));
    QMenu *opcoes = NovoMenu("mnuOpcoes", QStringLiteral("&Opções"));
    QAction *confirmar = NovoItem(opcoes, "mniConfirmar", QStringLiteral("&Confirmar"), QKeySequence(Qt::Key_F2));
    QAction *estornar =
        NovoItem(opcoes, "mniEstornar", QStringLiteral("&Estornar"), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    QMenu *relatorios = NovoMenu("mnuRelatorios", QStringLiteral("R&elatórios"));
    QAction *relPedido = NovoItem(relatorios, "mniRelPedido", QStringLiteral("&Pedido"), QKeySequence(Qt::Key_F5));
    DefinirClique(confirmar, [this] { mniConfirmarClick(); });
    DefinirClique(estornar, [this] { mniEstornarClick(); });
    DefinirClique(relPedido, [this] { mniRelPedidoClick(); });
    DefinirClique(Item(QStringLiteral("mniNovo")), [this] { mniNovoClick(); });
    DefinirClique(Item(QStringLiteral("mniAlterar")), [this] { mniAlterarClick(); });
    DefinirClique(Item(QStringLiteral("mniExcluir")), [this] { mniExcluirClick(); });

    QStyle *s = style();
    BotaoClicaItem(
        NovoBotao("btnConfirmar", QStringLiteral("Confirmar"), s->standardIcon(QStyle::SP_DialogApplyButton)),
        confirmar);
    BotaoClicaItem(NovoBotao("btnEstornar", QStringLiteral("Estornar"), s->standardIcon(QStyle::SP_DialogResetButton)),
                   estornar);
    const QIcon impressora =
        QIcon::fromTheme(QStringLiteral("document-print"), s->standardIcon(QStyle::SP_FileDialogDetailedView));
    BotaoClicaItem(NovoBotao("btnImprimir", QStringLiteral("Imprimir"), impressora), relPedido);

    AlterarPelaGrade();
    // Both run before the dataset deletes the row; an error raised here stops the deletion.
    dsPrincipal()->BeforeDelete = [this](TDataSet *) {
        VerificarAlteracao();
        dsPrincipalBeforeDelete();
    };
    FormCreate();
    PrepararDados();
}

void TFormPedido::ConfigurarDados()
{
    TExMetadata &meta = dsPrincipal()->Metadata();
    meta.SetTableName(QStringLiteral("Pedido"));
    meta.SetJoins({QStringLiteral("LEFT JOIN Pessoa AS Cliente_Pessoa ON Cliente_Pessoa.Id = Pedido.Cliente_Id")});
    meta.SetFilter(QStringLiteral("Pedido.Id IS NULL"));  // empty until the user searches
    meta.SetOrder(QStringLiteral("Pedido.Id"));

    // One set of flags serves every searchable column: read-only, findable and filterable. Id adds
    // ffKey.
    const TExMetaFieldFlags pesquisa = TExMetaFieldFlags(ffReadOnly) | ffFind | ffFilter;
    using T = TExFieldType;
    AdicionarCampo("Id", QStringLiteral("Pedido.Id"), T::ftInteger, 0, QStringLiteral("Código"), 10,
                   pesquisa | ffKey);
    AdicionarCampo("DataEmissao", QStringLiteral("Pedido.DataEmissao"), T::ftDate, 0, QStringLiteral("Data emissão"),
                   12, pesquisa);
    // The customer's name and the note are searched without regard to case or accents.
    using BuscaSQL::SemCaixaNemAcento;
    AdicionarCampo("Cliente_Nome", SemCaixaNemAcento(QStringLiteral("Cliente_Pessoa.Nome")), T::ftString, 200,
                   QStringLiteral("Cliente"), 50, pesquisa);
    // Total has no find or filter flags, so it is only shown.
    AdicionarCampo("Total", QStringLiteral("Pedido.TotalVenda"), T::ftBCD, 0, QStringLiteral("Total"), 14, ffReadOnly)
        .SetDisplayFormat(QStringLiteral("#,##0.00"));
    AdicionarCampo("Obs", SemCaixaNemAcento(QStringLiteral("Pedido.Obs")), T::ftString, 320,
                   QStringLiteral("Observações"), 50, pesquisa);
    TExMetaField &confirmado = AdicionarCampo("Confirmado", QStringLiteral("Pedido.Confirmado"), T::ftSmallint, 0,
                                              QStringLiteral("Confirmado"), 0, pesquisa);
    confirmado.SetAlignment(haLeft);
    // The combo offers the two codes under the texts "Sim" and "Não"; OnGetText hands their
    // display to Evento.
    confirmado.Items().AddInteger(QStringLiteral("Sim"), pcConfirmado);
    confirmado.Items().AddInteger(QStringLiteral("Não"), pcNaoConfirmado);
    confirmado.OnGetText = [](TField *sender, QString &text, bool displayText) {
        Evento().SimNaoGetText(sender, text, displayText);
    };
    // Opens with the filter that matches no row.
    dsPrincipal()->Open();
}

QString TFormPedido::ObterFiltroPadrao()
{
    // The proposed period runs from thirty days back through today.
    QDate inicial = ExNow().date().addDays(-30);
    QDate final = ExNow().date();
    if (!TExDateRangeDlg::ExecuteRange(inicial, final))
        Abort();
    // BETWEEN includes both ends, so orders issued on the first and on the last day are listed.
    return QStringLiteral("Pedido.DataEmissao BETWEEN ") + DateToSQL(inicial, true) + QStringLiteral(" AND ") +
           DateToSQL(final, true);
}

void TFormPedido::AtualizarControles()
{
    TFormBaseDBGrid::AtualizarControles();
    const bool comLinhas = dsPrincipal()->Active() && !dsPrincipal()->IsEmpty();
    // With the list closed or empty, situacao is 0 rather than a field read.
    const int situacao = comLinhas ? dsPrincipal()->FieldByName(QStringLiteral("Confirmado"))->AsInteger() : 0;
    Habilitar(Item(QStringLiteral("mniConfirmar")), situacao == pcNaoConfirmado);
    Habilitar(Item(QStringLiteral("mniEstornar")), situacao == pcConfirmado);
    Habilitar(Item(QStringLiteral("mniRelPedido")), comLinhas);
    // Each button copies its menu item's enabled state, so only the three items above need a
    // decision.
    for (const auto &[botao, item] : {std::pair{"btnConfirmar", "mniConfirmar"},
                                      {"btnEstornar", "mniEstornar"},
                                      {"btnImprimir", "mniRelPedido"}})
        Botao(QString::fromLatin1(botao))->setEnabled(Item(QString::fromLatin1(item))->isEnabled());
}

qint64 TFormPedido::IdAtual() const
{
    // Needs a current row; callers check it first with VerificarRegistro.
    return dsPrincipal()->FieldByName(QStringLiteral("Id"))->AsLargeInt();
}

void TFormPedido::mniNovoClick()
{
    TFormPedidoEdit::IncluirPedido(this);
}

void TFormPedido::mniAlterarClick()
{
    VerificarRegistro();
    TFormPedidoEdit::AlterarPedido(this);
}

void TFormPedido::mniExcluirClick()
{
    VerificarRegistro();
    // Delete runs the BeforeDelete hook set in the constructor, which may refuse.
    dsPrincipal()->Delete();
}

void TFormPedido::mniRelPedidoClick()
{
    Relatorio().ImprimirPedido(IdAtual());
}

// The database decides, whatever the row shows: another connection may have
// confirmed or reversed the order since the list was read.
void TFormPedido::dsPrincipalBeforeDelete()
{
    // The row's copy and the database's value can differ when another connection changed the
    // order.
    const bool linhaConfirmada =
        dsPrincipal()->FieldByName(QStringLiteral("Confirmado"))->AsInteger() == pcConfirmado;
    const bool confirmado = DM->PedidoConfirmado(IdAtual());
    // Only when both say unconfirmed does the deletion go ahead.
    if (!linhaConfirmada && !confirmado)
        return;
    // When they disagree the row is re-read, so the grid shows the real state behind the refusal.
    if (linhaConfirmada != confirmado)
        dsPrincipal()->RefreshRecord();
    RaiseError(QStringLiteral("Registro confirmado não pode ser alterado ou excluído."));
}

void TFormPedido::AlterarSituacao(const QString &pergunta, void (*alterar)(qint64 id))
{
    VerificarRegistro();
    // Answering no changes nothing and re-reads nothing.
    if (!Confirm(pergunta))
        return;
    try {
        alterar(IdAtual());
    } catch (...) {
        try {
            dsPrincipal()->RefreshRecord();
        } catch (const std::exception &) {
            // the refusal is what the user must read
        }
        // Rethrows the original error, not one from the refresh.
        throw;
    }
    // On success the re-read row brings the new Confirmado value into the grid.
    dsPrincipal()->RefreshRecord();
}

void TFormPedido::mniConfirmarClick()
{
    // The lambda captures nothing, so it converts to the plain function pointer AlterarSituacao
    // takes.
    AlterarSituacao(QStringLiteral("Confirmar este pedido?"), [](qint64 id) { DM->ConfirmarPedido(id); });
}

void TFormPedido::mniEstornarClick()
{
    AlterarSituacao(QStringLiteral("Estornar este pedido?"), [](qint64 id) { DM->EstornarPedido(id); });
}

void ExibirFormPedido()
{
    MostrarForm<TFormPedido>();
}
