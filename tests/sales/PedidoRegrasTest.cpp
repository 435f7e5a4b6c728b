// The order's pricing and discount rules without window or database: the item total,
// the sale-price permission, the reduction of a typed price to its number, the money
// discount of an item and the numbers of the order discount dialog.
#include "ErrorOf.h"
#include "ExDataType.h"
#include "uDesctoCalculo.h"
#include "uPedidoRegras.h"

#include <gtest/gtest.h>

namespace {

Currency C(const char *text)
{
    // Each literal given to C must be one that Currency::TryParse accepts, since its result is
    // dereferenced directly; the tests write them with a dot as the decimal point.
    return *Currency::TryParse(QString::fromLatin1(text));
}

// Comparing through text keeps the expected values readable: the cases expect forms such as 8.32,
// 10 and 1234.5, with no trailing zeros.
QString T(Currency value)
{
    return value.ToString();
}

} // namespace

TEST(PedidoRegras, ItemTotalRoundsEachStepOnceHalfToEven)
{
    // Columns are quantity, price and discount percentage as typed, then the gross and the total
    // as T prints them.
    const struct
    {
        const char *Nome, *Qtd, *Preco, *Descto, *Bruto, *Total;
    } casos[] = {
        // Q 2.5, P 3.333 -> 3.33, G 8.325 -> 8.32, V 0.832 -> 0.83.
        {"the worked example", "2.5", "3.333", "10", "8.32", "7.49"},
        // 0.13 x 0.115 = 0.01495: once to cents it is 0.01 (through four decimals it
        // would be 0.0150 and then 0.02).
        {"gross from its exact value", "0.115", "0.13", "0", "0.01", "0.01"},
        {"gross tie to the even cent below", "0.5", "0.25", "0", "0.12", "0.12"},
        {"gross tie to the even cent above", "0.5", "0.35", "0", "0.18", "0.18"},
        {"gross 0.495 goes to 0.50", "1.5", "0.333", "0", "0.5", "0.5"},
        {"discount value tie below", "1", "8.25", "10", "8.25", "7.43"},  // 0.825 -> 0.82
        {"discount value tie above", "1", "8.35", "10", "8.35", "7.51"},  // 0.835 -> 0.84
        {"price to cents half to even", "1", "2.675", "0", "2.68", "2.68"},
        {"price 2.665 to 2.66", "1", "2.665", "0", "2.66", "2.66"},
        {"discount 12.345 counts as 12.34", "1", "100", "12.345", "100", "87.66"},
        {"discount 12.355 counts as 12.36", "1", "100", "12.355", "100", "87.64"},
        {"quantity 1.0005 counts as 1.000", "1.0005", "10", "0", "10", "10"},
        {"quantity 1.0015 counts as 1.002", "1.0015", "10", "0", "10.02", "10.02"},
        {"no quantity", "0", "10", "10", "0", "0"},
        {"no price", "3", "0", "10", "0", "0"},
        {"everything off", "3", "10", "100", "30", "0"},
        {"largest quantity at the smallest price", "999999999.999", "0.01", "0", "10000000", "10000000"},
        {"largest price at the smallest quantity", "0.001", "999999999.9999", "0", "1000000", "1000000"},
        {"a total of a thousand billions", "999999999.999", "1000", "0", "999999999999", "999999999999"},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        // The discount is a percentage of the rounded gross, so in the tie rows 10% of 8.25 is
        // 0.825, which goes to the even cent 0.82, leaving 7.43.
        const TTotalItem t = CalcularTotalItem(C(c.Qtd), C(c.Preco), C(c.Descto));
        EXPECT_EQ(T(t.Bruto), QString::fromLatin1(c.Bruto));
        EXPECT_EQ(T(t.Total), QString::fromLatin1(c.Total));
        // Every row must also keep the total exactly equal to gross less discount, so no separate
        // rounding may let them drift by a cent.
        EXPECT_EQ(t.Bruto - t.Descto, t.Total);
    }
}

TEST(PedidoRegras, ItemTotalBeyondTheMoneyTypeRaisesInsteadOfWrapping)
{
    // About 999999999.999 times 999999999.9999 is near ten to the eighteenth, past what the money
    // type holds, so the call must raise this message rather than return a wrapped number.
    EXPECT_EQ(ErrorOf([] { CalcularTotalItem(C("999999999.999"), C("999999999.9999"), C("0")); }),
              "Valor fora do intervalo permitido.");
}

