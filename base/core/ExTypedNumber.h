#pragma once

#include "ExCurrency.h"

#include <QString>
#include <QStringView>
#include <optional>

// A number as a person types it, in the regional format: "1.500" and "1.500,25" group
// thousands, "1,5" has the decimal comma. The thousands separator groups only where
// the text can be a number so grouped: a first group of one to three digits that
// does not begin with 0, then groups of three. Where it cannot ("1.5", "71.82",
// "0.500"), a single one is the decimal point of someone who types decimals the other
// way (or of a keypad's decimal key), never dropped to make another number. Any other
// text is no number: two decimal marks, a group not of three beside a decimal comma,
// letters.

// The plain form of a typed number: an optional "-", digits, and "." with the decimals
// ("1.500,25" gives "1500.25", "71.82" gives "71.82", "+5" gives "5"); nothing when the
// text is no number. Blanks around it are ignored.
std::optional<QString> ExTypedNumberText(QStringView text);

// A typed number straight into the fixed-point type (more than four decimals round
// half to even); nothing when it is no number or out of the type's range.
std::optional<Currency> ExTypedCurrency(QStringView text);
// A typed whole number; nothing when it is no number, has decimals or is out of range.
std::optional<qint64> ExTypedInteger(QStringView text);
// A typed real number; nothing when it is no number.
std::optional<double> ExTypedFloat(QStringView text);
