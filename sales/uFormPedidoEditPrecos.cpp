// The order window's commands on prices and discounts: the table price of an item,
// the change of price table, the order discount, the money discount of an item, the
// product and customer searches and the move to the next editable cell.
#include "uFormPedidoEdit.h"

#include "DbField.h"
#include "ExDBGrid.h"
#include "ExDBGridModel.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExEditDlg.h"
#include "ExMetaDataSet.h"
#include "ExQuery.h"
#include "ExTransGuard.h"
#include "uBusca.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uFormDesctoDlg.h"
#include "uPedidoSQL.h"

namespace {

const QString kRegistroAlteradoPreco = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");

} // namespace

// Returns the sale price of the current item's product in the order header's price table, rounded
// to the decimals ConfigGlobal holds. When there is no row it raises the shared message; when the
// row's price is null it returns zero instead.
Currency TFormPedidoEdit::PrecoTabela()
{
    TExQuery &query = Consulta(m_qryPrecoTabela, PedidoSQL::PrecoTabela);
    query.ParamByName(QStringLiteral("PrecoVendaDec")).SetAsInteger(ConfigGlobal().PrecoVendaDec());
    query.ParamByName(QStringLiteral("Logico_Sim")).SetAsInteger(1);
    query.ParamByName(QStringLiteral("TabelaPreco_Id"))
        .SetValue(dsPrincipal()->FieldByName(QStringLiteral("TabelaPreco_Id"))->Value());
    query.ParamByName(QStringLiteral("Produto_Id"))
        .SetValue(dsPedidoItem()->FieldByName(QStringLiteral("Produto_Id"))->Value());
    query.Open();
    // Both the existence and the price are taken before Close, so the query is already closed when
    // the error below is raised.
    const bool existe = !query.Eof();
    const TExValue preco = existe ? query.FieldByName(QStringLiteral("PrecoVenda")).Value() : TExValue();
    query.Close();
    if (!existe)
        RaiseError(kRegistroAlteradoPreco);
    return preco.IsNull() ? Currency() : preco.AsCurrency();
}

// --- Price table ------------------------------------------------------------------

void TFormPedidoEdit::GravarTabelaPreco(TExQuery &query, qint64 tabelaPreco_Id)
{
    // Writes the chosen table on the order row, using the caller's query. Anything other than
    // exactly one changed row means the order was changed or deleted elsewhere; raising here stops
    // edtTabelaPrecoButtonClick before it commits.
    query.SetSQL(PedidoSQL::GravarTabelaPreco);
    query.ParamByName(QStringLiteral("TabelaPreco_Id")).SetAsLargeInt(tabelaPreco_Id);
    query.ParamByName(QStringLiteral("Id")).SetAsLargeInt(PedidoId());
    query.ExecSQL();
    if (query.RowsAffected() != 1)
        RaiseError(kRegistroAlteradoPreco);
}

void TFormPedidoEdit::RecalcularPrecos(TExQuery &query)
{
    query.SetSQL(PedidoSQL::RecalcularPrecos);
    // The decimals as the database holds them now: another computer may have imported others.
    query.ParamByName(QStringLiteral("DecPrecoVenda")).SetAsInteger(ConfigGlobalAtual().PrecoVendaDec());
    query.ParamByName(QStringLiteral("Logico_Sim")).SetAsInteger(1);
    query.ParamByName(QStringLiteral("Pedido_Id")).SetAsLargeInt(PedidoId());
    query.ExecSQL();
}

void TFormPedidoEdit::edtTabelaPrecoButtonClick()
{
    VerificarRegistro();
    VerificarAlteracao();
    TTabelaPreco tabela;
    const TField *atual = dsPrincipal()->FieldByName(QStringLiteral("TabelaPreco_Id"));
    tabela.Id = atual->IsNull() ? 0 : atual->AsLargeInt();
    // A cancelled choice returns before any query is made.
    if (!Busca().EscolherTabelaPreco(tabela))
        return;
    {
        // The query and the transaction live only inside this block. Commit comes after both
        // writes, so an error from either one leaves the block without committing.
        auto query = DM->NovaQuery();
        TExTransGuard transacao(*DM->Database());
        GravarTabelaPreco(*query, tabela.Id);
        RecalcularPrecos(*query);
        transacao.Commit();
    }
    // The header is read again for its new table, and the item list for its recalculated prices.
    dsPrincipal()->RefreshRecord();
    dsPedidoItem()->RefreshAll();
}

