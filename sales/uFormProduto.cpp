/*
 * Builds the product list window. The constructor puts the "Outros preços" action in the window's
 * Opções menu with F3, in the grid's pop-up menu and behind a button, then runs FormCreate and
 * PrepararDados. ConfigurarDados describes the Produto query, with its joins to Fabricante and
 * GrupoProduto and its fields and flags, and opens it with a filter that matches no row.
 * AtualizarControles enables the action and its button only while rows are shown.
 * mniOutrosPrecosClick shows the selected product's prices in a dialog.
 */
#include "uFormProduto.h"

#include "DbField.h"
#include "ExButtons.h"
#include "ExDBGrid.h"
#include "ExDataSet.h"
#include "ExDataSetDlg.h"
#include "ExMetaDataSet.h"
#include "uBuscaSQL.h"
#include "uConfigGlobal.h"
#include "uProdutoPrecos.h"

#include <QAction>
#include <QMenu>
#include <QStyle>

TFormProduto::TFormProduto(QWidget *parent) : TFormBaseDBGrid(parent), m_mnItem(new QMenu(this))
{
    setObjectName(QStringLiteral("FormProduto"));
    setWindowTitle(QStringLiteral("Produtos"));
    m_mnItem->setObjectName(QStringLiteral("mnItem"));
    // In the window's menu with its key, and in the grid's pop-up menu.
    QAction *outrosPrecos = NovoItem(NovoMenu("mnuOpcoes", QStringLiteral("&Opções")), "mniOutrosPrecos",
                                     QStringLiteral("&Outros preços"), QKeySequence(Qt::Key_F3));
    // The same QAction sits in both menus, so one click handler and one enabled state serve both.
    m_mnItem->addAction(outrosPrecos);
    DefinirClique(outrosPrecos, [this] { mniOutrosPrecosClick(); });
    grdPrincipal()->SetPopupMenu(m_mnItem);
    // BotaoClicaItem ties the button to the same action, so the button and the menu items run one
    // handler.
    BotaoClicaItem(NovoBotao("btnOutrosPrecos", QStringLiteral("Preços"),
                             style()->standardIcon(QStyle::SP_FileDialogInfoView),
                             Botao(QStringLiteral("btnFiltroPersonalizado"))),
                   outrosPrecos);
    FormCreate();
    PrepararDados();
}

