/*
 * Tests the search functions of Busca: places, professions, customer groups, customers, products
 * with their prices, and price tables, all against the VendasTest fixture's database. Most tests
 * script the choice with EscolherNaBusca, a field and a value, and then read m_ultima for what the
 * last search showed: its title, rows, hidden columns, default field and size. Other tests pass
 * nullptr to SetAbrirBusca to open the program's own search window. They answer that window
 * through ModalAnswer, and check the grid's layout with ColumnsOutOfView and CellsCut under a
 * screen size set by WorkAreaOverride.
 */
#include "DbDataSet.h"
#include "DbField.h"
#include "ExDBClient.h"
#include "ExApplication.h"
#include "ExDBGrid.h"
#include "ExDataSetDlg.h"
#include "ExFilterPanel.h"
#include "ExFindSelect.h"
#include "ExSysUtil.h"
#include "GridColumnsInView.h"
#include "SeamOverrides.h"
#include "VendasFixture.h"
#include "uBusca.h"
#include "uConfigGlobal.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPushButton>
#include <QTest>
#include <algorithm>

namespace {

// Collects one field from every row as text and sorts it. The comparisons therefore do not depend
// on the order in which the search returned its rows.
QStringList Coluna(const QList<QMap<QString, TExValue>> &linhas, const QString &nome)
{
    QStringList valores;
    for (const auto &linha : linhas)
        valores << linha.value(nome).AsString();
    std::sort(valores.begin(), valores.end());
    return valores;
}

} // namespace

using BuscaTest = VendasTest;

TEST_F(BuscaTest, EachSearchListsOnlyTheCurrentRowsOfItsKind)
{
    // An empty value picks no row, so each search returns false but still records what it showed
    // in m_ultima.
    EscolherNaBusca(QStringLiteral("Codigo"), TExValue());  // shown only
    TLocalidade l;
    TProfissao p;
    TGrupoPessoa g;
    TPessoa c;
    EXPECT_FALSE(Busca().LocalizarLocalidade(l));
    EXPECT_EQ(m_ultima.Titulo, QStringLiteral("Localizar localidade"));
    EXPECT_EQ(Coluna(m_ultima.Linhas, QStringLiteral("Nome")), QStringList({"SAO JOSE", "SAO PAULO"}));
    EXPECT_EQ(Coluna(m_ultima.Linhas, QStringLiteral("UF")), QStringList({"SANTA CATARINA", "SAO PAULO"}));
    EXPECT_FALSE(Busca().LocalizarProfissao(p));
    EXPECT_EQ(Coluna(m_ultima.Linhas, QStringLiteral("Nome")), QStringList({"MEDICO"}));
    EXPECT_FALSE(Busca().LocalizarGrupoPessoa(g));
    EXPECT_EQ(Coluna(m_ultima.Linhas, QStringLiteral("Nome")), QStringList({"VAREJO"}));
    EXPECT_FALSE(Busca().LocalizarCliente(c));
    // Both customers that share a repeated code are listed. Id and Aviso are hidden, and Nome is
    // the field searched by default.
    EXPECT_EQ(Coluna(m_ultima.Linhas, QStringLiteral("Nome")), QStringList({"ANA", "BETO", "DUPLO A", "DUPLO B"}));
    EXPECT_EQ(m_ultima.Ocultos, QStringList({"Id", "Aviso"}));
    EXPECT_EQ(m_ultima.DefField, QStringLiteral("Nome"));
}

TEST_F(BuscaTest, TheCustomerWindowFitsTheWorkArea)
{
    EscolherNaBusca(QStringLiteral("Codigo"), TExValue());
    TPessoa c;
    {
        // On a 700x350 work area the window shrinks to fill it. On 1920x1080 it opens at 800x400,
        // which is therefore its size when it fits.
        WorkAreaOverride area(QRect(0, 0, 700, 350));
        Busca().LocalizarCliente(c);
    }
    EXPECT_EQ(m_ultima.Width, 700);
    EXPECT_EQ(m_ultima.Height, 350);
    WorkAreaOverride grande(QRect(0, 0, 1920, 1080));
    Busca().LocalizarCliente(c);
    EXPECT_EQ(m_ultima.Width, 800);
    EXPECT_EQ(m_ultima.Height, 400);
}

