#pragma once

#include "ExCurrency.h"
#include "ExDataSet.h"
#include "ExValue.h"
#include "uPedidoRegras.h"
#include "uFormBaseDBEdit.h"

#include <QPointer>
#include <memory>

class QWidget;
class TConfigGlobal;
class TDataSet;
class TExDataSource;
class TExDBComboEdit;
class TExDBEdit;
class TExDBGrid;
class TExMetaDataSet;
class TExPanel;
class TExQuery;
class TField;

// The window in which the salesperson creates or changes one order: the header
// (date, customer, price table, note) and its items (product, quantity, sale price,
// discount). Every post and delete is written at once; the database keeps the item
// and order totals, which the window reads back. An order confirmed in the database
// (by this window, another one or another connection) refuses every change.
class TFormPedidoEdit : public TFormBaseDBEdit
{
    Q_OBJECT
public:
    explicit TFormPedidoEdit(QWidget *parent = nullptr);
    ~TFormPedidoEdit() override;

    // A new order / the order that is current in the list, shown modally. The list
    // window (or, in its place, any data set of orders with an Id field) has its
    // current row re-read after each change and all its rows after an OK.
    static void IncluirPedido(TFormBaseDB *lista);
    static void IncluirPedido(TExCustomDataSet *lista);
    static void AlterarPedido(TFormBaseDB *lista);
    static void AlterarPedido(TExCustomDataSet *lista);

    void ConfigurarDados() override;
    // Refuses a change of an order that is confirmed, gone, or re-priced elsewhere.
    void VerificarAlteracao() override;
    // Also on this way out, a new order without items is not kept.
    void EncerrarSemPerguntar() override;

    TExMetaDataSet *dsPedidoItem() const { return m_dsPedidoItem; }
    TExDataSource *dtsPedidoItem() const { return m_dtsPedidoItem; }
    TExCustomDataSet *FormLista() const { return m_lista; }
    TExDBGrid *grdPedidoItem() const { return m_grdPedidoItem; }
    TExPanel *pnlCabecalho() const { return m_pnlCabecalho; }
    TExPanel *pnlTotal() const { return m_pnlTotal; }
    TExDBEdit *edtId() const { return m_edtId; }
    TExDBEdit *edtDataEmissao() const { return m_edtDataEmissao; }
    TExDBEdit *edtVendedor_Nome() const { return m_edtVendedor_Nome; }
    TExDBComboEdit *edtTabelaPreco() const { return m_edtTabelaPreco; }
    TExDBEdit *edtConfirmado() const { return m_edtConfirmado; }
    TExDBComboEdit *edtCliente_Codigo() const { return m_edtCliente_Codigo; }
    TExDBEdit *edtCliente_Nome() const { return m_edtCliente_Nome; }
    TExDBEdit *edtObs() const { return m_edtObs; }
    TExDBComboEdit *edtTotalDescto() const { return m_edtTotalDescto; }
    TExDBEdit *edtTotalVenda() const { return m_edtTotalVenda; }
    TExBitBtn *btnRelatorio() const { return m_btnRelatorio; }

    // The table price of the current item's product in the order's table.
    Currency PrecoTabela();
    // Refuses a price below or above the table price that the settings do not allow.
    // The same price of the same product checked again in the same user action (the
    // Enter that types it and saves the item) asks nothing again.
    void VerificarPreco(const TConfigGlobal &config, Currency preco);
    // Refuses an order date other than the stored one (today's for a new order) while
    // the settings, as the database holds them now, keep order dates as they are.
    void VerificarData(const QDate &emissao);
    // The item total while the item is being edited (the database keeps the stored one).
    void CalcularTotalItem();
    // Reads the header's totals again (and the list's row of this order).
    void AtualizarTotais();
    void PreencherTabelaPadrao();
    void PreencherVendedor();
    void GravarTabelaPreco(TExQuery &query, qint64 tabelaPreco_Id);
    void RecalcularPrecos(TExQuery &query);
    // The item discount given as a money value.
    void InformarDesctoValor();
    void PesquisarProduto();