// --- Order discount ---------------------------------------------------------------

void TFormPedidoEdit::edtTotalDesctoButtonClick()
{
    VerificarAlteracao();
    VerificarRegistro();
    Currency semDescto;
    {
        auto query = DM->NovaQuery();
        query->SetSQL(PedidoSQL::TotalSemDescto);
        query->ParamByName(QStringLiteral("Pedido_Id")).SetAsLargeInt(PedidoId());
        query->Open();
        const TExValue total = query->FieldByName(QStringLiteral("TotalVendaSemDescto")).Value();
        // A null total becomes zero, and that zero is what the discount dialog receives as its
        // base.
        semDescto = total.IsNull() ? Currency() : total.AsCurrency();
    }
    Currency percentual;
    ConfigGlobalAtual();  // the dialog's limit as the database holds it now
    // ObterDesconto fills percentual. A false result means the user gave up, and nothing is
    // written.
    if (!ObterDesconto(percentual, semDescto))
        return;
    {
        auto query = DM->NovaQuery();
        TExTransGuard transacao(*DM->Database());
        query->SetSQL(PedidoSQL::DescontoPedido);
        query->ParamByName(QStringLiteral("PercDescto")).SetValue(percentual);
        query->ParamByName(QStringLiteral("Pedido_Id")).SetAsLargeInt(PedidoId());
        query->ExecSQL();
        transacao.Commit();
    }
    // The items are read again for their new discounts before the totals are brought up to date.
    dsPedidoItem()->RefreshAll();
    AtualizarTotais();
}

// --- Item buttons -----------------------------------------------------------------

void TFormPedidoEdit::grdPedidoItemEditButtonClick()
{
    // Handles the ellipsis button of an item cell. The product code opens the product search and
    // the discount column asks for a money discount; field names are compared without regard to
    // case. With no selected field nothing happens, not even the total; any other field only
    // recalculates the item total.
    VerificarAlteracao();
    const TField *campo = grdPedidoItem()->SelectedField();
    if (!campo)
        return;
    if (campo->FieldName().compare(QStringLiteral("Produto_Codigo"), Qt::CaseInsensitive) == 0)
        PesquisarProduto();
    else if (campo->FieldName().compare(QStringLiteral("PercDescto"), Qt::CaseInsensitive) == 0)
        InformarDesctoValor();
    CalcularTotalItem();
}

void TFormPedidoEdit::InformarDesctoValor()
{
    TExMetaDataSet *ds = dsPedidoItem();
    const TField *preco = ds->FieldByName(QStringLiteral("PrecoVenda"));
    const TField *qtd = ds->FieldByName(QStringLiteral("Qtd"));
    // A null price or quantity counts as zero. A gross with no units is refused before the dialog
    // opens.
    const TBrutoExato bruto = BrutoExato(preco->IsNull() ? Currency() : preco->AsCurrency(),
                                         qtd->IsNull() ? Currency() : qtd->AsCurrency());
    if (bruto.Unidades <= 0)
        RaiseError(QStringLiteral("Informe o preço e a quantidade antes do desconto em valor."));
    TConfigGlobal &config = ConfigGlobalAtual();
    TExFloatDlg dlg;
    dlg.SetTitle(QStringLiteral("Desconto"));
    dlg.SetCaption(QStringLiteral("Valor"));
    dlg.SetDecimals(2);
    dlg.SetCheckMin(true);
    dlg.SetCheckMax(true);
    dlg.SetMinValue(0);
    // The dialog caps the money value at what DesctoValorMaximo allows for this gross under the
    // maximum percentage, which ConfigGlobalAtual reads from the database again.
    dlg.SetMaxValue(DesctoValorMaximo(bruto, config.PercDesctoMax()));
    if (!dlg.Execute())
        return;
    // A row already in edit or insert stays in that state; a row in any other state is put into
    // edit.
    if (ds->State() != dsEdit && ds->State() != dsInsert)
        ds->Edit();
    const Currency valor = Currency::FromLongDouble(dlg.Value());
    // The row keeps only PercDescto, so the money value is stored as the percentage
    // PercentualDoValor derives from it and the gross, using the configured discount decimals.
    ds->FieldByName(QStringLiteral("PercDescto"))->SetValue(PercentualDoValor(valor, bruto, config.PercDesctoDec()));
}

