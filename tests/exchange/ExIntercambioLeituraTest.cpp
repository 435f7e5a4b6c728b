/*
 * Tests the readers that turn an exchange XML document into a header, a registration list,
 * settings and table rows. Most tests load the same fixture file and split a top-level container
 * into rows with LinhasIntercambio. Each row is then read field by field through the field list
 * from TabelasIntercambio or PartesProdutoIntercambio. Number, decimal, boolean and date parsing
 * is repeated under each locale in kTestLocales, since the results must not depend on the process
 * locale. A value outside its column's range must raise an error whose text names both the element
 * and the value.
 */
#include "ErrorOf.h"
#include "ExDateText.h"
#include "ExIntercambioLeitura.h"
#include "ExXMLDoc.h"
#include "LocaleScope.h"
#include "TestFiles.h"

#include <gtest/gtest.h>

namespace {

// Each call parses the fixture into a new document, so no test can see a tree another test
// changed.
std::unique_ptr<TExXMLDoc> Fixture()
{
    auto doc = std::make_unique<TExXMLDoc>();
    doc->LoadFromBytes(ReadBytes(QStringLiteral(ZELPAR_EXCHANGE_FIXTURES "/qiv-arquivo.xml")));
    return doc;
}

// Finds a table definition by container name. On a miss it records a failure and returns an empty
// default table, so the caller still gets a reference it can use.
const TExIntercambioTabela &Tabela(const QList<TExIntercambioTabela> &tables, const char *container)
{
    for (const TExIntercambioTabela &t : tables) {
        if (t.Container == QLatin1String(container))
            return t;
    }
    // Static, so the returned reference outlives the call. It is shared by every miss.
    static const TExIntercambioTabela none;
    ADD_FAILURE() << "no table " << container;
    return none;
}

// The row's values by element name, as the table's fields read them.
QHash<QString, TExValue> Row(const TExXMLNodes &row, const TExIntercambioTabela &table)
{
    QHash<QString, TExValue> values;
    // QHash::insert overwrites, so if two fields share an Elemento, the later field's value is the
    // one kept.
    for (const TExIntercambioCampo &field : table.Campos)
        values.insert(field.Elemento, LerCampoIntercambio(row, field));
    return values;
}

} // namespace

// The fixture's root is named after the generating program, not a fixed word. The header must
// still be found among its children.
TEST(ExIntercambioLeitura, HeaderIsReadWhateverTheRootIsCalled)
{
    const auto doc = Fixture();
    EXPECT_EQ(doc->Root().Name, "QivLume");
    const TExIntercambioCabecalho header = LerCabecalhoIntercambio(doc->Root().Nodes());
    EXPECT_EQ(header.GeradorId, "QivLume");
    EXPECT_EQ(header.GeradorVersao, "5.2.0.11");
    EXPECT_EQ(header.Data, QDate(2024, 3, 5));
    EXPECT_EQ(header.Hora, QTime(14, 7, 9));
}

// Registration yields 16 name/value pairs in table order, from RegUUID to RegEmail. Where the
// table asks for ASCII, the text comes back without accents. RegUUID keeps its blanks and its ç
// untouched.
TEST(ExIntercambioLeitura, RegistrationIsTheFirstOneWithAsciiWhereTheTableSays)
{
    const auto doc = Fixture();
    const QList<QPair<QString, QString>> registro = LerRegistroIntercambio(doc->Root().Nodes());
    ASSERT_EQ(registro.size(), 16);
    QHash<QString, QString> byName;
    for (const auto &[name, value] : registro)
        byName.insert(name, value);
    EXPECT_EQ(registro.first().first, "RegUUID");
    EXPECT_EQ(registro.last().first, "RegEmail");
    EXPECT_EQ(byName.value(QStringLiteral("RegNome")), "COMERCIO SAO JOSE LTDA");  // first Registro, ASCII
    EXPECT_EQ(byName.value(QStringLiteral("RegNomeUsual")), "SAO JOSE");
    EXPECT_EQ(byName.value(QStringLiteral("RegLocalidade")), "JOAO PESSOA");
    EXPECT_EQ(byName.value(QStringLiteral("RegUUID")), "  a1b2-ç  ");  // plain text, as it is
    EXPECT_EQ(byName.value(QStringLiteral("RegCPF_CNPJ")), "12.345.678/0001-90");
    // Empty values still produce a pair.
    EXPECT_EQ(byName.value(QStringLiteral("RegTelefone")), "");
    // The contains check is needed because value() would also return an empty string for a key
    // that is missing altogether.
    EXPECT_TRUE(byName.contains(QStringLiteral("RegBairro")));
    EXPECT_EQ(byName.value(QStringLiteral("RegBairro")), "");
}

