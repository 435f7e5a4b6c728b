// The list-window template through the product list, offscreen on the seeded sales
// database: commands and buttons, searching, sorting, counting, the size, the SQL
// filter and the other prices of a product.
#include "ConfigOutroComputador.h"
#include "DbField.h"
#include "ExButtons.h"
#include "ExDBGrid.h"
#include "ExDataSetExportForm.h"
#include "ExFileDialog.h"
#include "ExFilterComboBox.h"
#include "ExFilterPanel.h"
#include "ExListView.h"
#include "ExMetaDataSet.h"
#include "ExPrintDialogForm.h"
#include "ExReport.h"
#include "ExReportDataSetForm.h"
#include "ExVCLUtil.h"
#include "ListaFixture.h"
#include "PythonCsv.h"
#include "ReportPages.h"
#include "SeamOverrides.h"
#include "WindowInput.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uFormProduto.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

namespace {

// The products the list shows (Importado 1 or 2), in description order.
const QStringList kDescricoes{"BORRACHA", "CANETA", "LAPIS", "VASO"};

// Answers the memo dialog of "Filtro SQL": what it offered, and the text typed.
class MemoResposta
{
public:
    // The lambda captures this, so the Titulo and Oferecido it fills belong to this object, and
    // the answer lasts as long as m_resposta.
    explicit MemoResposta(const QString &texto)
        : m_resposta([this, texto](QDialog &form) {
              // The first QPlainTextEdit in the dialog is taken as the filter memo; its offered
              // text is saved before it is replaced and the dialog is closed with mrOk.
              auto *editor = form.findChild<QPlainTextEdit *>();
              Titulo = form.windowTitle();
              Oferecido = editor->toPlainText();
              editor->setPlainText(texto);
              form.done(mrOk);
              return form.result();
          })
    {
    }
    // Both fields stay empty if the dialog never opens.
    QString Titulo, Oferecido;

private:
    // m_resposta is declared after Titulo and Oferecido, so both strings are already constructed
    // when the answer that writes them is built.
    ModalAnswer m_resposta;
};

} // namespace

class ProdutoLista : public ListaTest
{
protected:
    // No search is run here, so the grid starts with no rows.
    TFormProduto *Abrir()
    {
        auto *form = new TFormProduto;
        Mostrar(form);
        return form;
    }
    TFormProduto *AbrirComTodos()
    {
        TFormProduto *form = Abrir();
        QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
        return form;
    }
    // Whether the menu item and the toolbar button of a command are shown.
    static bool Visivel(TFormBaseDBGrid *form, const QString &comando)
    {
        // Only the menu action named "mni" plus the command is checked; the tests check each
        // button separately.
        return form->Item("mni" + comando)->isVisible();
    }
};

TEST_F(ProdutoLista, CommandsWithoutAHandlerAreHiddenWithTheirButtons)
{
    TFormProduto *form = AbrirComTodos();
    // Commands without a handler are hidden from both the menu and the toolbar, while the list
    // commands that follow stay visible.
    for (const char *comando : {"Novo", "Excluir", "Alterar", "Salvar", "Cancelar"}) {
        EXPECT_FALSE(Visivel(form, comando)) << comando;
        EXPECT_FALSE(form->Botao(QStringLiteral("btn") + comando)->isVisible()) << comando;
    }
    for (const char *comando : {"Atualizar", "FiltroPersonalizado", "TodosRegistros", "Ordenar", "OutrosPrecos"}) {
        EXPECT_TRUE(Visivel(form, comando)) << comando;
        EXPECT_TRUE(form->Botao(QStringLiteral("btn") + comando)->isVisible()) << comando;
    }
    EXPECT_FALSE(form->mniOutrosFiltros()->menuAction()->isVisible()) << "an empty sub-menu";
    for (const char *comando : {"AssistenteRelatorios", "Exportar"}) {
        EXPECT_TRUE(Visivel(form, comando)) << comando;
        EXPECT_TRUE(form->Item(QStringLiteral("mni") + comando)->isEnabled()) << "the list has rows";
    }
    EXPECT_EQ(form->Item("mniAssistenteRelatorios")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    const QWidget *ferramentas = form->pnlFerramentas();
    // The x positions fix the toolbar order: Atualizar, then Outros preços, then the custom
    // filter.
    EXPECT_LT(form->Botao("btnOutrosPrecos")->x(), form->Botao("btnFiltroPersonalizado")->x())
        << "Preços stands before the filter button";
    EXPECT_GT(form->Botao("btnOutrosPrecos")->x(), form->Botao("btnAtualizar")->x());
    EXPECT_EQ(ferramentas->height(), 50);

    // Ctrl+Insert and Ctrl+Delete reach no hidden command.
    Teclar(form->grdPrincipal(), Qt::Key_Insert, Qt::ControlModifier);
    Teclar(form->grdPrincipal(), Qt::Key_Delete, Qt::ControlModifier);
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), kDescricoes);
}