TEST_F(BuscaTest, ChoosingACustomerShowsItsWarningAndFillsTheRecord)
{
    // Code 101 picks the customer with Id 2. Its warning "Cobrar antes" is shown in one message
    // box, and the record gets the place, state and country names.
    EscolherNaBusca(QStringLiteral("Codigo"), 101);
    TPessoa c;
    ASSERT_TRUE(Busca().LocalizarCliente(c));
    EXPECT_EQ(c.Id, 2);
    EXPECT_EQ(c.Codigo, 101);
    EXPECT_EQ(c.Localidade, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(c.UF, QStringLiteral("SAO PAULO"));
    EXPECT_EQ(c.Pais, QStringLiteral("BRASIL"));
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, QStringLiteral("Cobrar antes"));
}

TEST_F(BuscaTest, TheProgramsSearchWindowOpensOnARepeatedCodeAndReturnsTheChosenRow)
{
    SetAbrirBusca(nullptr);  // the program's own window
    // The code passed in goes into the filter text, and both customers with code 103 are listed.
    // Moving to the last row picks "DUPLO B".
    ModalAnswer answer([](QDialog &form) {
        form.show();
        auto *panel = form.findChild<TExFilterPanel *>();
        auto *grid = form.findChild<TExDBGrid *>();
        EXPECT_EQ(panel->Text(), QStringLiteral("103"));
        EXPECT_EQ(grid->DataSet()->RecordCount(), 2) << "both customers of the repeated code";
        grid->DataSet()->Last();
        return int(mrOk);
    });
    TPessoa c;
    ASSERT_TRUE(Busca().LocalizarCliente(c, QStringLiteral("103")));
    EXPECT_EQ(c.Codigo, 103);
    EXPECT_EQ(c.Nome, QStringLiteral("DUPLO B"));
    // Opening the window leaves a layout file in the Config folder. The product test later writes
    // that file to plant a remembered width.
    EXPECT_TRUE(QFile::exists(AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.find"))));
}

namespace {

// Abrir opens a search in the program's own window; there an empty search (Enter in
// the search text) lists the rows, Olhar looks at the window, and Cancel closes it.
void OlharNaBusca(const std::function<void()> &abrir, const std::function<void(QDialog &, TExDBGrid &)> &olhar)
{
    // The current hook is saved and restored afterwards, so the fixture's scripted search works
    // again in the tests that follow.
    const TAbrirBuscaFunc anterior = SetAbrirBusca(nullptr);
    ModalAnswer answer([&](QDialog &form) {
        form.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&form));
        QApplication::setActiveWindow(&form);
        // Enter in the focused search text runs an empty search that lists the rows. Answering
        // Cancel then makes the search return false.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        olhar(form, *form.findChild<TExDBGrid *>());
        return int(mrCancel);
    });
    abrir();
    SetAbrirBusca(anterior);
}

} // namespace

TEST_F(BuscaTest, ThePlaceSearchShowsEveryColumnWithItsTitle)
{
    // It starts as "not shown" so that the check fails if the window never opened and olhar never
    // ran.
    QStringList fora{QStringLiteral("not shown")};
    TLocalidade l;
    OlharNaBusca([&] { EXPECT_FALSE(Busca().LocalizarLocalidade(l)); },
                 [&](QDialog &form, TExDBGrid &grade) {
                     EXPECT_EQ(form.width(), 600) << "the columns fit the window";
                     EXPECT_EQ(grade.DataSet()->RecordCount(), 2);
                     fora = ColumnsOutOfView(grade);
                     const int codigo = grade.Columns().IndexOf(QStringLiteral("Codigo"));
                     // The code column keeps its default width, so it is never narrowed.
                     EXPECT_EQ(grade.columnWidth(codigo), grade.Columns()[codigo].DefaultWidth) << "a code shows whole";
                 });
    EXPECT_EQ(fora, QStringList());
}

