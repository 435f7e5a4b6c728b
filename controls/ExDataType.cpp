/*
 * Turns the text of a single-line edit into typed values and back again, using the regional
 * format, and holds the per-type key and alignment rules. The readers go through ExTypedNumber and
 * raise EConvertError on failure. The writers use the regional decimal separator and time formats.
 * ExNormalForm reads a text and writes it back, so a value always leaves the edit in one spelling.
 * ExDisplayText does the same through a display format when one is given, and returns the raw text
 * whenever a conversion throws.
 */
#include "ExDataType.h"

#include "ExConvertError.h"
#include "ExDateText.h"
#include "ExFormatDateTime.h"
#include "ExFormatFloat.h"
#include "ExRegional.h"
#include "ExTypedNumber.h"

#include <limits>

namespace {

bool IsDigit(QChar c)
{
    return c >= QLatin1Char('0') && c <= QLatin1Char('9');
}

bool IsSign(QChar c)
{
    return c == QLatin1Char('+') || c == QLatin1Char('-');
}

[[noreturn]] void RaiseNotConverted(const QString &fmt, const QString &text)
{
    throw EConvertError(fmt.arg(text));
}

QDateTime AtMidnight(const QDate &date)
{
    return QDateTime(date, QTime(0, 0));
}

} // namespace

// Checked per typed character. The separators are fetched from RegionalFormat on each call, so a
// change of regional settings applies from the next key.
bool ExDataTypeAcceptsChar(TExDataType type, QChar c)
{
    const TExFormatSettings &fs = RegionalFormat();
    switch (type) {
    case dtString: return true;
    // The thousands separator too: a typed number is read grouped or with a decimal
    // point (ExTypedNumber), or refused, never made another by a dropped dot.
    case dtCurrency:
    case dtFloat: return IsDigit(c) || IsSign(c) || c == fs.DecimalSeparator || c == fs.ThousandSeparator;
    case dtInteger: return IsDigit(c) || IsSign(c) || c == fs.ThousandSeparator;
    case dtDate: return IsDigit(c) || c == fs.DateSeparator;
    case dtDateTime: return IsDigit(c) || c == fs.DateSeparator || c == fs.TimeSeparator;
    case dtTime:
    case dtShortTime: return IsDigit(c) || c == fs.TimeSeparator;
    case dtTimeZone: return IsDigit(c) || IsSign(c) || c == fs.TimeSeparator;
    }
    // Reached only for a value outside the enumerators, which then accepts nothing.
    return false;
}

TAlignment ExDataTypeAlignment(TExDataType type)
{
    return type == dtCurrency || type == dtFloat || type == dtInteger ? taRightJustify : taLeftJustify;
}

// Date and time types answer with now in their normal form, dtTime in the long time format and
// dtShortTime as hh:nn. Every other type gets nullopt.
std::optional<QString> ExDataTypeSpaceText(TExDataType type, const QDateTime &now)
{
    switch (type) {
    case dtDate: return ExDateToStr(now.date());
    case dtDateTime: return ExDateTimeToStr(now);
    case dtTime: return ExTimeToStr(now.time());
    case dtShortTime: return ExShortTimeToStr(now.time());
    default: return std::nullopt;
    }
}

Currency ExStrToCurr(const QString &text)
{
    if (const std::optional<Currency> value = ExTypedCurrency(text))
        return *value;
    // RaiseNotConverted never returns, so no value is needed after it.
    RaiseNotConverted(QStringLiteral("\"%1\" não é um valor monetário válido"), text);
}

double ExStrToFloat(const QString &text)
{
    if (const std::optional<double> value = ExTypedFloat(text))
        return *value;
    RaiseNotConverted(QStringLiteral("\"%1\" não é um valor de ponto flutuante válido"), text);
}

int ExStrToInt(const QString &text)
{
    const std::optional<qint64> value = ExTypedInteger(text);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        RaiseNotConverted(QStringLiteral("\"%1\" não é um valor inteiro válido"), text);
    return static_cast<int>(*value);
}