TEST_F(ProdutoLista, EveryMenuLevelGivesEachOfItsItemsALetterOfItsOwnForAlt)
{
    TFormProduto *form = Abrir();
    // The levels checked are the menu bar, the grid's pop-up menu mnItem and each submenu of the
    // menu bar.
    QList<QList<QAction *>> niveis{form->MainMenu()->actions(), form->mnItem()->actions()};
    for (QAction *menu : form->MainMenu()->actions())
        if (menu->menu())
            niveis << menu->menu()->actions();
    for (const auto &nivel : niveis) {
        QStringList letras;
        for (const QAction *item : nivel) {
            // Only actions whose objectName starts with "mn" are checked; separators and items
            // with empty text are skipped.
            if (item->isSeparator() || item->text().isEmpty() || !item->objectName().startsWith("mn"))
                continue;
            const qsizetype e = item->text().indexOf('&');
            ASSERT_GE(e, 0) << item->text().toStdString();
            // The letter is the character after the first '&', lowercased, so "&Opções" gives "o".
            const QString letra = item->text().mid(e + 1, 1).toLower();
            EXPECT_FALSE(letras.contains(letra)) << item->text().toStdString();
            letras << letra;
        }
    }
}

TEST_F(ProdutoLista, TheListOpensEmptyAndShowsTheCurrentProductsWithTheCostOnlyWhenTheSettingSaysSo)
{
    // With three decimals the sale price of BORRACHA shows as "10,333", while the cost column
    // keeps two decimals.
    ConfigGlobal().SetPrecoVendaDec(3);
    // A new window is opened for each setting and deleted afterwards, because the columns are
    // chosen when the window is built.
    for (const bool custo : {false, true}) {
        ConfigGlobal().SetProdutoExibirCusto(custo);
        TFormProduto *form = Abrir();
        EXPECT_EQ(form->windowTitle(), "Produtos");
        EXPECT_EQ(form->grdPrincipal()->model()->rowCount(), 0) << "empty until a search";
        EXPECT_TRUE(m_boxes.Requests().isEmpty());
        QStringList titulos{"Código", "Código barras", "Referência", "Descrição", "Unidade", "Fabricante", "Grupo"};
        if (custo)
            titulos << "Preço custo";
        titulos << "Preço venda" << "Aviso";
        EXPECT_EQ(Titulos(form->grdPrincipal()), titulos) << custo;
        EXPECT_EQ(form->FilterPanel()->FindField("PrecoCusto") != nullptr, custo) << "searchable only when shown";

        QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
        EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), kDescricoes) << "the earlier import's product is left out";
        EXPECT_EQ(Coluna(form->grdPrincipal(), "PrecoVenda"), QStringList({"10,333", "10,000", "10,000", "20,000"}));
        // Coluna gives an empty list when the column is not shown, which is what is expected with
        // the cost setting off.
        EXPECT_EQ(Coluna(form->grdPrincipal(), "PrecoCusto"),
                  custo ? QStringList({"1,00", "5,12", "1,00", "8,00"}) : QStringList());
        EXPECT_EQ(Coluna(form->grdPrincipal(), "Aviso"), QStringList({"", "", "", "Produto frágil"}));
        delete form;
    }
}