// The product search opens wide enough for its eight columns, within the work area,
// also when a narrower width was remembered; on a narrow screen its columns of text
// give way. Codes and money show whole: a bar code of 13 digits, a price.
TEST_F(BuscaTest, TheProductSearchOpensWithEveryColumnInView)
{
    // Long values for bar code and reference make those columns as wide as real data would.
    Exec("UPDATE Produto SET CodigoBarras = '7891234567895', Referencia = 'REF-2025-000123', Unidade = 'UN' "
         "WHERE Id = 1");
    const QStringList inteiras{"Código", "Código barras", "Referência", "Unidade", "Preço custo", "Preço venda"};
    const struct
    {
        const char *Caso;
        QRect Area;
        int Lembrada;  // the width remembered from an earlier search; 0: none
        bool Custo;
    } casos[] = {{"wide screen", QRect(0, 0, 1920, 1080), 0, true},
                 {"a width of 600 remembered", QRect(0, 0, 1920, 1080), 600, true},
                 {"narrow screen", QRect(0, 0, 1024, 768), 0, true},
                 {"800 x 600 with the cost", QRect(0, 0, 800, 600), 0, true},
                 {"800 x 600 without the cost", QRect(0, 0, 800, 600), 0, false}};
    for (const auto &c : casos) {
        ConfigGlobal().SetProdutoExibirCusto(c.Custo);
        const QString arquivo = AppSubDirFile(QStringLiteral("Config"), QStringLiteral("Zelpar.find"));
        QFile::remove(arquivo);
        if (c.Lembrada) {
            QFile f(arquivo);
            ASSERT_TRUE(f.open(QIODevice::WriteOnly));
            // The width is stored in the layout section that FindLayoutSection gives for this user
            // and the product search, so the search reads it back when it opens.
            f.write(QStringLiteral("[%1]\nWidth=%2\n")
                        .arg(FindLayoutSection(OSUserName(), QString(), QStringLiteral("Produto")))
                        .arg(c.Lembrada)
                        .toUtf8());
        }
        const WorkAreaOverride area(c.Area);
        int largura = 0, precisa = 0;
        QStringList fora{QStringLiteral("not shown")}, cortados{QStringLiteral("not shown")};
        TProduto p;
        OlharNaBusca([&] { EXPECT_FALSE(Busca().LocalizarProduto(p, 1)); },
                     [&](QDialog &form, TExDBGrid &grade) {
                         largura = form.width();
                         // The grid's required width plus 20 is the window width wanted. If that
                         // fits the screen, the window must be exactly that wide; otherwise it
                         // must come within 10 pixels of the screen width.
                         precisa = grade.GetRequiredWidth() + 20;
                         fora = ColumnsOutOfView(grade);
                         cortados = CellsCut(grade, inteiras);
                     });
        if (precisa <= c.Area.width())
            EXPECT_EQ(largura, precisa) << c.Caso;
        else
            EXPECT_GE(largura, c.Area.width() - 10) << c.Caso << ": as wide as the screen lets it";
        EXPECT_EQ(cortados, QStringList()) << c.Caso;
        // Above 800 pixels no column may be out of view or cut at all. At 800 only the text
        // columns may narrow, while every column stays in view and the whole columns' titles stay
        // uncut.
        if (c.Area.width() > 800) {
            EXPECT_EQ(fora, QStringList()) << c.Caso;
            continue;
        }
        // On the smallest screen the descriptions may be narrower than their titles.
        EXPECT_EQ(fora.filter(QStringLiteral("out of view")), QStringList()) << c.Caso;
        for (const QString &titulo : inteiras)
            EXPECT_FALSE(fora.contains(titulo + QStringLiteral(": title cut"))) << c.Caso;
    }
}