QString ExCurrToStr(Currency value)
{
    return value.ToString(RegionalFormat().DecimalSeparator);
}

QString ExFloatToStr(double value)
{
    return FloatToStrGeneral(value, RegionalFormat().DecimalSeparator);
}

QString ExDateToStr(const QDate &value)
{
    return FormatDateTime(QStringLiteral("ddddd"), AtMidnight(value));
}

QString ExTimeToStr(const QTime &value)
{
    // The time is put on a fixed date only because FormatDateTime takes a full date-time.
    return FormatDateTime(RegionalFormat().LongTimeFormat, QDateTime(QDate(1899, 12, 30), value));
}

QString ExShortTimeToStr(const QTime &value)
{
    return FormatDateTime(QStringLiteral("hh:nn"), QDateTime(QDate(1899, 12, 30), value));
}

QString ExDateTimeToStr(const QDateTime &value)
{
    // Exactly midnight counts as no time, so a date-time typed as a bare date comes back as a bare
    // date.
    if (value.time() == QTime(0, 0))
        return ExDateToStr(value.date());
    return ExDateToStr(value.date()) + QLatin1Char(' ') + ExTimeToStr(value.time());
}

// Reads with the type's reader and writes back with its writer, so any accepted spelling comes out
// in one form: a dtInteger "1.500" becomes "1500". A reader's exception passes to the caller,
// while dtString is returned unchanged.
QString ExNormalForm(TExDataType type, const QString &text)
{
    switch (type) {
    case dtCurrency: return ExCurrToStr(ExStrToCurr(text));
    case dtDate: return ExDateToStr(StrToDateEntry(text));
    case dtDateTime: return ExDateTimeToStr(StrToDateTimeEntry(text));
    case dtFloat: return ExFloatToStr(ExStrToFloat(text));
    case dtInteger: return QString::number(ExStrToInt(text));
    case dtString: return text;
    case dtTime: return ExTimeToStr(StrToTimeEntry(text));
    case dtShortTime: return ExShortTimeToStr(StrToTimeEntry(text));
    case dtTimeZone: return MinutesToTimeZone(TimeZoneToMinutes(text));
    }
    return text;
}

namespace {

// The display-format path of ExDisplayText: it uses the same readers as ExNormalForm, but writes
// through the given pattern. Integers and floats both reach FormatFloat as long double.
QString FormattedText(TExDataType type, const QString &fmt, const QString &text)
{
    const QDateTime timeOnly(QDate(1899, 12, 30), QTime(0, 0));
    switch (type) {
    case dtCurrency: return FormatFloat(fmt, ExStrToCurr(text));
    case dtDate: return FormatDateTime(fmt, AtMidnight(StrToDateEntry(text)));
    case dtDateTime: return FormatDateTime(fmt, StrToDateTimeEntry(text));
    case dtFloat: return FormatFloat(fmt, static_cast<long double>(ExStrToFloat(text)));
    case dtInteger: return FormatFloat(fmt, static_cast<long double>(ExStrToInt(text)));
    case dtString: return text;
    case dtTime:
    case dtShortTime: return FormatDateTime(fmt, QDateTime(timeOnly.date(), StrToTimeEntry(text)));
    case dtTimeZone: return MinutesToTimeZoneFmt(fmt, TimeZoneToMinutes(text));
    }
    return text;
}

} // namespace

QString ExDisplayText(TExDataType type, const QString &displayFormat, const QString &text)
{
    // An empty text shows empty and a string shows as typed, with no format applied.
    if (text.isEmpty() || type == dtString)
        return text;
    try {
        if (!displayFormat.isEmpty())
            return FormattedText(type, displayFormat, text);
        // Unfocused, a value shows in its normal form.
        return ExNormalForm(type, text);
    } catch (const std::exception &) {
        // A text that does not read as its type, or that the pattern rejects, is shown unchanged
        // instead of throwing out of the display.
        return text;
    }
}