// Another computer imports the setting that hides cost prices: a list opened here
// afterwards leaves the cost out, without a restart.
TEST_F(ProdutoLista, TheCostIsLeftOutOfAListOpenedAfterAnotherComputerHidIt)
{
    ConfigGlobal().SetProdutoExibirCusto(true);
    // The stored setting says to hide the cost while the in-memory ConfigGlobal still says to show
    // it; the window opened next follows the stored value.
    GravarConfiguracao(*db, QStringLiteral("ProdutoExibirCusto"), QStringLiteral("0"));
    TFormProduto *form = Abrir();
    EXPECT_FALSE(Titulos(form->grdPrincipal()).contains("Preço custo"));
    EXPECT_EQ(form->FilterPanel()->FindField("PrecoCusto"), nullptr);
    delete form;
}

TEST_F(ProdutoLista, ASearchStartsOnTheDescriptionAndOnlyTheRememberedTextIsKept)
{
    // The remembered field and match type are overridden by Descricao and fmMatchStart, and only
    // the remembered text survives.
    ConfigLocal()->WriteString("FormProduto.FilterPanel.FieldName", "Codigo");
    ConfigLocal()->WriteInteger("FormProduto.FilterPanel.Match", fmMatchAny);
    ConfigLocal()->WriteString("FormProduto.FilterPanel.Text", "LA");
    TFormProduto *form = Abrir();
    TExFilterPanel *painel = form->FilterPanel();
    EXPECT_EQ(painel->FieldName(), "Descricao");
    EXPECT_EQ(painel->Match(), fmMatchStart);
    EXPECT_EQ(painel->Text(), "LA");

    Pesquisar(form, "ca");
    // The typed "ca" is uppercased into 'CA%' and compared under UNICODE_CI_AI, which ignores case
    // and accents.
    EXPECT_EQ(form->dsPrincipal()->Metadata().Filter(), "Produto.Descricao COLLATE UNICODE_CI_AI LIKE 'CA%'")
        << "one statement, the value quoted, the text in the field's case";
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), QStringList{"CANETA"});
    Pesquisar(form, "ZZ");
    EXPECT_EQ(form->grdPrincipal()->model()->rowCount(), 0);
    EXPECT_TRUE(m_boxes.Requests().isEmpty()) << "the panel's searches are silent";
    Pesquisar(form, "");
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), kDescricoes) << "an empty search shows all";
    EXPECT_EQ(ConfigLocal()->ReadString("FormProduto.FilterPanel.Text"), "LA") << "the program never writes it";
}

TEST_F(ProdutoLista, ATitleClickSortsAndIsRememberedOnlyWhenTheSettingIsOn)
{
    TFormProduto *form = AbrirComTodos();
    // With OrdenarDadosGrid off, the click keeps description order, and the "-" default shows that
    // no key was written.
    ClicarTitulo(form->grdPrincipal(), "Codigo");
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), kDescricoes);
    EXPECT_EQ(ConfigLocal()->ReadStringDef("FormProduto_grdPrincipal|OrdemDados", "-"), "-") << "no key written";

    ConfigLocal()->SetOrdenarDadosGrid(true);
    ClicarTitulo(form->grdPrincipal(), "Codigo");
    const QStringList porCodigo{"CANETA", "VASO", "LAPIS", "BORRACHA"};
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), porCodigo);
    // The order is stored as the uppercased field name, and the next window reads it back.
    EXPECT_EQ(ConfigLocal()->ReadString("FormProduto_grdPrincipal|OrdemDados"), "CODIGO") << "the field's name";
    delete form;

    form = AbrirComTodos();
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), porCodigo) << "the next window sorts the same way";
}