TEST(PedidoRegras, SalePricePermissionByEverySetting)
{
    // Every case compares against a table price of 10, and the 2 passed below is the number of
    // decimals the typed price is taken to.
    const Currency tabela = C("10");
    const struct
    {
        const char *Digitado;
        bool Menor, Maior, Permitido;
    } casos[] = {
        {"9.99", false, false, false}, {"10", false, false, true},  {"10.01", false, false, false},
        {"9.99", true, false, true},   {"10", true, false, true},   {"10.01", true, false, false},
        {"9.99", false, true, false},  {"10", false, true, true},   {"10.01", false, true, true},
        {"9.99", true, true, true},    {"10", true, true, true},    {"10.01", true, true, true},
        // Taken to two decimals before the comparison: these are the table price.
        {"10.004", false, false, true}, {"10.005", false, false, true}, {"9.995", false, false, true},
        {"10.006", false, false, false}, {"9.994", false, false, false},
    };
    // Menor lets a price below the table price through and Maior one above it; with neither set,
    // only a price equal to the table price passes. The half cases round half to even: 10.005
    // gives 10.00 and 9.995 gives 10.00, while 10.006 gives 10.01 and is refused.
    for (const auto &c : casos)
        EXPECT_EQ(PrecoPermitido(C(c.Digitado), tabela, 2, c.Menor, c.Maior), c.Permitido)
            << c.Digitado << " menor " << c.Menor << " maior " << c.Maior;
    // With four decimals 10.004 is a higher price.
    EXPECT_FALSE(PrecoPermitido(C("10.004"), tabela, 4, false, false));
}

// A typed price keeps what it holds of a number, signs and separators included, to be
// read as typed: a dot that groups no thousands is a decimal point, never dropped.
TEST(PedidoRegras, ApenasNumerosKeepsWhatTheTextHoldsOfANumber)
{
    // The second argument is the decimal separator and the third the thousands separator; currency
    // symbols, letters and spaces are dropped.
    EXPECT_EQ(ApenasNumeros(QStringLiteral("1.234,50"), QLatin1Char(','), QLatin1Char('.')), "1.234,50");
    EXPECT_EQ(ApenasNumeros(QStringLiteral("R$ 10,00"), QLatin1Char(','), QLatin1Char('.')), "10,00");
    EXPECT_EQ(ApenasNumeros(QStringLiteral(" -7 "), QLatin1Char(','), QLatin1Char('.')), "-7");
    EXPECT_EQ(ApenasNumeros(QStringLiteral("US$ 1,234.50"), QLatin1Char('.'), QLatin1Char(',')), "1,234.50");
    // Text with no digit leaves an empty string.
    EXPECT_EQ(ApenasNumeros(QStringLiteral("abc"), QLatin1Char(','), QLatin1Char('.')), "");
    // With the program's own format, what the price handler converts.
    EXPECT_EQ(T(ExStrToCurr(ApenasNumeros(QStringLiteral("1.234,50")))), "1234.5");
    EXPECT_EQ(T(ExStrToCurr(ApenasNumeros(QStringLiteral("R$ 10,00")))), "10");
    EXPECT_EQ(T(ExStrToCurr(ApenasNumeros(QStringLiteral("71.82")))), "71.82");
    // Here three digits follow the dot, so it is read as thousands grouping and 7.182 becomes
    // 7182, while 71.82 keeps its dot as a decimal point.
    EXPECT_EQ(T(ExStrToCurr(ApenasNumeros(QStringLiteral("7.182")))), "7182");
}

TEST(PedidoRegras, MoneyDiscountOfAnItemAsAPercentageOfItsExactGross)
{
    // 3.333 x 2.5 = 8.3325, not rounded: 0.83 of it is 9.9609...%.
    const TBrutoExato bruto = BrutoExato(C("3.333"), C("2.5"));
    // 0.83 / 8.3325 is 9.9609...%, which gives 9.96 at two decimals and 9.9610, printed 9.961, at
    // four.
    EXPECT_EQ(T(PercentualDoValor(C("0.83"), bruto, 2)), "9.96");
    EXPECT_EQ(T(PercentualDoValor(C("0.83"), bruto, 4)), "9.961");
    EXPECT_EQ(T(PercentualDoValor(C("8.3325"), bruto, 2)), "100");
    EXPECT_EQ(T(PercentualDoValor(C("0"), bruto, 2)), "0");
    // The largest money discount is the 10% cap applied to the unrounded gross, 8.3325, so it
    // keeps all five decimals instead of being cut to cents.
    EXPECT_DOUBLE_EQ(static_cast<double>(DesctoValorMaximo(bruto, C("10"))), 0.83325);
    // A zero quantity or a zero price gives a zero gross whichever side it is on.
    EXPECT_TRUE(BrutoExato(C("0"), C("5")).IsZero());
    EXPECT_TRUE(BrutoExato(C("5"), C("0")).IsZero());
}

namespace {

// Only the total without discount, the kind of discount and its amount are set; PercDesctoDec and
// PercDesctoMax keep their defaults unless a test sets them.
TDesctoCalculo Dialogo(const char *semDescto, TTipoDescto tipo, const char *descto)
{
    TDesctoCalculo c;
    c.SemDescto = C(semDescto);
    c.Tipo = tipo;
    c.Descto = C(descto);
    return c;
}

} // namespace