TEST(ExIntercambioLeitura, SettingsTakeTheirDefaultsAndThePriceRule)
{
    const auto doc = Fixture();
    // Every expectation runs again under each test locale, so a result that depends on the process
    // locale fails under at least one.
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        const TExIntercambioConfig c = LerConfigIntercambio(doc->Root().Nodes());
        // The password is left unset, not set to an empty string, when the file gives blanks.
        EXPECT_FALSE(c.Senha.has_value()) << "blanks keep the current password";
        EXPECT_EQ(c.Regiao, 3);
        EXPECT_EQ(c.PrecoCustoDec, 2);
        EXPECT_EQ(c.PrecoVendaDec, 2);
        // 123457 at 4 decimal places is 12.3457, compared exactly as Currency rather than as a
        // double.
        EXPECT_EQ(c.PercDesctoMax, Currency::FromScaled(123457, 4)) << locale;
        EXPECT_TRUE(c.ProdutoExibirCusto);
        EXPECT_TRUE(c.ClienteCadastrar);
        EXPECT_EQ(c.PedidoRodape, "OBRIGADO PELA PREFERENCIA");
        EXPECT_FALSE(c.PedidoAlterarData);
        EXPECT_TRUE(c.PedidoAltPrecoMenor) << "PedidoAlterarPreco wins over the false child";
        EXPECT_TRUE(c.PedidoAltPrecoMaior);
        EXPECT_FALSE(c.TokenEmpresa.has_value());
    }
    // A document with no settings shows the defaults: the fixture gave region 3, while nothing
    // gives region 1 and a discount maximum of 100.
    TExXMLDoc none;
    none.LoadFromBytes("<A/>");
    const TExIntercambioConfig d = LerConfigIntercambio(none.Root().Nodes());
    EXPECT_EQ(d.PercDesctoMax, Currency::FromInt(100));
    EXPECT_EQ(d.Regiao, 1);
}

// Either a point or a comma is taken as the decimal separator. A text with both (a grouped
// thousands form), an empty text, letters or an exponent gives nullopt. For example, "12.5" and
// "12,5" both give 125 at one place.
TEST(ExIntercambioLeitura, DecimalsAcceptPointOrCommaButNotBoth)
{
    const struct
    {
        const char *Text;
        std::optional<Currency> Expected;
    } cases[] = {
        {"12.5", Currency::FromScaled(125, 1)}, {"12,5", Currency::FromScaled(125, 1)}, {"1.234,5", std::nullopt},
        {"1234", Currency::FromInt(1234)},      {"-0.25", Currency::FromScaled(-25, 2)}, {"", std::nullopt},
        {"abc", std::nullopt},                  {"1e3", std::nullopt},
    };
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        for (const auto &c : cases)
            EXPECT_EQ(LerDecimalIntercambio(QString::fromUtf8(c.Text)), c.Expected) << c.Text << " " << locale;
    }
}

// Every child of the named container counts as a row, whatever its own name. A container that is
// absent (TabelaUF) gives an empty list rather than an error.
TEST(ExIntercambioLeitura, EveryChildOfAContainerIsARow)
{
    const auto doc = Fixture();
    const QList<const TExXMLNodes *> rows = LinhasIntercambio(doc->Root().Nodes(), QStringLiteral("TabelaPais"));
    ASSERT_EQ(rows.size(), 3);
    const TExIntercambioTabela &pais = Tabela(TabelasIntercambio(), "TabelaPais");
    EXPECT_EQ(pais.Tabela, "Pais");
    EXPECT_EQ(Row(*rows[2], pais).value(QStringLiteral("Nome")), TExValue(QStringLiteral("ARGENTINA")));
    // The second country's Codigo reads as a null value, not as zero.
    EXPECT_TRUE(Row(*rows[1], pais).value(QStringLiteral("Codigo")).IsNull());
    EXPECT_TRUE(LinhasIntercambio(doc->Root().Nodes(), QStringLiteral("TabelaUF")).isEmpty());
}