TEST_F(ProdutoLista, ARememberedSortColumnThatIsNoLongerShownRemovesTheSort)
{
    // A remembered column that is hidden (PrecoCusto with the cost setting off) or does not exist
    // falls back to description order without a message.
    ConfigLocal()->SetOrdenarDadosGrid(true);
    const struct
    {
        const char *Lembrada;
        QStringList Descricoes;
    } casos[] = {
        {"Codigo", {"CANETA", "VASO", "LAPIS", "BORRACHA"}},
        {"PrecoCusto", kDescricoes},  // hidden without ProdutoExibirCusto
        {"Inexistente", kDescricoes},
    };
    for (const auto &c : casos) {
        ConfigLocal()->WriteString("FormProduto_grdPrincipal|OrdemDados", c.Lembrada);
        TFormProduto *form = AbrirComTodos();
        EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), c.Descricoes) << c.Lembrada;
        EXPECT_TRUE(m_boxes.Requests().isEmpty()) << c.Lembrada;
        delete form;
    }
}

TEST_F(ProdutoLista, CountingIsDisabledWithoutRowsAndCountsEveryRow)
{
    // Twenty-one items, Id 10 to 30, all with Importado 2, are added to the four listed products,
    // so the count shows 4 + 21 = 25.
    for (int i = 10; i < 31; ++i)
        Exec(QStringLiteral("INSERT INTO Produto (Id, UUID, Codigo, Descricao, PrecoVenda, Importado) "
                            "VALUES (%1, 'u%1', 'C%1', 'ITEM %1', 1, 2)")
                 .arg(i));
    TFormProduto *form = Abrir();
    QAction *contar = form->Item("mniContarRegistros");
    // Before any search the list is empty, so counting, sorting and Outros preços are disabled.
    EXPECT_FALSE(contar->isEnabled());
    EXPECT_FALSE(form->Item("mniOrdenar")->isEnabled());
    EXPECT_FALSE(form->Botao("btnOrdenar")->isEnabled());
    EXPECT_FALSE(form->Botao("btnOutrosPrecos")->isEnabled());

    QTest::mouseClick(form->Botao("btnTodosRegistros"), Qt::LeftButton);
    EXPECT_TRUE(contar->isEnabled());
    EXPECT_TRUE(form->Botao("btnOrdenar")->isEnabled());
    contar->trigger();
    EXPECT_EQ(UltimaMensagem(), "25 registro(s).");
}

TEST_F(ProdutoLista, TheWindowIsAsWideAsItsGridAllowsWithTheWorkAreasProportionsAndCentred)
{
    // On a 1280×720 area the grid needs more than 1152 pixels, so the window takes 90% of each
    // side, 1152×648, centred at ((1280−1152)/2, (720−648)/2) = (64, 36).
    const WorkAreaOverride area(QRect(0, 0, 1280, 720));
    TFormProduto *form = Abrir();
    ASSERT_GT(form->grdPrincipal()->GetRequiredWidth(), 1152);
    EXPECT_EQ(GetFormOuterBounds(form), QRect(64, 36, 1152, 648));

    // On a 4000×2000 area the window is as wide as the grid plus its frame, and its height is half
    // the width, following the area's 2:1 ratio.
    const WorkAreaOverride larga(QRect(0, 0, 4000, 2000));
    TFormProduto *outra = new TFormProduto;
    outra->show();
    const QRect fora = GetFormOuterBounds(outra);
    EXPECT_EQ(fora.width(), outra->grdPrincipal()->GetRequiredWidth() + fora.width() - outra->width())
        << "the grid's width and the frame when the area allows it";
    EXPECT_EQ(fora.height(), fora.width() / 2);
    EXPECT_EQ(outra->grdPrincipal()->width(), outra->width());
}

