#pragma once

#include "ExCurrency.h"

#include <QChar>
#include <QString>

// The pricing and discount rules of an order, apart from any window or database.

// A count of 10^-decimais units as money; beyond the type's range raises.
Currency Dinheiro(__int128 unidades, int decimais);

// The total of one item: the quantity taken to 3 decimals, the price and the
// discount percentage to 2; the gross amount (price x quantity) and the discount
// value (gross x percentage / 100) are each rounded once, half to even, from their
// exact value to 2 decimals. The database keeps its item totals by the same rule.
struct TTotalItem
{
    Currency Bruto;   // PedidoItem.SemDescto
    Currency Descto;  // the discount value
    Currency Total;   // PedidoItem.TotalVenda
};
// Empty values count as 0. A gross amount beyond the money type raises.
TTotalItem CalcularTotalItem(Currency qtd, Currency precoVenda, Currency percDescto);

// What Texto holds of a number, in order: its digits, signs and both separators
// ("R$ 1.234,50" gives "1.234,50"), read afterwards as a typed number, so that a dot
// that groups no thousands ("71.82") stays the decimal point it was typed as.
QString ApenasNumeros(const QString &texto, QChar separadorDecimal, QChar separadorMilhar);
// With the program's regional separators.
QString ApenasNumeros(const QString &texto);

// Whether a typed sale price may replace the table price: the typed price is taken
// to Decimais first, then a lower one needs AltPrecoMenor and a higher one
// AltPrecoMaior; the table price itself is always allowed.
bool PrecoPermitido(Currency digitado, Currency tabela, int decimais, bool altPrecoMenor, bool altPrecoMaior);

// The exact gross amount price x quantity, unrounded, as the money discount sees it.
struct TBrutoExato
{
    __int128 Unidades = 0;  // in 10^-8
    bool IsZero() const { return Unidades == 0; }
    long double Valor() const;
};
TBrutoExato BrutoExato(Currency precoVenda, Currency qtd);
// The percentage of Bruto that Valor is, rounded to Decimais (half to even). Bruto
// must not be zero.
Currency PercentualDoValor(Currency valor, const TBrutoExato &bruto, int decimais);
// The largest money discount: Bruto x PercDesctoMax / 100.
long double DesctoValorMaximo(const TBrutoExato &bruto, Currency percDesctoMax);