TEST(ExIntercambioLeitura, RowFieldsGiveTheirKindsAndDefaults)
{
    const auto doc = Fixture();
    const TExXMLNodes &root = doc->Root().Nodes();
    // Pins "today" to 2024-06-01 so that a field defaulting to the current date is predictable.
    // The previous function is kept and restored at the end.
    const TExTodayFunc previous = ExSetTodaySeam([] { return QDate(2024, 6, 1); });
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        const auto precos = LinhasIntercambio(root, QStringLiteral("TabelaTabelaPreco"));
        const TExIntercambioTabela &preco = Tabela(TabelasIntercambio(), "TabelaTabelaPreco");
        // Rows 0 and 1 both read 12.5 and row 2 falls back to 0.0. The locale is streamed on the
        // last check because that fallback is the case most exposed to separator handling.
        EXPECT_EQ(Row(*precos[0], preco).value(QStringLiteral("Coeficiente")), TExValue(12.5));
        EXPECT_EQ(Row(*precos[1], preco).value(QStringLiteral("Coeficiente")), TExValue(12.5));
        EXPECT_EQ(Row(*precos[2], preco).value(QStringLiteral("Coeficiente")), TExValue(0.0)) << locale;

        const auto pessoa = Row(*LinhasIntercambio(root, QStringLiteral("TabelaPessoa")).first(),
                                Tabela(TabelasIntercambio(), "TabelaPessoa"));
        EXPECT_EQ(pessoa.value(QStringLiteral("Codigo")), TExValue(qint64(15)));
        EXPECT_EQ(pessoa.value(QStringLiteral("Nome")), TExValue(QStringLiteral("MARIA DA CONCEICAO")));
        EXPECT_EQ(pessoa.value(QStringLiteral("TipoPessoa")), TExValue(qint64(1)));
        EXPECT_EQ(pessoa.value(QStringLiteral("Cliente")), TExValue(qint64(2)));
        EXPECT_TRUE(pessoa.value(QStringLiteral("DataInicio")).IsNull());
        // DataCad equals the pinned date, so its default is today.
        EXPECT_EQ(pessoa.value(QStringLiteral("DataCad")), TExValue(QDate(2024, 6, 1)));
        EXPECT_TRUE(pessoa.value(QStringLiteral("Obs")).IsNull());
        EXPECT_TRUE(pessoa.value(QStringLiteral("IE")).IsNull());

        // Product rows hold nested containers of their own. Those are read with the part
        // definitions from PartesProdutoIntercambio, not with the top-level table list.
        const TExXMLNodes &produto = *LinhasIntercambio(root, QStringLiteral("TabelaProduto")).first();
        const auto promocao = Row(*LinhasIntercambio(produto, QStringLiteral("TabelaPromocao")).first(),
                                  Tabela(PartesProdutoIntercambio(), "TabelaPromocao"));
        EXPECT_EQ(promocao.value(QStringLiteral("DataInicial")), TExValue(QDate(2024, 3, 1)));
        EXPECT_EQ(promocao.value(QStringLiteral("DataFinal")), TExValue(QDate(1899, 12, 30)));
        EXPECT_EQ(promocao.value(QStringLiteral("Coeficiente")), TExValue(90.0));
    }
    // Restores the original date function so later tests see the real date.
    ExSetTodaySeam(previous);
}

// Any case of true/false is accepted, and an integer counts as true when nonzero, so -3 gives
// true. A word such as "sim", an empty element and a missing element (G) all give a null value.
TEST(ExIntercambioLeitura, BooleansOfAnyCaseOrNumbers)
{
    TExXMLDoc doc;
    doc.LoadFromBytes("<R><A>tRuE</A><B>FALSE</B><C>-3</C><D>0</D><E>sim</E><F></F></R>");
    const TExXMLNodes &row = doc.Root().Nodes();
    const struct
    {
        const char *Element;
        TExValue Expected;
    } cases[] = {{"A", TExValue(true)}, {"B", TExValue(false)}, {"C", TExValue(true)},
                 {"D", TExValue(false)}, {"E", TExValue()}, {"F", TExValue()}, {"G", TExValue()}};
    for (const auto &c : cases) {
        // Only the name and type are set; the other members keep their defaults, with no range
        // limits.
        const TExIntercambioCampo field{QString::fromLatin1(c.Element), TExIntercambioTipo::Booleano};
        EXPECT_EQ(LerCampoIntercambio(row, field), c.Expected) << c.Element;
    }
}