TEST_F(ProdutoLista, TheSortDialogOffersTheShownFieldsAndReopensTheListInTheChosenOrder)
{
    TFormProduto *form = AbrirComTodos();
    QStringList oferecidos;
    QString escolhido;
    ModalAnswer resposta([&](QDialog &dlg) {
        QComboBox *primeira = dlg.findChildren<QComboBox *>().value(0);
        for (int i = 0; i < primeira->count(); ++i)
            oferecidos << primeira->itemText(i);
        escolhido = primeira->currentText();
        primeira->setCurrentText("Código");
        dlg.done(mrOk);
        return dlg.result();
    });
    // Ctrl+O opens the sort dialog; its first choice starts with an empty entry and then lists the
    // shown titles, without the cost column since that setting is off.
    Teclar(form->grdPrincipal(), Qt::Key_O, Qt::ControlModifier);
    EXPECT_EQ(oferecidos, QStringList({"", "Código", "Código barras", "Referência", "Descrição", "Unidade",
                                       "Fabricante", "Grupo", "Preço venda", "Aviso"}));
    EXPECT_EQ(escolhido, "Descrição") << "the current order comes preset";
    EXPECT_EQ(form->dsPrincipal()->Metadata().Order(), "Produto.Codigo");
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), QStringList({"CANETA", "VASO", "LAPIS", "BORRACHA"}));
}

TEST_F(ProdutoLista, AnSQLFilterIsCheckedAndPreparedBeforeItChangesTheList)
{
    TFormProduto *form = AbrirComTodos();
    TExMetaDataSet *ds = form->dsPrincipal();
    // A filter is set first so the dialog has a current filter text to offer.
    ds->Metadata().SetFilter("Produto.Id > 0");  // as a filter typed before
    ds->RefreshAll();
    const QString todos = ds->Metadata().Filter();
    // The generator value is read before the attempts; if the GEN_ID filter had been run,
    // SQ_Pedido_Id would have moved.
    const TExValue gerador = Scalar("SELECT GEN_ID(SQ_Pedido_Id, 0) FROM RDB$DATABASE");
    const struct
    {
        const char *Filtro;
        // Where the message is empty, only the box count is checked, not the engine's text.
        const char *Mensagem;  // empty: the engine's refusal
    } recusados[] = {
        {"1=1) OR (1=1", "Filtro SQL inválido: parêntese fechado sem ter sido aberto."},
        {"Produto.Id > 0) OR (Produto.Importado = 0", "Filtro SQL inválido: parêntese fechado sem ter sido aberto."},
        {"Produto.Id < GEN_ID(SQ_Pedido_Id, 1)", "Filtro SQL inválido: GEN_ID não é permitido."},
        {"1=1 ORDER BY 1", "Filtro SQL inválido: ORDER não é permitido."},
        {"Produto.Inexistente = 1", ""},
        {"Produto.Descricao = ", ""},
    };
    for (const auto &c : recusados) {
        // Every refused filter must add exactly one box and leave both the filter and the rows as
        // they were.
        const qsizetype antes = m_boxes.Requests().size();
        MemoResposta resposta(QString::fromUtf8(c.Filtro));
        form->Item("mniFiltroSQL")->trigger();
        EXPECT_EQ(resposta.Titulo, "Filtro SQL");
        EXPECT_EQ(resposta.Oferecido, todos) << "the current filter is offered";
        ASSERT_EQ(m_boxes.Requests().size(), antes + 1) << c.Filtro;
        if (*c.Mensagem) {
            EXPECT_EQ(UltimaMensagem(), QString::fromUtf8(c.Mensagem));
        }
        EXPECT_EQ(ds->Metadata().Filter(), todos) << c.Filtro;
        EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), kDescricoes) << c.Filtro;
    }
    EXPECT_EQ(Scalar("SELECT GEN_ID(SQ_Pedido_Id, 0) FROM RDB$DATABASE").AsLargeInt(), gerador.AsLargeInt());

    // Of P2 and P4, VASO is the only product with an Aviso, so LAPIS is the only row left.
    MemoResposta aceito("Produto.Codigo IN ('P2', 'P4') AND Produto.Aviso IS NULL");
    form->Item("mniFiltroSQL")->trigger();
    EXPECT_EQ(Coluna(form->grdPrincipal(), "Descricao"), QStringList{"LAPIS"});
    EXPECT_EQ(ds->Metadata().Filter(), "Produto.Codigo IN ('P2', 'P4') AND Produto.Aviso IS NULL");
}

