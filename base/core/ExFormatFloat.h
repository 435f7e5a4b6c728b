#pragma once

#include "ExCurrency.h"

#include <QString>

// Number texts in the mask syntax of the program's formats: "0" a required digit,
// "#" an optional one, "," thousands grouping, "." the decimal point, text in quotes
// and every other character literal ("%" included), up to three sections
// "positive;negative;zero". The shown digits are rounded half away from zero on the
// value's 18 significant digits, so 2.675 shows as 2,68 at two decimals. Separators
// are the regional format's.
QString FormatFloat(const QString &mask, long double value);
// The same on the exact decimal value of a fixed-point amount.
QString FormatFloat(const QString &mask, Currency value);

// The general float text with up to 15 significant digits ("12.5", "1E20",
// "1.5E-7"), with the given decimal separator and no thousands separator.
QString FloatToStrGeneral(double value, QChar decimalSeparator = QLatin1Char('.'));

// Reads a float written with "." as the decimal separator ("12.5", "-3", "1E20"),
// blanks around allowed; nothing else (no "12,5", no "inf").
bool TryStrToFloatDot(const QString &text, double &value);