// On an 800-pixel screen the customer search shows every column; the document and
// the street number show whole while the names and the address give way.
TEST_F(BuscaTest, TheCustomerSearchShowsEveryColumnOnAnEightHundredPixelScreen)
{
    // A long CNPJ and a six-digit number test whether those columns still show whole at 800
    // pixels.
    Exec("UPDATE Pessoa SET CPF_CNPJ = '11.222.333/0001-81', NumImovel = '123456' WHERE Id = 1");
    const WorkAreaOverride area(QRect(0, 0, 800, 600));
    QStringList fora{QStringLiteral("not shown")}, cortados{QStringLiteral("not shown")};
    TPessoa c;
    OlharNaBusca([&] { EXPECT_FALSE(Busca().LocalizarCliente(c)); },
                 [&](QDialog &, TExDBGrid &grade) {
                     fora = ColumnsOutOfView(grade);
                     cortados = CellsCut(grade, {QStringLiteral("Código"), QStringLiteral("CPF/CNPJ"),
                                                 QStringLiteral("Número")});
                 });
    EXPECT_EQ(fora.filter(QStringLiteral("out of view")), QStringList());
    EXPECT_EQ(cortados, QStringList());
}

struct TPrecoCaso
{
    // Nome comes first so that PrintTo and the test names use it.
    const char *Nome;
    friend void PrintTo(const TPrecoCaso &caso, std::ostream *os) { *os << caso.Nome; }
    qint64 Tabela;
    QString Codigo;
    QString Preco;
};

class ProdutoPrecoTest : public VendasTest, public ::testing::WithParamInterface<TPrecoCaso>
{
};

TEST_P(ProdutoPrecoTest, TheProductSearchPricesInTheChosenTable)
{
    const TPrecoCaso &caso = GetParam();
    EscolherNaBusca(QStringLiteral("Codigo"), caso.Codigo);
    TProduto produto;
    ASSERT_TRUE(Busca().LocalizarProduto(produto, caso.Tabela));
    EXPECT_EQ(produto.PrecoVenda.ToString(), caso.Preco);
    // Every price table lists the same four products; P3 is not among them.
    EXPECT_EQ(Coluna(m_ultima.Linhas, QStringLiteral("Codigo")), QStringList({"P1", "P2", "P4", "P5"}));
}

// The last argument names each instance after its case, for example ".../TableCoefficient".
INSTANTIATE_TEST_SUITE_P(
    Precos, ProdutoPrecoTest,
    ::testing::Values(TPrecoCaso{"TableCoefficient", 1, QStringLiteral("P1"), QStringLiteral("10")},
                      TPrecoCaso{"ProductCoefficientInTheTable", 2, QStringLiteral("P1"), QStringLiteral("10.5")},
                      TPrecoCaso{"PromotionValidToday", 2, QStringLiteral("P2"), QStringLiteral("19.8")},
                      TPrecoCaso{"PromotionThatEndedYesterday", 2, QStringLiteral("P4"), QStringLiteral("11")},
                      TPrecoCaso{"RoundedAtTheSaleDecimals", 2, QStringLiteral("P5"), QStringLiteral("11.37")}),
    [](const ::testing::TestParamInfo<TPrecoCaso> &caso) { return std::string(caso.param.Nome); });