TEST_F(ProdutoLista, OtherPricesShowEveryCurrentTableInCodeOrderWithTheProductsCoefficientsAndCurrentPromotions)
{
    // A table coded 10 sorts after 2; a coefficient below 1 of the product in table 1.
    Exec("INSERT INTO TabelaPreco VALUES (4, 'tp4', '10', 'ESPECIAL', 1.2, 1)");
    // The coefficient 0.9 appears as a 10,00% discount: P5's A VISTA price is 10,333 × 0.9 =
    // 9,2997, shown as 9,30.
    Exec("INSERT INTO TabelaPrecoProd VALUES (2, 1, 5, 0.9, 1)");
    // P5's ESPECIAL row still shows 20,00% and 12,40 (10,333 × 1.2), not a coefficient of 3.
    Exec("INSERT INTO TabelaPrecoProd VALUES (3, 4, 5, 3, 0)");  // of an earlier import
    // With two decimals, percentages show as "0,00%".
    ConfigGlobal().SetPercDesctoDec(2);
    const struct
    {
        const char *Codigo;
        QList<QStringList> Linhas;  // table, discount, surcharge, price, promotional price
    } casos[] = {
        {"P1",
         {{"A VISTA", "0,00%", "0,00%", "10,00", ""},
          {"PRAZO", "0,00%", "5,00%", "10,50", ""},
          {"ESPECIAL", "0,00%", "20,00%", "12,00", ""}}},
        {"P2",
         {{"A VISTA", "0,00%", "0,00%", "20,00", ""},
          {"PRAZO", "0,00%", "10,00%", "22,00", "19,80"},
          {"ESPECIAL", "0,00%", "20,00%", "24,00", ""}}},
        {"P4",  // its promotion ended yesterday
         {{"A VISTA", "0,00%", "0,00%", "10,00", ""},
          {"PRAZO", "0,00%", "10,00%", "11,00", ""},
          {"ESPECIAL", "0,00%", "20,00%", "12,00", ""}}},
        {"P5",
         {{"A VISTA", "10,00%", "0,00%", "9,30", ""},
          {"PRAZO", "0,00%", "10,00%", "11,37", ""},
          {"ESPECIAL", "0,00%", "20,00%", "12,40", ""}}},
    };
    TFormProduto *form = AbrirComTodos();
    for (const auto &c : casos) {
        // Each product is located by its code before btnOutrosPrecos opens its price tables.
        ASSERT_TRUE(form->dsPrincipal()->Locate("Codigo", {QString::fromLatin1(c.Codigo)}));
        QList<QStringList> linhas;
        QString titulo;
        ModalAnswer resposta([&](QDialog &dlg) {
            titulo = dlg.windowTitle();
            auto *grade = dlg.findChild<TExDBGrid *>();
            for (int r = 0; r < grade->model()->rowCount(); ++r) {
                QStringList linha;
                for (const char *campo : {"TabelaPreco_Nome", "Desconto", "Acrescimo", "PrecoVenda", "PrecoPromocao"})
                    linha << grade->model()->index(r, grade->Columns().IndexOf(campo)).data().toString();
                linhas << linha;
            }
            EXPECT_EQ(Titulos(grade),
                      QStringList({"Tabela", "Desconto", "Acréscimo", "Preço venda", "Preço promoção"}));
            EXPECT_EQ(dlg.findChildren<QPushButton *>().size(), 1) << "OK alone";
            return int(mrOk);
        });
        QTest::mouseClick(form->Botao("btnOutrosPrecos"), Qt::LeftButton);
        EXPECT_EQ(titulo, "Tabela de preço");
        EXPECT_EQ(linhas, c.Linhas) << c.Codigo;
    }
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

// "Outros preços" has a menu item of the window with a key of its own, F3, which works
// from the grid and from the search text; Shift+F10 opens the grid's pop-up menu, as
// the menu key does, where the item's letter runs it.
TEST_F(ProdutoLista, OtherPricesHaveAMenuItemWithF3AndShiftF10OpensTheGridsMenu)
{
    TFormProduto *form = AbrirComTodos();
    QAction *outrosPrecos = form->Item("mniOutrosPrecos");
    EXPECT_EQ(outrosPrecos->shortcut(), QKeySequence(Qt::Key_F3));
    QStringList menus;
    for (const QAction *menu : form->MainMenu()->actions())
        if (menu->menu() && menu->menu()->actions().contains(outrosPrecos))
            menus << menu->text();
    // Besides the grid's pop-up menu, the item belongs to exactly one submenu of the menu bar,
    // "&Opções".
    EXPECT_EQ(menus, QStringList{"&Opções"});
    EXPECT_TRUE(form->mnItem()->actions().contains(outrosPrecos)) << "still in the grid's menu";

    QStringList abertos;
    ModalAnswer resposta([&](QDialog &dlg) {
        abertos << dlg.windowTitle() + " " + dlg.findChild<TExDBGrid *>()->model()->index(0, 0).data().toString();
        return int(mrOk);
    });
    TExDBGrid *grade = form->grdPrincipal();
    ASSERT_TRUE(form->dsPrincipal()->Locate("Codigo", {QStringLiteral("P2")}));
    // The form is made the active window before the keys, because a Qt shortcut fires only in the
    // active window.
    QApplication::setActiveWindow(form);
    grade->setFocus();
    Teclar(grade, Qt::Key_F3);
    form->FilterPanel()->FocusText();
    Teclar(form->FilterPanel()->TextBox()->lineEdit(), Qt::Key_F3);
    // Row 0, column 0 of the dialog's grid is the first table by code, A VISTA, for both ways of
    // opening it.
    EXPECT_EQ(abertos, QStringList({"Tabela de preço A VISTA", "Tabela de preço A VISTA"}));

    grade->setFocus();
    Teclar(grade, Qt::Key_F10, Qt::ShiftModifier);
    auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
    ASSERT_EQ(menu, form->mnItem());
    EXPECT_TRUE(menu->geometry().contains(grade->viewport()->mapToGlobal(grade->visualRect(grade->currentIndex()).center())))
        << "at the current row";
    // The letter O in the pop-up opens the third price dialog and closes the menu.
    Teclar(menu, Qt::Key_O);
    EXPECT_EQ(abertos.size(), 3);
    EXPECT_FALSE(menu->isVisible());
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

TEST_F(ProdutoLista, CtrlPPrintsTheListedProductsThroughTheReportWizardTitledWithTheWindow)
{
    TFormProduto *form = AbrirComTodos();
    // The cursor is moved to the last row so the test can show that printing returns it to RecNo
    // 4.
    form->dsPrincipal()->Last();
    QStringList oferecidos;
    QString titulo;
    int dialogos = 0;
    // The print dialog is accepted; the wizard's fields and title are recorded, the Descrição item
    // is clicked and the report is printed, and btnClose is then passed to ActInWindow.
    ModalAnswer respostas([&](QDialog &janela) {
        if (qobject_cast<TExPrintDialogForm *>(&janela)) {
            ++dialogos;
            return int(QDialog::Accepted);
        }
        auto *assistente = qobject_cast<TExReportDataSetForm *>(&janela);
        if (!assistente) {
            ADD_FAILURE() << janela.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        return ActInWindow(
            *assistente,
            [&](TExReportDataSetForm &f) {
                oferecidos = ItemTexts(f.lstPrintFields());
                titulo = f.edtTitle()->text();
                // After this click, the printed page has Descrição as its only column heading.
                ClickItemCheck(f.lstPrintFields(), int(oferecidos.indexOf(QStringLiteral("Descrição"))));
                ClickButton(f.btnPrint());
            },
            &TExReportDataSetForm::btnClose);
    });
    QStringList pagina;
    bool listras = false;
    // The preview is replaced so that page 0 and the stripes setting are captured instead of
    // shown; the previous preview function is put back after the key.
    const TExReportPreviewFunc anterior = SetReportPreviewFunc([&](TExReport &relatorio) {
        pagina = PageItems(relatorio, 0);
        listras = relatorio.PreviewStripes();
    });
    Teclar(form->grdPrincipal(), Qt::Key_P, Qt::ControlModifier);
    SetReportPreviewFunc(anterior);

    EXPECT_EQ(titulo, form->windowTitle());
    EXPECT_EQ(oferecidos, Titulos(form->grdPrincipal())) << "the fields the list shows";
    EXPECT_EQ(dialogos, 1);
    EXPECT_TRUE(listras);
    ASSERT_EQ(pagina.size(), 11);
    EXPECT_TRUE(pagina[1].startsWith(QStringLiteral("1,0 ") + form->windowTitle() + QStringLiteral("     ")));
    QStringList linhas;
    for (const QString &descricao : kDescricoes)
        linhas << QStringLiteral("%1,0 %2").arg(linhas.size() + 5).arg(descricao.leftJustified(9));
    EXPECT_EQ(pagina.mid(3, 1), QStringList{QStringLiteral("3,0 Descrição")});
    EXPECT_EQ(pagina.mid(5, 4), linhas);
    EXPECT_EQ(pagina.last(), QStringLiteral("10,0 4 Registro(s)"));
    EXPECT_EQ(form->dsPrincipal()->RecNo(), 4) << "back on the user's row";
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}

TEST_F(ProdutoLista, ExportarDadosWritesTheListedProductsForASpreadsheet)
{
    TFormProduto *form = AbrirComTodos();
    QTemporaryDir pasta;
    // The export file sits inside a QTemporaryDir, so it is removed along with the directory.
    const QString arquivo = pasta.filePath(QStringLiteral("produtos.txt"));
    ModalAnswer respostas([&](QDialog &janela) {
        // The save dialog is given the file; the export form exports every field with the
        // separator option rbOther, and the file is then read with ';'.
        if (auto *salvar = qobject_cast<TExFileDialog *>(&janela)) {
            salvar->selectFile(arquivo);
            return int(QDialog::Accepted);
        }
        auto *exportacao = qobject_cast<TExDataSetExportForm *>(&janela);
        if (!exportacao) {
            ADD_FAILURE() << janela.windowTitle().toStdString();
            return int(QDialog::Rejected);
        }
        return ActInWindow(
            *exportacao,
            [&](TExDataSetExportForm &f) {
                ClickButton(f.btnAll());
                ClickButton(f.rbOther());
                ClickButton(f.btnOk());
            },
            &TExDataSetExportForm::btnCancel);
    });
    // Ferramentas, Exportar dados, with the mouse.
    QMenuBar *barra = form->MainMenu();
    QMenu *ferramentas = form->MenuFerramentas();
    // The Ferramentas menu is opened by clicking its place on the menu bar, and Exportar is then
    // clicked inside the open menu.
    QTest::mouseClick(barra, Qt::LeftButton, {}, barra->actionGeometry(ferramentas->menuAction()).center());
    ASSERT_TRUE(ferramentas->isVisible());
    QTest::mouseClick(ferramentas, Qt::LeftButton, {},
                      ferramentas->actionGeometry(form->Item(QStringLiteral("mniExportar"))).center());

    const QList<QStringList> linhas = ReadWithPythonCsv(arquivo, QStringLiteral(";"));
    // The file holds one header line and one line for each of the four listed products.
    ASSERT_EQ(linhas.size(), 5);
    EXPECT_EQ(linhas[0], Titulos(form->grdPrincipal()));
    const int descricao = int(linhas[0].indexOf(QStringLiteral("Descrição")));
    QStringList descricoes;
    for (const QStringList &linha : linhas.mid(1)) {
        EXPECT_EQ(linha.size(), linhas[0].size());
        descricoes << linha.value(descricao);
    }
    EXPECT_EQ(descricoes, kDescricoes);
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
}