// Real fields keep every digit and accept exponents and surrounding blanks. Decimal fields round
// to four places: 1,123456789 becomes 11235 at four places, that is 1.1235.
TEST(ExIntercambioLeitura, CoefficientsKeepEveryDecimalAndPricesKeepFourPlaces)
{
    for (const char *locale : kTestLocales) {
        LocaleScope scope(locale);
        const struct
        {
            const char *Text;
            std::optional<double> Expected;
        } reais[] = {{"1,123456789", 1.123456789}, {"1.123456789", 1.123456789}, {"1E29", 1e29},
                     {"-2,5e-3", -0.0025},         {" 7 ", 7.0},                {"1.234,5", std::nullopt},
                     {"abc", std::nullopt},        {"", std::nullopt}};
        for (const auto &c : reais)
            EXPECT_EQ(LerRealIntercambio(QString::fromLatin1(c.Text)), c.Expected) << c.Text << " " << locale;
        EXPECT_EQ(LerDecimalIntercambio(QStringLiteral("1,123456789")), Currency::FromScaled(11235, 4));
    }
    // The column decides: 1000 x the coefficient gives the back office's price.
    TExXMLDoc doc;
    doc.LoadFromBytes("<R><Coeficiente>1,123456789</Coeficiente><PrecoVenda>1,123456789</PrecoVenda></R>");
    const TExValue coeficiente = LerCampoIntercambio(doc.Root().Nodes(), {QStringLiteral("Coeficiente"),
                                                                          TExIntercambioTipo::Real, 0.0});
    // 1000 × 1.123456789 = 1123.456789, checked with the small tolerance of EXPECT_DOUBLE_EQ.
    EXPECT_DOUBLE_EQ(1000 * coeficiente.AsFloat(), 1123.456789);
    EXPECT_EQ(LerCampoIntercambio(doc.Root().Nodes(), {QStringLiteral("PrecoVenda"), TExIntercambioTipo::Decimal, Currency()}),
              TExValue(Currency::FromScaled(11235, 4)));
}

TEST(ExIntercambioLeitura, ANumberOutsideTheRangeOfItsColumnIsRefusedNamingTheElement)
{
    const QString longo = QString(400, QLatin1Char('9'));  // beyond a double, and quoted cut
    const struct
    {
        const char *Elemento;
        TExIntercambioTipo Tipo;
        QString Texto;
        QString Mostrado;
    } casos[] = {
        {"PrecoVenda", TExIntercambioTipo::Decimal, QStringLiteral("1000000000000000"), QStringLiteral("1000000000000000")},
        {"ValorLimite", TExIntercambioTipo::Decimal, QStringLiteral("-922337203685478,0"), QStringLiteral("-922337203685478,0")},
        {"Coeficiente", TExIntercambioTipo::Real, QStringLiteral("1e400"), QStringLiteral("1e400")},
        {"Coeficiente", TExIntercambioTipo::Real, longo, longo.left(100) + QStringLiteral("...")},
        {"Sexo", TExIntercambioTipo::Inteiro, QStringLiteral("40000"), QStringLiteral("40000")},
        {"Ordem", TExIntercambioTipo::Inteiro, QStringLiteral("99999999999999999999"), QStringLiteral("99999999999999999999")},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Elemento);
        TExXMLDoc doc;
        doc.LoadFromBytes(QStringLiteral("<R><%1>%2</%1></R>").arg(QLatin1String(caso.Elemento), caso.Texto).toUtf8());
        // Integer fields get explicit bounds of -32768 to 32767 here. So 40000 fails on range, and
        // the 20-digit Ordem is refused as well.
        TExIntercambioCampo campo{QString::fromLatin1(caso.Elemento), caso.Tipo};
        if (caso.Tipo == TExIntercambioTipo::Inteiro) {
            campo.Minimo = -32768;
            campo.Maximo = 32767;
        }
        // The error is kTextoValorInvalido filled with the element and the shown text. A text
        // longer than 100 characters is shown as its first 100 followed by "...".
        EXPECT_EQ(ErrorOf([&] { LerCampoIntercambio(doc.Root().Nodes(), campo); }),
                  kTextoValorInvalido.arg(QString::fromLatin1(caso.Elemento), caso.Mostrado));
    }
    // Decimals are kept as qint64 in units of 0.0001. 922337203685477,5807 is exactly the qint64
    // maximum of 9223372036854775807, so it is accepted. -922337203685478,0 above is just below
    // the minimum of -922337203685477,5808, and 10^15 above is past the maximum.
    EXPECT_EQ(LerDecimalIntercambio(QStringLiteral("922337203685477,5807")), Currency::FromRaw(std::numeric_limits<qint64>::max()));
}