void TFormPedidoEdit::PesquisarProduto()
{
    const TField *tabela = dsPrincipal()->FieldByName(QStringLiteral("TabelaPreco_Id"));
    // On a choice, the search fills the product fields and PrecoVenda, given the order's table (0
    // when there is none), and the cursor then moves on.
    if (Busca().SelecionarProduto(dsPedidoItem(), QStringLiteral("Produto_Id"), QStringLiteral("Produto_Codigo"),
                                  QStringLiteral("Produto_CodigoBarras"), QStringLiteral("Produto_Referencia"),
                                  QStringLiteral("Produto_Descricao"), QStringLiteral("Produto_Unidade"),
                                  QStringLiteral("PrecoVenda"), tabela->IsNull() ? 0 : tabela->AsLargeInt()))
        AvancarColunaEditavel(grdPedidoItem(), nullptr);
}

void TFormPedidoEdit::edtCliente_CodigoButtonClick()
{
    VerificarAlteracao();
    Busca().SelecionarCliente(dsPrincipal(), QStringLiteral("Cliente_Id"), QStringLiteral("Cliente_Codigo"),
                              QStringLiteral("Cliente_Nome"), QStringLiteral("Cliente_NomeUsual"),
                              QStringLiteral("Cliente_Logradouro"), QStringLiteral("Cliente_NumImovel"),
                              QStringLiteral("Cliente_CompEndereco"), QStringLiteral("Cliente_Bairro"),
                              QStringLiteral("Cliente_Localidade_Nome"), QStringLiteral("Cliente_UF_Nome"),
                              QStringLiteral("Cliente_Pais_Nome"));
}

// --- Cell cursor ------------------------------------------------------------------

void AvancarColunaEditavel(TExDBGrid *grid, TField *field)
{
    // Moves the grid's cursor along the current row. With no field it stops at the first editable
    // column after the current one. With a field it goes to that field's column, in either
    // direction, but only when that column is editable. Example without a field: the current
    // column is 2 of columns 0 to 6, column 3 is hidden and column 4 is editable; the loop skips 3
    // and selects 4. From column 6, the target equals the current column and nothing moves.
    const int atual = grid->CurrentColumn();
    const TExDBGridColumns &colunas = grid->Columns();
    if (atual < 0 || colunas.Count() == 0)
        return;
    const int alvo = field ? colunas.IndexOfField(field) : colunas.Count() - 1;
    // A field the grid does not show, or a target that is already the current column, leaves the
    // cursor where it is.
    if (alvo < 0 || alvo == atual)
        return;
    const int passo = alvo > atual ? 1 : -1;
    // The cells a Tab stops on: shown, not read-only, their field writable.
    for (int c = atual + passo; c != alvo + passo; c += passo) {
        const TExDBGridColumn &coluna = colunas[c];
        const bool editavel = !grid->isColumnHidden(c) && !coluna.ReadOnly && coluna.Field &&
                              !coluna.Field->ReadOnly() && coluna.Field->IsData();
        if (!editavel)
            continue;
        if (!field || c == alvo) {
            // The row stays the same and only the column changes. Focus goes to the grid so that
            // the next keys land in that cell.
            grid->setCurrentIndex(grid->Model()->index(grid->currentIndex().row(), c));
            grid->setFocus();
            return;
        }
    }
}
