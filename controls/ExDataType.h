#pragma once

#include "DbTypes.h"
#include "ExCurrency.h"

#include <QDateTime>
#include <QString>
#include <optional>

// What kind of value a single-line edit holds: it decides the keys the user may type,
// the normal form of the text once the user leaves the field and the text shown
// while the field does not have the focus.
enum TExDataType : quint8 {
    dtCurrency,
    dtDate,
    dtDateTime,
    dtFloat,
    dtInteger,
    dtString,
    dtTime,
    dtShortTime,
    dtTimeZone,
};

// Whether a typed character (32 or above) is allowed; separators are the regional ones.
bool ExDataTypeAcceptsChar(TExDataType type, QChar c);
// The alignment an edit takes when the type is assigned (numbers to the right).
TAlignment ExDataTypeAlignment(TExDataType type);
// The text that Space puts into a date or time edit, nothing for the other types.
std::optional<QString> ExDataTypeSpaceText(TExDataType type, const QDateTime &now);
// The normal form of a non-empty text; raises EConvertError when it does not convert.
QString ExNormalForm(TExDataType type, const QString &text);
// The text shown while unfocused; a text that does not convert is shown as it is.
QString ExDisplayText(TExDataType type, const QString &displayFormat, const QString &text);

// Conversions of edit texts in the regional format (decimal ",", "dd/mm/yyyy"),
// whatever the process locale. The number readers read a number as a person types it
// (ExTypedNumber: "1.500" is 1500, "1.5" is 1,5); the readers raise EConvertError.
Currency ExStrToCurr(const QString &text);  // straight into the fixed-point type
double ExStrToFloat(const QString &text);
int ExStrToInt(const QString &text);
QString ExCurrToStr(Currency value);
QString ExFloatToStr(double value);
QString ExDateToStr(const QDate &value);
QString ExTimeToStr(const QTime &value);
QString ExShortTimeToStr(const QTime &value);
// The time is left out at midnight.
QString ExDateTimeToStr(const QDateTime &value);
