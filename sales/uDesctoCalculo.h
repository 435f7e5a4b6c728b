#pragma once

#include "ExCurrency.h"

#include <QString>
#include <optional>

// Kinds of the order discount, in the order of the dialog's choices.
enum TTipoDescto { tdPorcentagem = 0, tdValor = 1 };

// The numbers of the order discount dialog: the order's total before discount (S),
// the discount typed (D) as a percentage or as a money value, and the total after it.
// It reads no data set and writes nothing.
struct TDesctoCalculo
{
    Currency SemDescto;
    TTipoDescto Tipo = tdPorcentagem;
    Currency Descto;
    int PercDesctoDec = 2;
    Currency PercDesctoMax = Currency::FromInt(100);
    QString FormatoPercentual = QStringLiteral("#,##0.00%");
    QString Rotulo = QStringLiteral("Desconto");

    // D as its kind keeps it: a percentage to PercDesctoDec decimals, a value to 2.
    Currency DesctoArredondado() const;
    // S after the discount: S x (1 - P / 100) to 2 decimals, or S - V; nothing when
    // it cannot be computed.
    std::optional<Currency> ComDescto() const;
    // The total after the discount is below zero or above S (the edit turns red).
    bool ForaDoTotal() const;
    // The checks of OK, in order: a negative discount, then the range of its kind.
    void Validar() const;
    // The percentage applied to every item, to PercDesctoDec decimals; 0 when it
    // cannot be computed (a value on an order without total).
    Currency Percentual() const;
};
