// The printed order built from a real database: its bands as the report pages hold
// them, its PDF read back with poppler, and the e-mail of the PDF from the preview.
#include "ErrorOf.h"
#include "ExApplication.h"
#include "ExComboEdit.h"
#include "ExEdit.h"
#include "ExMemo.h"
#include "ExInstalacao.h"
#include "ExPrintDialogForm.h"
#include "ExReport.h"
#include "ExPainterRaw.h"
#include "PrepareRecorder.h"
#include "../reports/RawBytes.h"
#include "ExReportPart.h"
#include "ExReportPreview.h"
#include "ExReportPreviewForm.h"
#include "ExString.h"
#include "ExCurl.h"
#include "ExSysUtil.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "TestSmtpServer.h"
#include "UpdateScript.h"
#include "VendasFixture.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uFormEnviarEmailDlg.h"
#include "uRelatorio.h"
#include "uRelatorioPedido.h"
#include "uRelatorioSQL.h"

#include <QCheckBox>
#include <QFileInfo>
#include <QImage>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QToolButton>
#include <sys/stat.h>
#include <time.h>

namespace {

const QString kNomeLongo = QStringLiteral("DISTRIBUIDORA DE MATERIAIS DE ESCRITORIO LTDA");  // 45 characters

// One placed text of a page: row, column of its anchor, text, pitch, style, alignment.
struct TItem
{
    // Page row of the item, read from the item's Y.
    int Row = 0;
    // Column of the anchor, read from X; for centred texts it is the centre column 39, for
    // right-justified ones the last column 79.
    int Col = 0;
    QString Text;
    // Characters per inch, taken from the font's Size, so 5 is the large title, 10 the normal
    // rows, 12 the customer block and 17 the item lines.
    int Pitch = 10;
    TFontStyles Style = 0;
    TAlignment Alignment = taLeftJustify;
    // Compares every field, so contains() in the first test matches an item only when row, column,
    // text, pitch, style and alignment all agree.
    bool operator==(const TItem &) const = default;
};

// Google Test calls this through PrintToString and in failure messages, so an unmatched
// expectation shows as row, column, bracketed text, cpi, style and alignment.
void PrintTo(const TItem &item, std::ostream *os)
{
    *os << item.Row << ',' << item.Col << " [" << item.Text.toStdString() << "] cpi " << item.Pitch << " style "
        << int(item.Style) << " align " << int(item.Alignment);
}

// Copies every item of the given page, in the page's own order, into comparable values; each item
// is read as a text item, so every page item this test builds must be text.
QList<TItem> ItensDaPagina(const TExReport &report, int page)
{
    QList<TItem> itens;
    const TExReportItems &list = report.Pages().Items(page).Items();
    for (int i = 0; i < list.Count(); ++i) {
        // The cast reads X, Y, Text, Font and Alignment off the item; the values are copied out so
        // the result outlives the report.
        const auto &item = static_cast<const TExReportItemText &>(list.Items(i));
        itens << TItem{item.Y, item.X, item.Text, item.Font.Size, item.Font.Style, item.Alignment};
    }
    return itens;
}

// The texts of a page by row, each row's texts joined by " | ".
QMap<int, QString> LinhasDaPagina(const TExReport &report, int page)
{
    // Keyed by row, so the map iterates rows in ascending order and lastKey() is the lowest row
    // that holds anything at the bottom of the page.
    QMap<int, QString> linhas;
    for (const TItem &item : ItensDaPagina(report, page))
        linhas[item.Row] = linhas.contains(item.Row) ? linhas[item.Row] + QStringLiteral(" | ") + item.Text : item.Text;
    // Texts sharing a row are joined in page order; the order title, date and time share row 6, so
    // that row reads as title, date and time separated by bars.
    return linhas;
}

// The rows of the first page of order Id's print-out, built afresh.
QMap<int, QString> LinhasDoPedido(qint64 id)
{
    // A fresh part and report on each call, so a database row changed just before shows up; no
    // fixed clock is set, so callers compare only rows that hold no time.
    TExReportPart part;
    TExReport report;
    Relatorio().MontarPedido(id, part);
    part.Prepare(report);
    part.BuildPages(report);
    return LinhasDaPagina(report, 0);
}

// A rule of N dashes: 80 fills a row at 10 cpi, 30 is the signature line.
QString Tracos(int n)
{
    return QString(n, QLatin1Char('-'));
}

// An item line as the order shows it at 17 cpi.
QString LinhaItem(const QString &codigo, const QString &descricao, const QString &unidade, const QString &qtd,
                  const QString &preco, const QString &descto, const QString &total)
{
    // The widths 10, 50, 8, 11, 14, 14 and 14 add up to 121, plus six single blanks, giving 127
    // characters; neither justify call cuts text, so a value wider than its width lengthens the
    // line, which is why the tests check 127.
    return QStringList{codigo.leftJustified(10), descricao.leftJustified(50), unidade.leftJustified(8),
                       qtd.rightJustified(11), preco.rightJustified(14), descto.rightJustified(14),
                       total.rightJustified(14)}
        .join(QLatin1Char(' '));
}

int ModoDoArquivo(const QString &path)
{
    struct stat info{};
    // Only the permission bits are kept, so 0600 means owner read and write; a failing stat, as
    // for a missing file, gives -1, which matches no mode the test expects.
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

quint64 MsDesdeQueOComputadorIniciou()
{
    timespec agora{};
    // CLOCK_BOOTTIME counts time since boot including suspended time, the clock whose milliseconds
    // end up in a PDF name made only of forbidden characters.
    clock_gettime(CLOCK_BOOTTIME, &agora);
    // Seconds to milliseconds plus nanoseconds truncated to milliseconds: 12 s and 345678901 ns
    // give 12345.
    return quint64(agora.tv_sec) * 1000U + quint64(agora.tv_nsec) / 1000000U;
}

// Runs a poppler command-line tool and returns its standard output decoded as UTF-8.
QString LerPdf(const QString &tool, const QStringList &args)
{
    QProcess process;
    process.start(tool, args);
    // A tool that fails to start, runs past 60 seconds or exits non-zero gives an empty string, so
    // every check made on its text then fails.
    if (!process.waitForFinished(60000) || process.exitCode() != 0)
        return QString();
    return QString::fromUtf8(process.readAllStandardOutput());
}

// Adds to the sales fixture a registered company, a footer text and a set of orders, and keeps one
// part and report that Montar fills.
class RelatorioTest : public VendasTest
{
protected:
    void SetUp() override
    {
        // The base SetUp runs first, since the registration and the inserts below need its
        // database and configuration.
        VendasTest::SetUp();
        m_titulo = ExApplicationTitle();
        // Pins the application title so the page footer's generated-by text is the same on every
        // run; TearDown puts back the title saved just above.
        ExSetApplicationTitle(QStringLiteral("Corvalind Zelpar"));
        TConfigGlobal &config = ConfigGlobal();
        // Each registration key feeds one piece of the letterhead: the usual name on row 1,
        // street, number and district on row 2, city, state and country on row 3, and phone and
        // e-mail on row 4.
        const QList<QPair<QString, QString>> registro{
            {"RegNomeUsual", "ZELPAR PAPELARIA"}, {"RegLogradouro", "RUA DAS FLORES"}, {"RegNumImovel", "100"},
            {"RegBairro", "CENTRO"},              {"RegLocalidade", "SAO JOSE"},     {"RegUF", "SC"},
            {"RegPais", "Brasil"},                {"RegTelefone", "(48) 3000-1000"}, {"RegEmail", "vendas@zelpar.com.br"}};
        for (const auto &[chave, valor] : registro)
            config.SetReg(chave, valor);
        // Each piece between the bars becomes its own bold, centred row under the signature, rows
        // 29 and 30 on a one-page order.
        config.SetPedidoRodape(QStringLiteral("Obrigado!|Volte sempre"));
        // Order 123 has a seller, a note and two items; order 125 has no items and must be
        // refused; order 126 belongs to a customer in another country and holds one item whose
        // quantity fills the item column.
        const QStringList linhas{
            "INSERT INTO Pais VALUES (2, 'pa2', '2', 'ARGENTINA', 1)",
            "INSERT INTO UF VALUES (3, 'uf3', '1', 'BUENOS AIRES', NULL, 2, 1)",
            "INSERT INTO Localidade VALUES (4, 'lo4', 1, 'LA PLATA', 3, 1)",
            "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Localidade_Id, Importado) "
            "VALUES (7, 105, 'pe7', 'JUAN PEREZ', 1, 4, 2)",
            "INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES (8, 106, 'pe8', 'CARLOS VENDEDOR', 2, 1)",
            "UPDATE Pessoa SET CPF_CNPJ = '123.456.789-09', CEP = '88100-000', CompEndereco = 'SALA 2', IE = 'ISENTO' "
            "WHERE Id = 1",
            "INSERT INTO PessoaTelefone VALUES (1, 1, 1, '(48) 3333-4444', NULL)",
            "INSERT INTO PessoaInternet VALUES (1, 1, 1, 1, 'ana@cliente.com.br', NULL)",
            "UPDATE Produto SET Unidade = 'UN'",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id, Confirmado, Obs) "
            "VALUES (123, 'pd123', '2025-03-07', 8, 1, 2, 'ENTREGAR CEDO')",
            "INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (123, 1, 10, 10, 0)",
            "INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (123, 2, 2, 20, 10)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (125, 'pd125', '2025-03-07', 1, 2)",
            "INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (126, 'pd126', '2025-03-07', 7, 2)",
            "INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (126, 4, 123456789, 1, 0)",
        };
        // Executed in list order, since the city, customer and order rows refer to the country,
        // state and customer rows inserted before them.
        for (const QString &sql : linhas)
            Exec(sql);
    }
    void TearDown() override
    {
        ExSetApplicationTitle(m_titulo);
        // The title is restored before the base TearDown, mirroring SetUp in reverse.
        VendasTest::TearDown();
    }

    // Order Id with Count items of one product each, codes P1, P2, P4 and P5 in turn.
    void PedidoGrande(int id, int count)
    {
        // The order gets the same issue date, customer 1 and confirmation value that orders 125
        // and 126 use.
        Exec(QStringLiteral("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) "
                            "VALUES (%1, 'pd%1', '2025-03-07', 1, 2)")
                 .arg(id));
        const int produtos[] = {1, 2, 4, 5};
        // Item i has quantity i + 1 at 2,50 and product produtos[i % 4]; for 70 items the
        // quantities 1 to 70 add up to 70 × 71 / 2 = 2485, and the 45th item (i = 44, 44 % 4 = 0)
        // is product 1, code P1.
        for (int i = 0; i < count; ++i)
            Exec(QStringLiteral("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
                                "VALUES (%1, %2, %3, 2.5, 0)")
                     .arg(id)
                     .arg(produtos[i % 4])
                     .arg(i + 1));
    }

    // The print-out of order Id laid out on the report's pages.
    void Montar(qint64 id)
    {
        // The clock is fixed only while this method runs, which covers the build and the layout,
        // so the date and time in the header are known.
        const FixedClock relogio(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
        Relatorio().MontarPedido(id, m_part);
        // Prepare comes before BuildPages here and in every other build in this test.
        m_part.Prepare(m_report);
        m_part.BuildPages(m_report);
    }

    // Live for the whole test, so a test can read pages of the report Montar built.
    TExReportPart m_part;
    TExReport m_report;
    QString m_titulo;
};

TEST_F(RelatorioTest, AnOrderPrintsItsLetterheadCustomerItemsTotalsAndFooterOnTheGrid)
{
    // Order 123 is on a US Letter page (216 × 279 mm) and its two items fit on one page.
    Montar(123);
    EXPECT_EQ(m_part.Title(), QStringLiteral("Pedido nº 123"));
    EXPECT_EQ(m_report.Title(), QStringLiteral("Pedido nº 123"));
    ASSERT_EQ(m_report.Pages().Count(), 1);
    EXPECT_EQ(m_report.PageWidth(), 216);
    EXPECT_EQ(m_report.PageHeight(), 279);
    // The footer's right-hand text comes from the installation, not from this test, so it is read
    // here and must not be empty.
    const QString homePage = Instalacao().ContatoHomePageURL();
    ASSERT_FALSE(homePage.isEmpty());
    // Totals traced: 10 × 10,00 = 100,00; 2 × 20,00 = 40,00 less 10% = 36,00; gross 140,00,
    // discount 4,00, total 136,00, quantity 12.
    const QList<TItem> esperados{
        {0, 79, "Página: 1", 10, 0, taRightJustify},
        {1, 39, "ZELPAR PAPELARIA", 5, fsBold, taCenter},
        {2, 39, "RUA DAS FLORES, 100, CENTRO", 10, fsBold, taCenter},
        {3, 39, "SAO JOSE - SC - Brasil", 10, fsBold, taCenter},
        {4, 39, "Telefone: (48) 3000-1000 - E-mail: vendas@zelpar.com.br", 10, fsBold, taCenter},
        {5, 0, "", 10, 0, taLeftJustify},
        {6, 39, "PEDIDO Nº 123", 5, fsBold, taCenter},
        {7, 0, Tracos(80), 10, 0, taLeftJustify},
        {6, 0, "07/03/2025", 12, 0, taLeftJustify},
        {6, 79, "14:30:15", 12, 0, taRightJustify},
        {8, 0, "Cliente....: ANA", 12, 0, taLeftJustify},
        {8, 55, "Telefone: (48) 3333-4444", 12, 0, taLeftJustify},
        {9, 0, "Nome usual.: ANINHA", 12, 0, taLeftJustify},
        {9, 55, "Número..: 10", 12, 0, taLeftJustify},
        {10, 0, "Logradouro.: RUA A", 12, 0, taLeftJustify},
        {10, 55, "CEP.....: 88100-000", 12, 0, taLeftJustify},
        {11, 0, "Complemento: SALA 2", 12, 0, taLeftJustify},
        {11, 55, "CPF/CNPJ: 123.456.789-09", 12, 0, taLeftJustify},
        {12, 0, "Bairro.....: CENTRO", 12, 0, taLeftJustify},
        {12, 55, "IE......: ISENTO", 12, 0, taLeftJustify},
        {13, 0, "Localidade.: SAO JOSE/SC", 12, 0, taLeftJustify},
        {13, 55, "IM......: ", 12, 0, taLeftJustify},
        {14, 0, "Vendedor...: CARLOS VENDEDOR", 12, 0, taLeftJustify},
        {14, 55, "Emissão.: 07/03/2025", 12, 0, taLeftJustify},
        {15, 0, "Observações: ENTREGAR CEDO", 12, 0, taLeftJustify},
        {16, 0, Tracos(80), 10, 0, taLeftJustify},
        {17, 0, LinhaItem("Código", "Descrição", "Unidade", "Quantidade", "Preço", "Desconto", "Total"), 17, 0,
         taLeftJustify},
        {18, 0, Tracos(80), 10, 0, taLeftJustify},
        {19, 0, LinhaItem("P1", "CANETA", "UN", "10", "10,00", "0,00%", "100,00"), 17, 0, taLeftJustify},
        {20, 0, LinhaItem("P2", "VASO", "UN", "2", "20,00", "10,00%", "36,00"), 17, 0, taLeftJustify},
        {21, 0, Tracos(80), 10, 0, taLeftJustify},
        {22, 0,
         QStringLiteral("2 Item(ns)").leftJustified(68) + " " + QStringLiteral("12").rightJustified(13) + " " +
             QStringLiteral("140,00").rightJustified(14) + " " + QStringLiteral("4,00").rightJustified(14) + " " +
             QStringLiteral("136,00").rightJustified(14),
         17, 0, taLeftJustify},
        {23, 0, Tracos(80), 10, 0, taLeftJustify},
        {24, 0, "", 10, 0, taLeftJustify},
        {25, 0, "", 10, 0, taLeftJustify},
        {26, 39, Tracos(30), 10, 0, taCenter},
        {27, 39, "Assinatura do cliente", 10, 0, taCenter},
        {28, 0, "", 10, 0, taLeftJustify},
        {29, 39, "Obrigado!", 10, fsBold, taCenter},
        {30, 39, "Volte sempre", 10, fsBold, taCenter},
        {64, 0, Tracos(80), 10, 0, taLeftJustify},
        {65, 0, "Gerado pelo Corvalind Zelpar", 17, fsItalic, taLeftJustify},
        {65, 79, homePage, 17, fsItalic, taRightJustify},
    };
    const QList<TItem> itens = ItensDaPagina(m_report, 0);
    // Equal sizes together with each expected item being present mean the page holds no extra
    // item.
    EXPECT_EQ(itens.size(), esperados.size());
    for (const TItem &esperado : esperados)
        EXPECT_TRUE(itens.contains(esperado)) << ::testing::PrintToString(esperado);
    EXPECT_EQ(Relatorio().Email(), QStringLiteral("ana@cliente.com.br"));
    // Counted in characters, not bytes: the accented captions count once each, giving the 127
    // traced in LinhaItem.
    EXPECT_EQ(StrLengthUTF8(LinhaItem("Código", "Descrição", "Unidade", "Quantidade", "Preço", "Desconto", "Total")),
              127);
}

TEST_F(RelatorioTest, TheCityShowsTheCountryOnlyOutsideTheCompanysCountry)
{
    // Order 126's customer lives in a country other than the registered one, so the city shows the
    // country as well.
    Montar(126);
    const QMap<int, QString> linhas = LinhasDaPagina(m_report, 0);
    EXPECT_TRUE(linhas.value(13).startsWith(QStringLiteral("Localidade.: LA PLATA/BUENOS AIRES/ARGENTINA | ")))
        << linhas.value(13).toStdString();
    // Customer 7 has no document, yet the label still prints.
    EXPECT_TRUE(linhas.value(11).contains(QStringLiteral("CPF/CNPJ: "))) << "the label of an empty document";
    // Customer 7 has no e-mail, so no recipient is offered.
    EXPECT_EQ(Relatorio().Email(), QString());

    const struct
    {
        QString Cidade, UF, Pais, Esperado;
    } casos[] = {
        {"SAO JOSE", "SC", "BRASIL", "SAO JOSE/SC"},
        {"SAO JOSE", "", "", "SAO JOSE"},
        {"", "SC", "ARGENTINA", "SC/ARGENTINA"},
        {"LA PLATA", "BUENOS AIRES", "ARGENTINA", "LA PLATA/BUENOS AIRES/ARGENTINA"},
        {QString(40, 'A'), "BUENOS AIRES", "ARGENTINA", QString(40, 'A') + "/BUENOS AI"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(CityText(c.Cidade, c.UF, c.Pais, QStringLiteral("Brasil")), c.Esperado) << c.Cidade.toStdString();
}

// A quantity prints whole wherever its text fits its column, 11 wide on an item's line
// and 13 in the totals; only one wider than its column is question marks, as many as
// the column is wide, and nothing is cut off a line.
TEST_F(RelatorioTest, AQuantityPrintsWholeWhereverItFitsItsColumnAndQuestionMarksOnlyWhereNot)
{
    const struct
    {
        const char *Caso;
        const char *Qtd;
        QString Item, Total, Bruto;
    } casos[] = {
        {"nine whole digits", "123456789", "123.456.789", "123.456.789", "123.456.789,00"},
        {"past a thousand with decimals", "1000.374", "1.000,374", "1.000,374", "1.000,37"},
        {"eleven characters", "999999.999", "999.999,999", "999.999,999", "1.000.000,00"},
        {"too wide for the item, not for the total", "1234567.125", QString(11, '?'), "1.234.567,125",
         "1.234.567,12"},
        {"the most the order window takes", "999999999.999", QString(11, '?'), QString(13, '?'), QString(14, '?')},
    };
    for (const auto &c : casos) {
        // Every case rewrites the quantity of the single item of order 126 and rebuilds the order.
        Exec(QStringLiteral("UPDATE PedidoItem SET Qtd = %1 WHERE Pedido_Id = 126").arg(QString::fromLatin1(c.Qtd)));
        const QMap<int, QString> linhas = LinhasDoPedido(126);
        // With one item, row 19 is the item, row 20 a rule and row 21 the totals.
        EXPECT_EQ(linhas.value(19), LinhaItem("P4", "LAPIS", "UN", c.Item, "1,00", "0,00%", c.Bruto)) << c.Caso;
        // The totals line runs 68 + 13 + 14 + 14 + 14 plus four blanks, also 127 characters.
        EXPECT_EQ(linhas.value(21), QStringLiteral("1 Item(ns)").leftJustified(68) + " " + c.Total.rightJustified(13) +
                                        " " + c.Bruto.rightJustified(14) + " " + QStringLiteral("0,00").rightJustified(14) +
                                        " " + c.Bruto.rightJustified(14))
            << c.Caso;
        EXPECT_EQ(StrLengthUTF8(linhas.value(19)), 127) << c.Caso;
        EXPECT_EQ(StrLengthUTF8(linhas.value(21)), 127) << c.Caso;
    }
}

// An order of whole and fractional quantities prints each quantity as the order holds
// it, and its gross less the discount is the total printed below it, to the cent.
TEST_F(RelatorioTest, FractionalQuantitiesPrintAsTheOrderHoldsThemAndTheTotalsAddUp)
{
    // Two orders for customer 1 with no items yet; the items below give them fractional
    // quantities.
    Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (127, 'pd127', '2025-03-07', 1, 2)");
    Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (128, 'pd128', '2025-03-07', 1, 2)");
    const struct
    {
        qint64 Pedido;
        const char *Produto, *Qtd, *Preco, *Descto;
    } itens[] = {
        {127, "1", "2", "10", "0"},         // whole
        {127, "4", "3.5", "12.34", "10"},   // 43,19 less 4,32
        {127, "5", "0.125", "10.33", "0"},  // 1,29125 to the cent
        {128, "4", "1234567.125", "1", "0"},
    };
    // Each struct row becomes one item of its order, inserted in order so items print in that
    // order.
    for (const auto &i : itens)
        Exec(QStringLiteral("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) "
                            "VALUES (%1, %2, %3, %4, %5)")
                 .arg(i.Pedido)
                 .arg(QString::fromLatin1(i.Produto), QString::fromLatin1(i.Qtd), QString::fromLatin1(i.Preco),
                      QString::fromLatin1(i.Descto)));
    const auto totais = [](const QString &quantos, const QString &qtd, const QString &bruto, const QString &descto,
                           const QString &total) {
        return quantos.leftJustified(68) + " " + qtd.rightJustified(13) + " " + bruto.rightJustified(14) + " " +
               descto.rightJustified(14) + " " + total.rightJustified(14);
    };

    QMap<int, QString> linhas = LinhasDoPedido(127);
    EXPECT_EQ(linhas.value(19), LinhaItem("P1", "CANETA", "UN", "2", "10,00", "0,00%", "20,00"));
    EXPECT_EQ(linhas.value(20), LinhaItem("P4", "LAPIS", "UN", "3,5", "12,34", "10,00%", "38,87"));
    EXPECT_EQ(linhas.value(21), LinhaItem("P5", "BORRACHA", "UN", "0,125", "10,33", "0,00%", "1,29"));
    // Quantity 2 + 3,5 + 0,125 = 5,625; gross 20,00 + 43,19 + 1,29 = 64,48; discount 4,32; total
    // 20,00 + 38,87 + 1,29 = 60,16.
    EXPECT_EQ(linhas.value(23), totais("3 Item(ns)", "5,625", "64,48", "4,32", "60,16"));

    // Too wide for its column the quantity is question marks, as a whole one is, while
    // the wider column of the totals still shows it; the gross is still the order's.
    linhas = LinhasDoPedido(128);
    // 1.234.567,125 takes 13 characters, too wide for the item's 11, yet it fits the 13 of the
    // totals on row 21.
    EXPECT_EQ(linhas.value(19), LinhaItem("P4", "LAPIS", "UN", QString(11, '?'), "1,00", "0,00%", "1.234.567,12"));
    EXPECT_EQ(linhas.value(21), totais("1 Item(ns)", "1.234.567,125", "1.234.567,12", "0,00", "1.234.567,12"));
}

TEST_F(RelatorioTest, AManyPageOrderRepeatsLetterheadCaptionsAndFooterButNotTheCustomer)
{
    // Seventy items: the first page holds items 1 to 45 on rows 19 to 63, the second items 46 to
    // 70 on rows 10 to 34.
    PedidoGrande(200, 70);
    Montar(200);
    ASSERT_EQ(m_report.Pages().Count(), 2);
    const QMap<int, QString> primeira = LinhasDaPagina(m_report, 0);
    const QMap<int, QString> segunda = LinhasDaPagina(m_report, 1);
    EXPECT_TRUE(primeira.value(8).startsWith(QStringLiteral("Cliente....: ANA")));
    // Row 63 is the last item row above the bottom rule on row 64.
    EXPECT_TRUE(primeira.value(63).startsWith(QStringLiteral("P1 ")))  // the 45th item fills the page
        << primeira.value(63).toStdString();
    EXPECT_EQ(primeira.value(64), Tracos(80));
    EXPECT_TRUE(primeira.value(65).startsWith(QStringLiteral("Gerado pelo")));
    for (const QString &linha : segunda)
        EXPECT_FALSE(linha.contains(QStringLiteral("Cliente....:"))) << "the customer only on the first page";
    EXPECT_EQ(segunda.value(0), QStringLiteral("Página: 2"));
    EXPECT_EQ(segunda.value(1), QStringLiteral("ZELPAR PAPELARIA"));
    // Later pages repeat the letterhead rows 0 to 6, with the title, date and time all on row 6.
    EXPECT_EQ(segunda.value(6), QStringLiteral("PEDIDO Nº 200 | 07/03/2025 | 14:30:15"));
    // Without the customer block the item captions move up from row 17 to row 8.
    EXPECT_TRUE(segunda.value(8).startsWith(QStringLiteral("Código ")));
    EXPECT_EQ(segunda.value(9), Tracos(80));
    EXPECT_TRUE(segunda.value(10).contains(QStringLiteral("             46 "))) << segunda.value(10).toStdString();
    EXPECT_TRUE(segunda.value(34).contains(QStringLiteral("             70 "))) << "the last item";
    // Totals come one row after the rule that follows the last item; the signature and footer
    // pieces keep their offsets of 5, 7 and 8 rows from the totals.
    EXPECT_TRUE(segunda.value(36).startsWith(QStringLiteral("70 Item(ns)")));
    EXPECT_EQ(segunda.value(41), QStringLiteral("Assinatura do cliente"));
    EXPECT_EQ(segunda.value(43), QStringLiteral("Obrigado!"));
    EXPECT_EQ(segunda.value(44), QStringLiteral("Volte sempre"));
    EXPECT_EQ(segunda.value(64), Tracos(80));
    EXPECT_TRUE(segunda.value(65).startsWith(QStringLiteral("Gerado pelo Corvalind Zelpar | ")));
}

TEST_F(RelatorioTest, WithoutAFooterTextTheSignatureEndsTheOrder)
{
    // An empty footer text adds no rows after the signature.
    ConfigGlobal().SetPedidoRodape(QString());
    Montar(123);
    const QMap<int, QString> linhas = LinhasDaPagina(m_report, 0);
    EXPECT_EQ(linhas.value(27), QStringLiteral("Assinatura do cliente"));
    // Only the page footer on row 65 follows the signature.
    EXPECT_EQ(linhas.lastKey(), 65);
    EXPECT_FALSE(linhas.contains(29));
    EXPECT_FALSE(linhas.contains(30));

    // Splitting on the bars gives three pieces, the middle one empty.
    ConfigGlobal().SetPedidoRodape(QStringLiteral("Um||Três"));
    const QMap<int, QString> comVazia = LinhasDoPedido(123);
    EXPECT_EQ(comVazia.value(29), QStringLiteral("Um"));
    EXPECT_EQ(comVazia.value(30), QString()) << "an empty piece is an empty row";
    EXPECT_EQ(comVazia.value(31), QStringLiteral("Três"));
}

// Printed again, another order or the same, the print-out prepares neither of its
// statements again; after a schema update it prepares each once more.
TEST_F(RelatorioTest, AnOrderPrintedAgainPreparesItsStatementsOnlyAfterTheSchemaChanges)
{
    // Counts, per SQL text, how often the database prepares each of the print-out's two
    // statements.
    PrepareRecorder preparos(*db);
    const auto imprimir = [](qint64 id) {
        // Only the build runs here, so the statements are prepared while the print-out is being
        // built.
        TExReportPart part;
        Relatorio().MontarPedido(id, part);
    };
    const auto vezes = [&preparos] {
        return std::pair(preparos.Count(RelatorioSQL::Pedido), preparos.Count(RelatorioSQL::Itens));
    };
    imprimir(123);
    // The first print prepares each statement once.
    EXPECT_EQ(vezes(), std::pair(1, 1));
    imprimir(126);
    imprimir(123);
    // A second order and the first order again reuse both prepared statements, so the counts stay
    // at one.
    EXPECT_EQ(vezes(), std::pair(1, 1));

    // Changing the schema makes each statement be prepared once more, so the counts go to two.
    ApplyUpdateScript(*db, QStringLiteral("ALTER TABLE Pedido ADD Entrega DATE^"));
    imprimir(126);
    imprimir(123);
    EXPECT_EQ(vezes(), std::pair(2, 2));
}

TEST_F(RelatorioTest, TheLetterheadLeavesOutEmptyPartsWithTheirJoinersAndLabels)
{
    const struct
    {
        const char *Caso;
        // Each list holds the parts in the same order as the keys further down: street, number,
        // district; city, state, country; phone, e-mail.
        QStringList Endereco, Cidade, Contato;  // street, number, district; city, state, country; phone, e-mail
        QString Linha2, Linha3, Linha4;
    } casos[] = {
        {"all parts",
         {"RUA DAS FLORES", "100", "CENTRO"},
         {"SAO JOSE", "SC", "Brasil"},
         {"(48) 3000-1000", "vendas@zelpar.com.br"},
         "RUA DAS FLORES, 100, CENTRO",
         "SAO JOSE - SC - Brasil",
         "Telefone: (48) 3000-1000 - E-mail: vendas@zelpar.com.br"},
        {"no number, no state, no e-mail",
         {"RUA DAS FLORES", "", "CENTRO"},
         {"SAO JOSE", "", "Brasil"},
         {"(48) 3000-1000", ""},
         "RUA DAS FLORES, CENTRO",
         "SAO JOSE - Brasil",
         "Telefone: (48) 3000-1000"},
        {"only the last part of each line",
         {"", "", "CENTRO"},
         {"", "", "Brasil"},
         {"", "vendas@zelpar.com.br"},
         "CENTRO",
         "Brasil",
         "E-mail: vendas@zelpar.com.br"},
        {"nothing registered", {"", "", ""}, {"", "", ""}, {"", ""}, "", "", ""},
    };
    // Eight keys for the 3 + 3 + 2 values of each case, paired by index; the usual name is left as
    // set up, so row 1 stays.
    const QStringList chaves{"RegLogradouro", "RegNumImovel", "RegBairro", "RegLocalidade", "RegUF",
                             "RegPais",       "RegTelefone",  "RegEmail"};
    for (const auto &c : casos) {
        const QStringList valores = c.Endereco + c.Cidade + c.Contato;
        for (qsizetype i = 0; i < chaves.size(); ++i)
            ConfigGlobal().SetReg(chaves[i], valores[i]);
        TExReportPart part;
        TExReport report;
        Relatorio().MontarPedido(123, part);
        part.Prepare(report);
        part.BuildPages(report);
        const QMap<int, QString> linhas = LinhasDaPagina(report, 0);
        EXPECT_EQ(linhas.value(2), c.Linha2) << c.Caso;
        EXPECT_EQ(linhas.value(3), c.Linha3) << c.Caso;
        EXPECT_EQ(linhas.value(4), c.Linha4) << c.Caso;
        // Empty letterhead rows still take their places, so the order title stays on row 6.
        EXPECT_TRUE(linhas.value(6).startsWith(QStringLiteral("PEDIDO Nº 123"))) << "the rows stay: " << c.Caso;
    }
}

// A value that holds a line break (an imported description, a typed note, the
// company's address) stays on its row and in its column, whatever the output.
TEST_F(RelatorioTest, ALineBreakInsideAValueIsABlankInThePdfTheTextFileAndTheRawOutput)
{
    // CR followed by LF in a description becomes a single blank: the item reads CANETA AZUL.
    Exec(QStringLiteral("UPDATE Produto SET Descricao = 'CANETA' || ASCII_CHAR(13) || ASCII_CHAR(10) || 'AZUL' "
                        "WHERE Id = 1"));
    Exec(QStringLiteral("UPDATE Pedido SET Obs = 'ENTREGAR' || ASCII_CHAR(10) || 'CEDO' WHERE Id = 123"));
    // A lone CR in the district also turns into a blank on letterhead row 2.
    ConfigGlobal().SetReg(QStringLiteral("RegBairro"), QStringLiteral("CENTRO\rHISTORICO"));
    Montar(123);
    const QMap<int, QString> linhas = LinhasDaPagina(m_report, 0);
    EXPECT_EQ(linhas.value(2), QStringLiteral("RUA DAS FLORES, 100, CENTRO HISTORICO"));
    EXPECT_TRUE(linhas.value(15).startsWith(QStringLiteral("Observações: ENTREGAR CEDO"))) << linhas.value(15).toStdString();
    // The note still ends on row 15, so the broken value took no extra row.
    EXPECT_EQ(linhas.value(16), Tracos(80)) << "no row was added";
    EXPECT_EQ(linhas.value(19), LinhaItem("P1", "CANETA AZUL", "UN", "10", "10,00", "0,00%", "100,00"));
    EXPECT_EQ(linhas.value(20), LinhaItem("P2", "VASO", "UN", "2", "20,00", "10,00%", "36,00"));

    // The line of each output that names the item holds the rest of the item too.
    const auto linhaCom = [](const QString &texto, const QString &procurado) {
        // Splits on either CR or LF, so CRLF output also splits into lines; the empty pieces
        // between them match nothing.
        for (const QString &linha : texto.split(QRegularExpression(QStringLiteral("[\r\n]"))))
            if (linha.contains(procurado))
                return linha;
        return QString();
    };
    const QString pdf = QDir(TempDir()).filePath(QStringLiteral("quebra.pdf"));
    const QString txt = QDir(TempDir()).filePath(QStringLiteral("quebra.txt"));
    m_report.SaveToPDF(pdf);
    m_report.SaveToText(txt);
    QByteArray cru;  // what the dot-matrix printer's queue receives
    {
        // Catches the printer queue's bytes while it is in scope, so they are read before the
        // block ends.
        const MemoryDevices fila;
        TExPainterRaw impressora;
        // The raw painter gets the report's columns and rows so it lays out the same grid as the
        // pages.
        impressora.SetColumns(m_report.Columns());
        impressora.SetRows(m_report.Rows());
        m_report.PaintAll(impressora);
        cru = fila.Bytes();
    }
    const auto ler = [](const QString &arquivo) {
        QFile file(arquivo);
        // Read as Latin-1, the same decoding applied to the raw bytes; the words searched for are
        // plain ASCII.
        return file.open(QIODevice::ReadOnly) ? QString::fromLatin1(file.readAll()) : QString();
    };
    const struct
    {
        const char *Saida;
        QString Texto;
    } saidas[] = {
        {"pdf", LerPdf(QStringLiteral("pdftotext"), {"-layout", pdf, "-"})},
        {"text file", ler(txt)},
        {"raw output", QString::fromLatin1(cru)},
    };
    for (const auto &saida : saidas) {
        // An empty text means the output or the tool failed, so the line checks below would mean
        // nothing.
        ASSERT_FALSE(saida.Texto.isEmpty()) << saida.Saida;
        EXPECT_TRUE(linhaCom(saida.Texto, QStringLiteral("CANETA AZUL")).contains(QStringLiteral("100,00")))
            << saida.Saida << "\n" << saida.Texto.toStdString();
        EXPECT_TRUE(linhaCom(saida.Texto, QStringLiteral("ENTREGAR")).contains(QStringLiteral("CEDO"))) << saida.Saida;
        EXPECT_TRUE(linhaCom(saida.Texto, QStringLiteral("100, CENTRO")).contains(QStringLiteral("HISTORICO")))
            << saida.Saida;
    }
    for (const QString &arquivo : {pdf, txt})
        QFile::remove(arquivo);
}

TEST_F(RelatorioTest, AnUnknownOrderOrOneWithoutItemsIsRefusedBeforeAnythingPrints)
{
    // Any dialog that opens fails the test and is closed as rejected, so both refusals must come
    // before the print dialog.
    ModalAnswer nada([](QDialog &dialog) {
        ADD_FAILURE() << "nothing opens: " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    EXPECT_EQ(ErrorOf([] { Relatorio().ImprimirPedido(999); }), QStringLiteral("Pedido não encontrado: 999"));
    EXPECT_EQ(ErrorOf([] { Relatorio().ImprimirPedido(125); }), QStringLiteral("Pedido sem produto."));
}

TEST_F(RelatorioTest, ThePdfOfATwoPageOrderHoldsEveryItemTheTotalsAndTheFooterOnBothPages)
{
    // At 5 cpi the 45-character name is 9 inches wide, more than the 8,5-inch page.
    ConfigGlobal().SetReg(QStringLiteral("RegNomeUsual"), kNomeLongo);
    PedidoGrande(300, 70);
    const QString pdf = QDir(TempDir()).filePath(QStringLiteral("pedido300.pdf"));
    {
        TExReportPart part;
        const FixedClock relogio(QDateTime(QDate(2025, 3, 7), QTime(14, 30, 15)));
        Relatorio().MontarPedido(300, part);
        // Accepts the print dialog, which saving to PDF opens; the answer lives only in this
        // block.
        ModalAnswer confirmar(int(QDialog::Accepted));  // the print dialog
        part.SaveToPDF(pdf);
    }
    const QString info = LerPdf(QStringLiteral("pdfinfo"), {pdf});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    // 216 mm and 279 mm at 72 points per inch give about 612,3 and 790,9 points, which the PDF
    // reports as 612 × 791.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 791 pts"))));
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Pedido nº 300\\n"))));
    const QString pagina1 = LerPdf(QStringLiteral("pdftotext"), {"-layout", "-f", "1", "-l", "1", pdf, "-"});
    const QString pagina2 = LerPdf(QStringLiteral("pdftotext"), {"-layout", "-f", "2", "-l", "2", pdf, "-"});
    for (const QString &pagina : {pagina1, pagina2}) {
        EXPECT_TRUE(pagina.contains(QStringLiteral("Gerado pelo Corvalind Zelpar"))) << pagina.toStdString();
        EXPECT_TRUE(pagina.contains(Instalacao().ContatoHomePageURL()));
        EXPECT_TRUE(pagina.contains(QStringLiteral("PEDIDO Nº 300")));
        EXPECT_TRUE(pagina.contains(QStringLiteral("Código")));
    }
    EXPECT_TRUE(pagina1.contains(QStringLiteral("Cliente....: ANA")));
    EXPECT_FALSE(pagina2.contains(QStringLiteral("Cliente....:")));
    // Every quantity 1 to 70 once, each on its item's line.
    const QString itens = pagina1 + pagina2;
    for (int qtd = 1; qtd <= 70; ++qtd) {
        // Each quantity's line ends with its total: quantity 45 gives 112.50 from QString::number
        // and 112,50 after the decimal point is swapped for a comma; the largest, 70 × 2,50 =
        // 175,00, needs no thousands separator.
        const QRegularExpression linha(QStringLiteral("P\\d\\s+\\S+\\s+UN\\s+%1\\s+2,50\\s+0,00%\\s+%2\\n")
                                           .arg(qtd)
                                           .arg(QString::number(qtd * 2.5, 'f', 2).replace('.', ',')));
        EXPECT_TRUE(itens.contains(linha)) << qtd;
    }
    // 2485 in all, 2,50 each: 6.212,50.
    EXPECT_TRUE(pagina2.contains(QRegularExpression(QStringLiteral("70 Item\\(ns\\)\\s+2.485\\s+6.212,50\\s+0,00\\s+6.212,50"))))
        << pagina2.toStdString();
    EXPECT_TRUE(pagina2.contains(QStringLiteral("Assinatura do cliente")));
    EXPECT_TRUE(pagina2.contains(QStringLiteral("Volte sempre")));

    // The letterhead's name is wider than the page: it starts at the first column,
    // on the page, as the left margin of 5 mm (14 points) puts it.
    const QString bbox = LerPdf(QStringLiteral("pdftotext"), {"-bbox", "-f", "1", "-l", "1", pdf, "-"});
    const QRegularExpressionMatch primeira =
        QRegularExpression(QStringLiteral("<word xMin=\"([\\d.]+)\" yMin=\"[\\d.]+\" xMax=\"([\\d.]+)\"[^>]*>DISTRIBUIDORA</word>"))
            .match(bbox);
    ASSERT_TRUE(primeira.hasMatch()) << bbox.left(2000).toStdString();
    // 5 mm is 5 / 25,4 × 72 ≈ 14,17 points from the page's left edge.
    EXPECT_NEAR(primeira.captured(1).toDouble(), 14, 0.5);
    // The footer's last row inside the page (791 points high).
    const QRegularExpressionMatch rodape =
        QRegularExpression(QStringLiteral("<word xMin=\"[\\d.]+\" yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">Gerado</word>"))
            .match(bbox);
    ASSERT_TRUE(rodape.hasMatch());
    // The footer's bottom edge stays above the bottom margin, 791 − 14 points.
    EXPECT_LT(rodape.captured(2).toDouble(), 791 - 14);

    // The first page as a picture, as a person sees it.
    const QString prefixo = QDir(TempDir()).filePath(QStringLiteral("pagina"));
    // Rendered at 72 dpi, one pixel is one point, so the image is 612 × 791 and its first 14 pixel
    // columns are the left margin.
    ASSERT_EQ(QProcess::execute(QStringLiteral("pdftoppm"),
                                {"-png", "-r", "72", "-f", "1", "-l", "1", "-singlefile", pdf, prefixo}),
              0);
    const QImage imagem(prefixo + QStringLiteral(".png"));
    EXPECT_EQ(imagem.size(), QSize(612, 791));
    int escuros = 0;
    for (int y = 0; y < imagem.height(); ++y)
        for (int x = 0; x < 14; ++x)
            escuros += qGray(imagem.pixel(x, y)) < 128;
    EXPECT_EQ(escuros, 0) << "nothing in the left margin";
    QFile::remove(pdf);
    QFile::remove(prefixo + QStringLiteral(".png"));
}

TEST_F(RelatorioTest, ThePdfFileNameIsTheTitleWithoutForbiddenCharacters)
{
    const struct
    {
        QString Titulo, Nome;
    } casos[] = {
        {"Pedido nº 123", "Pedido nº 123.pdf"},
        {"Pedido:/1", "Pedido 1.pdf"},
        {"Pedido: 1", "Pedido  1.pdf"},
        {"a<>b", "a b.pdf"},
        {"  |Pedido|  ", "Pedido.pdf"},
        {"Relatório 1.5", "Relatório 1.pdf"},
    };
    for (const auto &c : casos)
        EXPECT_EQ(NomeArquivoPDF(c.Titulo), c.Nome) << c.Titulo.toStdString();
    const quint64 antes = MsDesdeQueOComputadorIniciou();
    // A title made only of forbidden characters leaves no name, so the file is named after the
    // milliseconds since boot.
    const QString nome = NomeArquivoPDF(QStringLiteral("\"*/:<>?\\|"));
    const quint64 depois = MsDesdeQueOComputadorIniciou();
    ASSERT_TRUE(nome.endsWith(QStringLiteral(".pdf")));
    bool numero = false;
    const quint64 ms = nome.chopped(4).toULongLong(&numero);
    EXPECT_TRUE(numero) << nome.toStdString();
    EXPECT_GE(ms, antes);
    // The number lies between the readings taken just before and just after the call, so it comes
    // from the same clock at the moment of the call.
    EXPECT_LE(ms, depois);
}

// From the print dialog to the preview, its e-mail button, the send-mail window with
// the PDF attached and the message on a local server; the PDF goes when it closes.
TEST_F(RelatorioTest, ThePreviewsEmailButtonSendsTheOrderAsAPrivateTemporaryPdf)
{
    // The local SMTP server's certificate becomes trusted, so the TLS connection to it succeeds;
    // it is cleared at the end.
    ExSetTrustedCAFile(TestHttpServer::CAFile());
    TestSmtpServer server;
    TConfigLocal *local = ConfigLocal();
    local->SetSMTPServidor(QStringLiteral("localhost"));
    local->SetSMTPPorta(server.Port());
    local->SetSMTPAutenticar(true);
    local->SetSMTPUsarTLS(true);
    local->SetSMTPUsuario(QStringLiteral("vendedor"));
    local->SetSMTPSenha(QStringLiteral("segredo"));
    // Clears the current preview function, keeping it to put back at the end, and then installs
    // the real preview form.
    const TExReportPreviewFunc anterior = SetReportPreviewFunc({});
    ExInstallReportPreview();
    // Fixes the screen resolution the preview sees at 96 × 96, whatever the display, and keeps the
    // old seam to put back.
    const TExScreenPPIFunc ppi = SetPreviewScreenPPISeam([] { return QPoint(96, 96); });

    const QString esperado = TempDir() + QStringLiteral("Pedido nº 123.pdf");
    QStringList janelas;
    QString anexo, texto;
    int modoArquivo = -1, modoPasta = -1;
    // One handler answers every modal dialog in the order they open: the print dialog, the
    // preview, and the send-mail window opened from inside the preview.
    ModalAnswer janela([&](QDialog &dialog) {
        janelas << dialog.windowTitle();
        if (auto *imprimir = qobject_cast<TExPrintDialogForm *>(&dialog)) {
            EXPECT_TRUE(imprimir->chkPreview()->isChecked());
            // The preview box must already be checked; accepting leads on to the preview form.
            return int(QDialog::Accepted);
        }
        if (auto *previa = qobject_cast<TExReportPreviewForm *>(&dialog)) {
            previa->show();
            // The click opens the send-mail window modally, so this handler runs again for it
            // before the click returns.
            QTest::mouseClick(previa->btnSendMail(), Qt::LeftButton);
            EXPECT_FALSE(QFileInfo::exists(esperado)) << "removed when the send-mail window closed";
            previa->reject();
            return previa->result();
        }
        // Any dialog besides the print dialog and the preview is taken to be the send-mail window,
        // the only other one this flow opens.
        auto &email = static_cast<TFormEnviarEmailDlg &>(dialog);
        email.show();
        anexo = email.edtAnexo()->Text();
        // The modes are read while the window is open, since the PDF is removed once it closes.
        modoArquivo = ModoDoArquivo(anexo);
        modoPasta = ModoDoArquivo(QFileInfo(anexo).absolutePath());
        texto = LerPdf(QStringLiteral("pdftotext"), {anexo, QStringLiteral("-")});
        EXPECT_EQ(email.edtPara()->text(), QStringLiteral("ana@cliente.com.br"));
        EXPECT_EQ(email.edtAssunto()->text(), QStringLiteral("Pedido nº 123"));
        email.mmoMsg()->SetText(QStringLiteral("Segue o pedido."));
        // Clicking OK sends through the local server and closes the window, and only then is the
        // PDF removed.
        QTest::mouseClick(email.btnOk(), Qt::LeftButton);
        return email.result();
    });
    Relatorio().ImprimirPedido(123);

    // Each title was recorded as its dialog opened: print dialog, preview titled with the order,
    // send-mail window.
    EXPECT_EQ(janelas, (QStringList{"Imprimir", "Pedido nº 123", "Enviar e-mail"}));
    EXPECT_EQ(anexo, esperado);
    EXPECT_EQ(modoArquivo, 0600) << "readable by this user only";
    EXPECT_EQ(modoPasta, 0700);
    // The attachment sits in a private folder with mode 0700, not directly in the system temporary
    // folder.
    EXPECT_NE(QFileInfo(anexo).absolutePath(), QDir::tempPath()) << "not the shared temporary folder";
    EXPECT_TRUE(texto.contains(QStringLiteral("Assinatura do cliente"))) << texto.toStdString();
    EXPECT_FALSE(QFileInfo::exists(esperado));
    ASSERT_EQ(server.Messages().size(), 1);
    const QByteArray mensagem = server.Messages().first().Data;
    EXPECT_TRUE(mensagem.contains("Content-Disposition: attachment")) << mensagem.left(3000).toStdString();
    EXPECT_TRUE(mensagem.contains("JVBERi0")) << "the PDF itself, in Base64";
    // Exactly one message box was shown: the report that the e-mail was sent.
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, QStringLiteral("E-mail enviado com sucesso."));

    // The seams are put back in reverse order of setting, so later tests get the preview,
    // resolution and certificate set-up they had before.
    SetPreviewScreenPPISeam(ppi);
    SetReportPreviewFunc(anterior);
    ExSetTrustedCAFile(QString());
}

} // namespace