void TFormProduto::ConfigurarDados()
{
    TExMetadata &meta = dsPrincipal()->Metadata();
    meta.SetTableName(QStringLiteral("Produto"));
    meta.SetJoins({QStringLiteral("LEFT JOIN Fabricante ON Fabricante.Id = Produto.Fabricante_Id LEFT JOIN "
                                  "GrupoProduto ON GrupoProduto.Id = Produto.GrupoProduto_Id ")});
    // Only products with Importado 1 or 2 are listed, whatever filter the user sets.
    meta.SetConstFilter(QStringLiteral("Produto.Importado IN (1,2)"));
    // Because Id is the key, this filter matches no product and the grid opens empty.
    meta.SetFilter(QStringLiteral("Produto.Id IS NULL"));  // empty until the user searches
    // Names and descriptions are searched and sorted without regard to case or accents.
    using BuscaSQL::SemCaixaNemAcento;
    meta.SetOrder(SemCaixaNemAcento(QStringLiteral("Produto.Descricao")));

    // The search flags mark read-only fields that can be found and filtered. Cost below gets only
    // filtering, and Unidade and Aviso get neither.
    const TExMetaFieldFlags pesquisa = TExMetaFieldFlags(ffReadOnly) | ffFind | ffFilter;
    // Whether cost prices are shown, as the database holds it now: another computer may
    // have imported another answer since this one read its settings.
    const TConfigGlobal &config = ConfigGlobalAtual();
    using T = TExFieldType;
    // Id is the hidden key, with no caption and width 0.
    AdicionarCampo("Id", QStringLiteral("Produto.Id"), T::ftInteger, 0, QString(), 0,
                   TExMetaFieldFlags(ffKey) | ffReadOnly | ffHide);
    AdicionarCampo("Codigo", QStringLiteral("Produto.Codigo"), T::ftString, 40, QStringLiteral("Código"), 10, pesquisa);
    AdicionarCampo("CodigoBarras", QStringLiteral("Produto.CodigoBarras"), T::ftString, 56,
                   QStringLiteral("Código barras"), 14, pesquisa);
    AdicionarCampo("Referencia", QStringLiteral("Produto.Referencia"), T::ftString, 60, QStringLiteral("Referência"),
                   15, pesquisa);
    AdicionarCampo("Descricao", SemCaixaNemAcento(QStringLiteral("Produto.Descricao")), T::ftString, 200,
                   QStringLiteral("Descrição"), 50, pesquisa);
    AdicionarCampo("Unidade", QStringLiteral("Produto.Unidade"), T::ftString, 24, QStringLiteral("Unidade"), 6,
                   ffReadOnly);
    AdicionarCampo("Fabricante_Nome", SemCaixaNemAcento(QStringLiteral("Fabricante.Nome")), T::ftString, 80,
                   QStringLiteral("Fabricante"), 20, pesquisa);
    AdicionarCampo("Grupo_Nome", SemCaixaNemAcento(QStringLiteral("GrupoProduto.Nome")), T::ftString, 80,
                   QStringLiteral("Grupo"), 20, pesquisa);
    TExMetaFieldFlags custo = TExMetaFieldFlags(ffReadOnly) | ffFilter;
    // When cost is not to be shown, the field is still added to the query, only with ffHide.
    if (!config.ProdutoExibirCusto())
        custo |= ffHide;
    // The sixth argument grows with the decimals; for example, 2 decimals give 10.
    AdicionarCampo("PrecoCusto", QStringLiteral("Produto.PrecoCusto"), T::ftBCD, 0, QStringLiteral("Preço custo"),
                   config.PrecoCustoDec() + 8, custo)
        .SetDisplayFormat(config.FormatoPrecoCusto());
    AdicionarCampo("PrecoVenda", QStringLiteral("Produto.PrecoVenda"), T::ftBCD, 0, QStringLiteral("Preço venda"),
                   config.PrecoVendaDec() + 8, pesquisa)
        .SetDisplayFormat(config.FormatoPrecoVenda());
    AdicionarCampo("Aviso", QStringLiteral("Produto.Aviso"), T::ftString, 800, QStringLiteral("Aviso"), 50,
                   ffReadOnly);
    // On a screen too narrow for every column the texts give way, the codes do not.
    grdPrincipal()->SetKeepWidthFields({QStringLiteral("Codigo"), QStringLiteral("CodigoBarras"),
                                        QStringLiteral("Referencia"), QStringLiteral("Unidade")});
    dsPrincipal()->Open();
}

void TFormProduto::AtualizarControles()
{
    TFormBaseDBGrid::AtualizarControles();
    // Rows count only when the set is open and not empty. Under the opening filter, which returns
    // no row, both controls stay disabled until a search brings rows.
    const bool comLinhas = dsPrincipal()->Active() && !dsPrincipal()->IsEmpty();
    Habilitar(Item(QStringLiteral("mniOutrosPrecos")), comLinhas);
    Botao(QStringLiteral("btnOutrosPrecos"))->setEnabled(comLinhas);
}

void TFormProduto::mniOutrosPrecosClick()
{
    VerificarRegistro();
    const std::unique_ptr<TExDataSet> precos =
        AbrirOutrosPrecos(dsPrincipal()->FieldByName(QStringLiteral("Id"))->AsLargeInt());
    TExDataSetDlg dlg;
    dlg.SetTitle(QStringLiteral("Tabela de preço"));
    dlg.SetDlgType(mtCustom);
    dlg.SetWidth(600);
    dlg.SetHeight(300);
    dlg.SetButtons(mbOK);
    dlg.SetDataSet(precos.get());
    dlg.Execute();
    // The set is closed after Execute returns, before the unique_ptr frees it.
    precos->Close();
}

void ExibirFormProduto()
{
    MostrarForm<TFormProduto>();
}