TEST_F(BuscaTest, TheCostColumnShowsOnlyWhenTheSettingIsOn)
{
    EscolherNaBusca(QStringLiteral("Codigo"), QStringLiteral("P1"));
    TProduto produto;
    ConfigGlobal().SetProdutoExibirCusto(false);
    ASSERT_TRUE(Busca().LocalizarProduto(produto, 1));
    // With the setting off, PrecoCusto is hidden. With it on, the column shows, and the chosen
    // product's cost of 5.12 is filled in.
    EXPECT_TRUE(m_ultima.Ocultos.contains(QStringLiteral("PrecoCusto")));
    ConfigGlobal().SetProdutoExibirCusto(true);
    ASSERT_TRUE(Busca().LocalizarProduto(produto, 1));
    EXPECT_FALSE(m_ultima.Ocultos.contains(QStringLiteral("PrecoCusto")));
    EXPECT_EQ(produto.PrecoCusto.ToString(), QStringLiteral("5.12"));
}

TEST_F(BuscaTest, SelecionarWritesTheChosenRowAndCancelWritesNothing)
{
    TExClientDataSet ds;
    // Names ending in Id or Codigo become integer fields and the rest become strings. For example,
    // Loc_Codigo is an integer and UF_Nome is a string.
    for (const char *nome : {"Loc_Id", "Loc_Codigo", "Loc_Nome", "UF_Nome", "Pais_Nome"})
        ds.FieldDefs().Add(QString::fromLatin1(nome), QString::fromLatin1(nome).endsWith(QLatin1String("Id")) ||
                                                              QString::fromLatin1(nome).endsWith(QLatin1String("Codigo"))
                                                          ? TExFieldType::ftInteger
                                                          : TExFieldType::ftString);
    ds.Open();
    ds.Append();
    ds.Post();
    EscolherNaBusca(QStringLiteral("Codigo"), 9);
    // Code 9 is not found, so the dataset stays in dsBrowse with nothing written.
    EXPECT_FALSE(Busca().SelecionarLocalidade(&ds, "Loc_Id", "Loc_Codigo", "Loc_Nome", "UF_Nome", "Pais_Nome"));
    EXPECT_EQ(ds.State(), dsBrowse);
    EscolherNaBusca(QStringLiteral("Codigo"), 4216);
    // Code 4216 is found, so the row is put in dsEdit and its fields are filled from the place
    // chosen.
    ASSERT_TRUE(Busca().SelecionarLocalidade(&ds, "Loc_Id", "Loc_Codigo", "Loc_Nome", "UF_Nome", "Pais_Nome"));
    EXPECT_EQ(ds.State(), dsEdit);
    EXPECT_EQ(ds.FieldByName("Loc_Id")->AsInteger(), 1);
    EXPECT_EQ(ds.FieldByName("Loc_Nome")->AsString(), QStringLiteral("SAO JOSE"));
    EXPECT_EQ(ds.FieldByName("UF_Nome")->AsString(), QStringLiteral("SANTA CATARINA"));
}

TEST_F(BuscaTest, ThePlaceIsFoundByTheServicesAccentedCityAndLowerCaseState)
{
    TLocalidade l;
    // The accented "São José" and the lower-case "sc" find the stored "SAO JOSE" in "SANTA
    // CATARINA".
    ASSERT_TRUE(Busca().ObterLocalidade(l, QStringLiteral("São José"), QStringLiteral("sc")));
    EXPECT_EQ(l.Id, 1);
    EXPECT_EQ(l.Codigo, 4216);
    EXPECT_EQ(l.Nome, QStringLiteral("SAO JOSE"));
    EXPECT_EQ(l.UF, QStringLiteral("SANTA CATARINA"));
    EXPECT_FALSE(Busca().ObterLocalidade(l, QStringLiteral("São José"), QStringLiteral("SP")));
    EXPECT_FALSE(Busca().ObterLocalidade(l, QStringLiteral("Extinta"), QStringLiteral("SC")));
    // A failed lookup clears the record, even though the one before it had filled it.
    EXPECT_TRUE(l.Nome.isEmpty());
}

