/*
 * Computes item totals and discount figures in exact integers. Currency values are read in their
 * raw units, widened to __int128, rounded half to even by DivideHalfEven, and turned back into
 * Currency only by Dinheiro, which raises outside the 64-bit range. Pot10 gives the scale factors,
 * and Arredondado brings a value to a given number of decimals. BrutoExato keeps price times
 * quantity unrounded, in 10^-8 units, for the percentage and maximum-discount functions.
 */
#include "uPedidoRegras.h"

#include "ExException.h"
#include "ExRegional.h"

#include <limits>

namespace {

// Gives 1 for n of 0 or below.
__int128 Pot10(int n)
{
    __int128 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

// The value in 10^-decimais units, rounded half to even (decimais 0..4).
__int128 Arredondado(Currency valor, int decimais)
{
    // For example, with four stored decimals and decimais 2, 1.2350 is 12350 / 100 = 123.5, which
    // rounds to 124. By contrast, 1.2250 gives 122.5, which rounds to 122.
    return DivideHalfEven(valor.Raw(), Pot10(Currency::Decimals - decimais));
}

} // namespace

Currency Dinheiro(__int128 unidades, int decimais)
{
    if (unidades > std::numeric_limits<qint64>::max() || unidades < std::numeric_limits<qint64>::min())
        throw Exception(QStringLiteral("Valor fora do intervalo permitido."));
    return Currency::FromScaled(static_cast<qint64>(unidades), decimais);
}

TTotalItem CalcularTotalItem(Currency qtd, Currency precoVenda, Currency percDescto)
{
    const __int128 q = Arredondado(qtd, 3);         // thousandths
    const __int128 p = Arredondado(precoVenda, 2);  // cents
    const __int128 d = Arredondado(percDescto, 2);  // hundredths of a per cent
    // For example, price 10.00 (1000 cents) times quantity 2.500 (2500 thousandths) is 2500000,
    // and / 1000 gives 2500 cents. A discount of 10.00% (1000) then gives 2500 x 1000 / 10000 =
    // 250 cents.
    const __int128 bruto = DivideHalfEven(p * q, 1000);         // cents
    const __int128 descto = DivideHalfEven(bruto * d, 10000);  // cents
    TTotalItem t;
    t.Bruto = Dinheiro(bruto, 2);
    t.Descto = Dinheiro(descto, 2);
    // The total is taken from the two rounded parts, so Bruto - Descto equals Total exactly.
    t.Total = Dinheiro(bruto - descto, 2);
    return t;
}

QString ApenasNumeros(const QString &texto, QChar separadorDecimal, QChar separadorMilhar)
{
    QString r;
    r.reserve(texto.size());
    for (const QChar c : texto)
        if ((c >= QLatin1Char('0') && c <= QLatin1Char('9')) || c == QLatin1Char('+') || c == QLatin1Char('-') ||
            c == separadorDecimal || c == separadorMilhar)
            r += c;
    return r;
}

QString ApenasNumeros(const QString &texto)
{
    return ApenasNumeros(texto, RegionalFormat().DecimalSeparator, RegionalFormat().ThousandSeparator);
}

bool PrecoPermitido(Currency digitado, Currency tabela, int decimais, bool altPrecoMenor, bool altPrecoMaior)
{
    // The comparison comes after rounding. For example, 9.995 typed with 2 decimals becomes 10.00,
    // so against a table price of 10.00 it is allowed.
    const Currency n = Dinheiro(Arredondado(digitado, decimais), decimais);
    if (n < tabela)
        return altPrecoMenor;
    if (n > tabela)
        return altPrecoMaior;
    return true;
}

long double TBrutoExato::Valor() const
{
    // The divisor is 10^8 because Unidades counts 10^-8.
    return static_cast<long double>(Unidades) / 100000000.0L;
}

TBrutoExato BrutoExato(Currency precoVenda, Currency qtd)
{
    TBrutoExato b;
    b.Unidades = static_cast<__int128>(precoVenda.Raw()) * qtd.Raw();
    return b;
}

Currency PercentualDoValor(Currency valor, const TBrutoExato &bruto, int decimais)
{
    // valor / bruto x 100 in 10^-decimais units: valor in 10^-4, bruto in 10^-8.
    return Dinheiro(DivideHalfEven(static_cast<__int128>(valor.Raw()) * 1000000 * Pot10(decimais), bruto.Unidades),
                    decimais);
}

long double DesctoValorMaximo(const TBrutoExato &bruto, Currency percDesctoMax)
{
    // This is computed in floating point and left unrounded.
    return bruto.Valor() * percDesctoMax.ToLongDouble() / 100;
}