    // The window's commands (buttons and their keys).
    void edtCliente_CodigoButtonClick();
    void edtTabelaPrecoButtonClick();
    void edtTotalDesctoButtonClick();
    void grdPedidoItemEditButtonClick();
    void btnRelatorioClick();

protected:
    void FormShow() override;
    void FormCloseQuery() override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void Abrir(TExCustomDataSet *lista, bool incluir);

    void CriarCabecalho();
    void CriarItens();
    void CriarTotal();
    void FormCreate();
    void ConfigurarPedido();
    void ConfigurarItens();
    void AtualizarTabGrade();
    void AplicarBotoesGrade();
    void CancelarItemVazio();
    // A new order whose window closes without items is not kept, unless another
    // connection has taken it meanwhile (its list shows every computer's orders).
    bool PedidoNovoSemItens() const;
    void DescartarPedidoNovo();
    // The list shows what the window left, whichever way it closed.
    void RecarregarLista();

    // Field handlers (uFormPedidoEditCampos.cpp).
    void DataEmissaoSetText(TField *sender, const QString &text);
    void Cliente_CodigoSetText(TField *sender, const QString &text);
    void Produto_CodigoSetText(TField *sender, const QString &text);
    void QtdSetText(TField *sender, const QString &text);
    void PrecoVendaSetText(TField *sender, const QString &text);
    void PercDesctoSetText(TField *sender, const QString &text);
    // Writes Valor into the item's field and recomputes the total; a total that
    // cannot be computed puts the field back and raises.
    void GravarValorItem(TField *campo, const TExValue &valor);

    // Data-set events.
    void dsPrincipalAfterInsert();
    void dsPrincipalBeforePost();
    void dsPrincipalAfterPost();
    void dsPedidoItemBeforeInsert();
    void dsPedidoItemAfterInsert();
    void dsPedidoItemBeforeEdit();
    void dsPedidoItemBeforePost();
    void dsPedidoItemBeforeDelete();
    void VerificarItemGravado();

    // The header's Id, 0 before it was first written.
    qint64 PedidoId() const;
    // After a confirmation: offers to send what is new when the cloud serves this device.
    void OferecerEnvioNuvem();

    // A statement of the window with its text, prepared on its first use and kept:
    // the item checks and lookups run for every item typed.
    TExQuery &Consulta(std::unique_ptr<TExQuery> &query, const QString &sql);
    // The next value of the generator, on a statement of the window.
    qint64 ProximoItem();

    std::unique_ptr<TExQuery> m_qrySituacao, m_qryItemGravado, m_qryPrecoTabela, m_qryProduto, m_qryChaveItem;
    // The last price VerificarPreco let through: the user action, the product, the
    // order's table and the price.
    struct TPrecoVerificado
    {
        qint64 Acao = 0;
        TExValue Produto, Tabela;
        Currency Preco;
        bool operator==(const TPrecoVerificado &) const = default;
    } m_precoVerificado;
    TExMetaDataSet *m_dsPedidoItem;
    TExDataSource *m_dtsPedidoItem;
    QPointer<TExCustomDataSet> m_lista;
    bool m_incluir = false;

    TExPanel *m_pnlCabecalho = nullptr;
    TExPanel *m_pnlTotal = nullptr;
    TExDBGrid *m_grdPedidoItem = nullptr;
    TExDBEdit *m_edtId = nullptr;
    TExDBEdit *m_edtDataEmissao = nullptr;
    TExDBEdit *m_edtVendedor_Nome = nullptr;
    TExDBComboEdit *m_edtTabelaPreco = nullptr;
    TExDBEdit *m_edtConfirmado = nullptr;
    TExDBComboEdit *m_edtCliente_Codigo = nullptr;
    TExDBEdit *m_edtCliente_Nome = nullptr;
    TExDBEdit *m_edtObs = nullptr;
    TExDBComboEdit *m_edtTotalDescto = nullptr;
    TExDBEdit *m_edtTotalVenda = nullptr;
    TExBitBtn *m_btnRelatorio = nullptr;
};

// Moves the grid's cell cursor to the next editable column (to the right), or to the
// column of Field, stopping on the cells a Tab would.
void AvancarColunaEditavel(TExDBGrid *grid, TField *field);