TEST(DesctoCalculo, APercentageOrAValueGiveTheTotalAndThePercentage)
{
    const struct
    {
        const char *Nome;
        TTipoDescto Tipo;
        const char *Descto, *ComDescto, *Percentual;
    } casos[] = {
        {"12.5 per cent", tdPorcentagem, "12.5", "875", "12.5"},
        {"125 off", tdValor, "125", "875", "12.5"},
        {"a third", tdValor, "333.33", "666.67", "33.33"},
        {"nothing", tdPorcentagem, "0", "1000", "0"},
        {"everything", tdPorcentagem, "100", "0", "100"},
        {"one cent of a per cent", tdPorcentagem, "0.005", "1000", "0"},  // 0.005 -> 0.00
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        const TDesctoCalculo d = Dialogo("1000", c.Tipo, c.Descto);
        // ComDescto can return no value, so the test checks it is present before dereferencing.
        ASSERT_TRUE(d.ComDescto());
        EXPECT_EQ(T(*d.ComDescto()), QString::fromLatin1(c.ComDescto));
        // For a value discount the percentage is derived from the total: 333.33 / 1000 is 33.333%,
        // shown as 33.33.
        EXPECT_EQ(T(d.Percentual()), QString::fromLatin1(c.Percentual));
        EXPECT_FALSE(d.ForaDoTotal());
        EXPECT_EQ(ErrorOf([&] { d.Validar(); }), QString());
    }
    // The total after a percentage is rounded to cents once: 999.99 less 12.5% is 874.99125.
    EXPECT_EQ(T(*Dialogo("999.99", tdPorcentagem, "12.5").ComDescto()), "874.99");
}

TEST(DesctoCalculo, APercentageKeepsItsDecimalsAndAValueTwo)
{
    TDesctoCalculo d = Dialogo("1000", tdPorcentagem, "12.345");
    // With three decimals the percentage 12.345 is kept whole, and 1000 less 12.345% is exactly
    // 876.55.
    d.PercDesctoDec = 3;
    EXPECT_EQ(T(d.DesctoArredondado()), "12.345");
    EXPECT_EQ(T(d.Percentual()), "12.345");
    EXPECT_EQ(T(*d.ComDescto()), "876.55");  // 876.55
    d.PercDesctoDec = 2;
    // Back at two decimals 12.345 rounds half to even to 12.34.
    EXPECT_EQ(T(d.DesctoArredondado()), "12.34");  // half to even
    // A value discount is rounded to two decimals regardless of PercDesctoDec: 12.345 gives 12.34
    // and 12.355 gives 12.36.
    d.Tipo = tdValor;
    d.Descto = C("12.345");
    EXPECT_EQ(T(d.DesctoArredondado()), "12.34");
    d.Descto = C("12.355");
    EXPECT_EQ(T(d.DesctoArredondado()), "12.36");
}

TEST(DesctoCalculo, OkRefusesANegativeDiscountAndOneOutsideItsRange)
{
    TDesctoCalculo d = Dialogo("1000", tdValor, "101");
    // A 10% cap on a total of 1000 allows a value discount of at most 100, so 101 is refused and
    // 100 passes.
    d.PercDesctoMax = C("10");
    EXPECT_EQ(ErrorOf([&] { d.Validar(); }),
              "101,00 não é um valor válido para o campo 'Desconto'. O intervalo permitido é de 0,00 até 100,00.");
    d.Descto = C("100");
    EXPECT_EQ(ErrorOf([&] { d.Validar(); }), QString());
    d.Tipo = tdPorcentagem;
    d.Descto = C("15");
    // For a percentage discount the same cap is checked directly, and the message shows both
    // numbers with a percent sign.
    EXPECT_EQ(ErrorOf([&] { d.Validar(); }),
              "15,00% não é um valor válido para o campo 'Desconto'. O intervalo permitido é de 0,00% até 10,00%.");
    // A negative amount is refused with its own message before any range is shown.
    d.Descto = C("-1");
    EXPECT_EQ(ErrorOf([&] { d.Validar(); }), "Valor inválido no campo 'Desconto'.");
}

TEST(DesctoCalculo, AValueBeyondTheTotalTurnsRedAndANullTotalGivesNoPercentage)
{
    const TDesctoCalculo maior = Dialogo("100", tdValor, "150");
    // A value discount larger than the total is not clamped: the total goes negative and
    // ForaDoTotal reports it.
    EXPECT_EQ(T(*maior.ComDescto()), "-50");
    EXPECT_TRUE(maior.ForaDoTotal());
    EXPECT_TRUE(Dialogo("100", tdPorcentagem, "-5").ForaDoTotal());  // 105 is above the total

    const TDesctoCalculo semTotal = Dialogo("0", tdValor, "10");
    // With a zero total no percentage is derived from a value discount, so it reads 0 instead of
    // dividing by zero.
    EXPECT_EQ(T(semTotal.Percentual()), "0");
    EXPECT_EQ(T(*semTotal.ComDescto()), "-10");
    // A percentage discount is returned as typed even when the total is zero.
    EXPECT_EQ(T(Dialogo("0", tdPorcentagem, "10").Percentual()), "10");
}