TEST_F(BuscaTest, ThePlaceIsFoundWhateverTheCaseTheBackOfficeSentItsNamesIn)
{
    Exec("UPDATE Localidade SET Nome = 'Sao Jose' WHERE Id = 1");
    Exec("UPDATE Pais SET Nome = 'Brasil' WHERE Id = 1");
    TLocalidade l;
    ASSERT_TRUE(Busca().ObterLocalidade(l, QStringLiteral("São José"), QStringLiteral("SC")));
    EXPECT_EQ(l.Id, 1);
    // The match ignores case and accents, but the record gets the names exactly as the database
    // holds them.
    EXPECT_EQ(l.Nome, QStringLiteral("Sao Jose")) << "as stored";
    EXPECT_EQ(l.Pais, QStringLiteral("Brasil"));
}

TEST_F(BuscaTest, ThePriceTableListStartsOnTheGivenTable)
{
    TTabelaPreco tabela;
    tabela.Id = 2;
    // The dialog is confirmed without moving, so the table that comes back is the one given, Id 2.
    ModalAnswer resposta([&](QDialog &) { return int(mrOk); });
    ASSERT_TRUE(Busca().EscolherTabelaPreco(tabela));
    EXPECT_EQ(tabela.Id, 2);
    EXPECT_EQ(tabela.Nome, QStringLiteral("PRAZO"));
    EXPECT_DOUBLE_EQ(tabela.Coeficiente, 1.1);
}

// The chooser is laid out at the size it shows at: its grid and its buttons lie
// inside the window, whatever width the title asks for, and the names fill the grid.
TEST_F(BuscaTest, ThePriceTableChooserShowsItsGridAndButtonsWhole)
{
    const QString programa = ExApplicationTitle();
    // A long title tests whether the window still lays out its grid and buttons. The program's
    // title is restored once the search ends.
    ExSetApplicationTitle(QStringLiteral("Corvalind Zelpar"));  // a title wider than the window
    QStringList fora{QStringLiteral("not shown")};
    QSize tamanho;
    int livre = -1;
    ModalAnswer resposta([&](QDialog &dialog) {
        dialog.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // The events are processed a few times so that the layout settles before the sizes are
        // read.
        for (int i = 0; i < 5; ++i)
            QApplication::processEvents();
        tamanho = dialog.size();
        const auto *grade = dialog.findChild<TExDBGrid *>(QStringLiteral("Grid"));
        int colunas = 0;
        for (int c = 0; c < grade->model()->columnCount(); ++c)
            colunas += grade->isColumnHidden(c) ? 0 : grade->columnWidth(c);
        // The viewport width minus the visible columns' widths: 0 means the columns fill the grid
        // exactly.
        livre = grade->viewport()->width() - colunas;
        fora.clear();
        for (QWidget *w : dialog.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (w->isVisible() && !dialog.rect().contains(w->geometry()))
                fora << w->objectName();
        return int(mrCancel);
    });
    TTabelaPreco tabela;
    tabela.Id = 1;
    EXPECT_FALSE(Busca().EscolherTabelaPreco(tabela));
    ExSetApplicationTitle(programa);
    EXPECT_EQ(fora, QStringList()) << tamanho.width() << " x " << tamanho.height();
    EXPECT_EQ(livre, 0) << "the grid's width left beside its column";
}

TEST_F(BuscaTest, WithNoCurrentPriceTableOnlyCancelIsOffered)
{
    // With no imported price table there is nothing to choose, so the dialog offers one button
    // only.
    Exec("UPDATE TabelaPreco SET Importado = 0");
    QStringList botoes;
    ModalAnswer resposta([&](QDialog &dialog) {
        for (const QPushButton *b : dialog.findChildren<QPushButton *>())
            botoes << b->text();
        return int(mrCancel);
    });
    TTabelaPreco tabela;
    EXPECT_FALSE(Busca().EscolherTabelaPreco(tabela));
    EXPECT_EQ(botoes.size(), 1) << botoes.join(QLatin1Char(',')).toStdString();
}

