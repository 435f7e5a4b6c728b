/*
 * Turns field values into display text and text back into values. TExDisplayFormat reads a format
 * once. A number mask becomes a NumberMask (grouping, minimum digits, decimals, suffix). A date
 * mask becomes a Qt mask and, when every part can be written directly, a list of DateParts filled
 * into a stack buffer instead of calling Qt. Masked numbers always show '.' grouping and ','
 * decimals. ParseFieldText reads stored-form text per type and raises on bad input. ParseTypedText
 * first turns a number as a person types it into plain form.
 */
#include "DbFieldText.h"

#include "ExException.h"
#include "ExTypedNumber.h"

#include <QRegularExpression>
#include <QVarLengthArray>
#include <algorithm>
#include <cmath>
#include <iterator>

namespace {

using NumberMask = TExDisplayFormat::NumberMask;
using DatePart = TExDisplayFormat::DatePart;

NumberMask ParseNumberMask(const QString &format)
{
    NumberMask mask;
    // Only the text before the first '.' decides grouping and minimum integer digits. E.g.
    // "#,##0.00" has integer part "#,##0": Thousands true, MinInteger 1. After the dot, "00" gives
    // MinDecimals 2 and Decimals 2.
    const qsizetype dot = format.indexOf(QLatin1Char('.'));
    const QString integerPart = dot < 0 ? format : format.left(dot);
    mask.Thousands = integerPart.contains(QLatin1Char(','));
    mask.MinInteger = static_cast<int>(integerPart.count(QLatin1Char('0')));
    // What follows the last digit, as text shown after the number.
    qsizetype end = format.size();
    // Scans back past every character that is not one of "#0,.", e.g. "0.00 kg" leaves Suffix "
    // kg".
    while (end > 0 && !QStringView(u"#0,.").contains(format[end - 1]))
        --end;
    mask.Suffix = format.mid(end);
    if (dot >= 0) {
        for (qsizetype i = dot + 1; i < format.size(); ++i) {
            // Counting stops at the first character that is neither '0' nor '#', e.g. ".0#" gives
            // MinDecimals 1 and Decimals 2.
            if (format[i] == QLatin1Char('0'))
                ++mask.MinDecimals, ++mask.Decimals;
            else if (format[i] == QLatin1Char('#'))
                ++mask.Decimals;
            else
                break;
        }
    }
    return mask;
}

// Writes the digits of n backwards, ending before `end`; returns where they begin.
char16_t *WriteDigits(unsigned long long n, char16_t *end)
{
    // The do-while writes at least one digit, so 0 gives "0". The caller's buffer must hold up to
    // 20 digits.
    do {
        *--end = static_cast<char16_t>(u'0' + n % 10);
        n /= 10;
    } while (n != 0);
    return end;
}

unsigned long long Magnitude(qint64 n)
{
    // The negation is done in unsigned arithmetic, so the smallest qint64 yields its magnitude
    // without signed overflow.
    return n < 0 ? 0ULL - static_cast<unsigned long long>(n) : static_cast<unsigned long long>(n);
}

unsigned long long Pow10(int n)
{
    unsigned long long p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

QString IntegerText(qint64 n)
{
    // 24 code units hold the 19 digits of any qint64 plus a sign.
    char16_t buffer[24];
    char16_t *const end = std::end(buffer);
    char16_t *begin = WriteDigits(Magnitude(n), end);
    if (n < 0)
        *--begin = u'-';
    return QStringView(begin, end - begin).toString();
}

bool HasNonZeroDigit(QStringView digits)
{
    return std::any_of(digits.begin(), digits.end(), [](QChar c) { return c >= u'1' && c <= u'9'; });
}

// integer: the whole digits; fraction: exactly mask.Decimals digits.
QString ApplyNumberMask(bool negative, QStringView integer, QStringView fraction, const NumberMask &mask)
{
    // Trailing zeros beyond MinDecimals are dropped, e.g. fraction "500" with MinDecimals 1
    // becomes "5".
    while (fraction.size() > mask.MinDecimals && fraction.endsWith(u'0'))
        fraction.chop(1);
    // A lone "0" integer is dropped when the mask asks for no integer digits and a fraction
    // remains, so "#.##" shows 0.5 as ",5".
    if (integer.size() == 1 && integer[0] == u'0' && mask.MinInteger == 0 && !fraction.isEmpty())
        integer = QStringView();
    const qsizetype pad = std::max<qsizetype>(0, mask.MinInteger - integer.size());
    const qsizetype digits = pad + integer.size();
    QString text;
    text.reserve(2 + digits + digits / 3 + fraction.size() + mask.Suffix.size());
    // A value that rounds to zero shows no sign.
    if (negative && (HasNonZeroDigit(integer) || HasNonZeroDigit(fraction)))
        text += u'-';
    for (qsizetype i = 0; i < digits; ++i) {
        // A '.' goes before each group of three counted from the right. With 7 digits it falls
        // before i=1 and i=4, giving "1.234.567".
        if (mask.Thousands && i > 0 && (digits - i) % 3 == 0)
            text += u'.';
        text += i < pad ? QChar(u'0') : integer[i - pad];
    }
    if (!fraction.isEmpty()) {
        text += u',';
        text += fraction;
    }
    text += mask.Suffix;
    return text;
}

// The amount rounded half away from zero, as the display of money has always rounded.
QString CurrencyMaskText(Currency value, const NumberMask &mask)
{
    const bool negative = value.Raw() < 0;
    // The mask's extra decimals beyond Currency::Decimals are padded, not computed. When kept is
    // two less than Currency::Decimals, divisor is 100, and a raw remainder of 50 or more rounds
    // the magnitude up. Rounding the magnitude and re-adding the sign makes it half away from
    // zero.
    const int kept = std::min(mask.Decimals, Currency::Decimals);
    const unsigned long long divisor = Pow10(Currency::Decimals - kept);
    const unsigned long long magnitude = (Magnitude(value.Raw()) + divisor / 2) / divisor;
    const unsigned long long scale = Pow10(kept);
    char16_t whole[24];
    const char16_t *wholeBegin = WriteDigits(magnitude / scale, std::end(whole));
    // The fraction starts as mask.Decimals zeros, and only its first kept places are filled, from
    // the right of kept.
    QString fraction(mask.Decimals, QLatin1Char('0'));
    unsigned long long decimals = magnitude % scale;
    for (int i = kept - 1; i >= 0; --i, decimals /= 10)
        fraction[i] = QChar(static_cast<char16_t>(u'0' + decimals % 10));
    return ApplyNumberMask(negative, QStringView(wholeBegin, std::end(whole) - wholeBegin), fraction, mask);
}

QString IntegerMaskText(qint64 n, const NumberMask &mask)
{
    char16_t whole[24];
    const char16_t *begin = WriteDigits(Magnitude(n), std::end(whole));
    // An integer gets an all-zero fraction, which ApplyNumberMask trims down to MinDecimals.
    return ApplyNumberMask(n < 0, QStringView(begin, std::end(whole) - begin), QString(mask.Decimals, QLatin1Char('0')),
                           mask);
}

QString FloatMaskText(double d, const NumberMask &mask)
{
    // QString::number rounds to mask.Decimals places, and the sign is left to ApplyNumberMask. So
    // -0.001 with two decimals shows "0,00", not "-0,00".
    const QString digits = QString::number(std::abs(d), 'f', mask.Decimals);
    const qsizetype dot = digits.indexOf(QLatin1Char('.'));
    const QStringView all(digits);
    return ApplyNumberMask(d < 0, dot < 0 ? all : all.left(dot), dot < 0 ? QStringView() : all.mid(dot + 1), mask);
}

QString QtDateMask(const QString &format)
{
    QString out;
    for (QChar c : format) {
        // Letters map case-insensitively to Qt's: m (month) to M, n (minute) to m, h to 24-hour H.
        // Anything else is copied, e.g. "dd/mm/yyyy hh:nn" becomes "dd/MM/yyyy HH:mm".
        switch (c.toLower().unicode()) {
        case 'm': out += QLatin1Char('M'); break;
        case 'n': out += QLatin1Char('m'); break;
        case 'y': out += QLatin1Char('y'); break;
        case 'd': out += QLatin1Char('d'); break;
        case 'h': out += QLatin1Char('H'); break;
        case 's': out += QLatin1Char('s'); break;
        default: out += c;
        }
    }
    return out;
}

// A Qt date/time mask read into parts; false when it holds anything the parts would
// not show exactly as Qt does (names of days and months, AM/PM, time zones, quotes,
// other runs of letters): Qt formats those masks.
bool ReadDateParts(const QString &mask, QList<DatePart> &parts, bool &hasDate, bool &hasTime)
{
    for (qsizetype i = 0; i < mask.size();) {
        const QChar c = mask[i];
        qsizetype n = 1;
        // n counts the run of identical characters starting at i.
        while (i + n < mask.size() && mask[i + n] == c)
            ++n;
        if (c.isLetter()) {
            // A non-ASCII letter gets kind '\0', which no case accepts, so the mask is refused.
            const char kind = c.unicode() < 128 ? static_cast<char>(c.unicode()) : '\0';
            bool shown = false;
            switch (kind) {
            case 'd':
            case 'M':
            case 'H':
            case 'm':
            // Runs of one or two letters are accepted for d, M, H, m and s. So "MMM", a month
            // name, makes the whole mask fall back to Qt.
            case 's': shown = n <= 2; break;
            case 'y': shown = n == 2 || n == 4; break;
            case 'z': shown = n == 3; break;
            default: break;
            }
            if (!shown)
                return false;
            parts.append(DatePart{kind, static_cast<int>(n), QString()});
            (kind == 'd' || kind == 'M' || kind == 'y' ? hasDate : hasTime) = true;
        } else if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            return false;
        } else {
            // Consecutive literal runs merge into one part of kind '\0'.
            if (parts.isEmpty() || parts.last().Kind != '\0')
                parts.append(DatePart());
            parts.last().Literal += QStringView(mask).mid(i, n);
        }
        i += n;
    }
    return true;
}

using TextBuffer = QVarLengthArray<char16_t, 48>;

void AppendNumber(TextBuffer &out, int value, int width)
{
    char16_t buffer[12];
    const char16_t *begin = WriteDigits(static_cast<unsigned long long>(value), std::end(buffer));
    // Zeros pad up to width, e.g. milliseconds 5 with width 3 give "005". A value with more digits
    // than width is written in full.
    for (qsizetype digits = std::end(buffer) - begin; digits < width; ++digits)
        out.append(u'0');
    out.append(begin, std::end(buffer) - begin);
}

// The date is valid with a year of four digits, the time valid (for the parts that use
// them). Written into a buffer on the stack: one string is made at the end.
QString DatePartsText(const QList<DatePart> &parts, QDate date, QTime time)
{
    int year = 0, month = 0, day = 0;
    date.getDate(&year, &month, &day);
    TextBuffer out;
    for (const DatePart &p : parts) {
        switch (p.Kind) {
        case 'd': AppendNumber(out, day, p.Letters); break;
        case 'M': AppendNumber(out, month, p.Letters); break;
        // A two-letter year is year % 100, padded to two digits.
        case 'y': AppendNumber(out, p.Letters == 2 ? year % 100 : year, p.Letters); break;
        case 'H': AppendNumber(out, time.hour(), p.Letters); break;
        case 'm': AppendNumber(out, time.minute(), p.Letters); break;
        case 's': AppendNumber(out, time.second(), p.Letters); break;
        case 'z': AppendNumber(out, time.msec(), p.Letters); break;
        default: out.append(QStringView(p.Literal).utf16(), p.Literal.size());
        }
    }
    return QStringView(out.constData(), out.size()).toString();
}

bool FourDigitYear(QDate date)
{
    // The direct path is used only for years 1 to 9999; other years and invalid dates are left to
    // Qt's toString.
    return date.isValid() && date.year() >= 1 && date.year() <= 9999;
}

} // namespace

TExDisplayFormat::TExDisplayFormat(TExFieldType type, const QString &format) : m_type(type), m_format(format)
{
    switch (type) {
    case TExFieldType::ftBCD:
    case TExFieldType::ftFloat:
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint: m_number = ParseNumberMask(format); break;
    // An empty format gets the default day/month/year and 24-hour masks.
    case TExFieldType::ftDate: m_qtMask = format.isEmpty() ? QStringLiteral("dd/MM/yyyy") : QtDateMask(format); break;
    case TExFieldType::ftTime: m_qtMask = format.isEmpty() ? QStringLiteral("HH:mm:ss") : QtDateMask(format); break;
    case TExFieldType::ftDateTime:
        m_qtMask = format.isEmpty() ? QStringLiteral("dd/MM/yyyy HH:mm:ss") : QtDateMask(format);
        break;
    default: break;
    }
    // If any part cannot be written directly, the parts are cleared, and every value of this
    // format uses the Qt mask.
    if (!m_qtMask.isEmpty() && !ReadDateParts(m_qtMask, m_dateParts, m_hasDate, m_hasTime))
        m_dateParts.clear();
}

QString TExDisplayFormat::Text(const TExValue &value) const
{
    if (value.IsNull())
        return QString();
    switch (m_type) {
    case TExFieldType::ftBCD:
    case TExFieldType::ftFloat:
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint: return NumberText(value);
    case TExFieldType::ftDate:
    case TExFieldType::ftTime:
    case TExFieldType::ftDateTime: return DateTimeText(value);
    // Other types show their text as stored.
    default: return value.Holds<QString>() ? value.Get<QString>() : value.AsString();
    }
}

QString TExDisplayFormat::NumberText(const TExValue &value) const
{
    switch (m_type) {
    case TExFieldType::ftBCD: {
        const Currency c = value.AsCurrency();
        // With no format: BCD uses Currency::ToString with ','; a float uses 15 significant digits
        // with '.' turned into ','; an integer shows its plain digits.
        return m_format.isEmpty() ? c.ToString(QLatin1Char(',')) : CurrencyMaskText(c, m_number);
    }
    case TExFieldType::ftFloat: {
        const double d = value.AsFloat();
        if (m_format.isEmpty())
            return QString::number(d, 'g', 15).replace(QLatin1Char('.'), QLatin1Char(','));
        return FloatMaskText(d, m_number);
    }
    default: {
        const qint64 n = value.AsLargeInt();
        return m_format.isEmpty() ? IntegerText(n) : IntegerMaskText(n, m_number);
    }
    }
}

QString TExDisplayFormat::DateTimeText(const TExValue &value) const
{
    const bool parts = !m_dateParts.isEmpty();
    switch (m_type) {
    case TExFieldType::ftDate: {
        const QDate date = value.Holds<QDate>() ? value.Get<QDate>() : value.AsDateTime().date();
        // The direct path is taken only when the mask has no time parts, since no time is
        // supplied.
        if (parts && !m_hasTime && FourDigitYear(date))
            return DatePartsText(m_dateParts, date, QTime());
        return date.toString(m_qtMask);
    }
    case TExFieldType::ftTime: {
        const QTime time = value.Holds<QTime>() ? value.Get<QTime>() : value.AsDateTime().time();
        if (parts && !m_hasDate && time.isValid())
            return DatePartsText(m_dateParts, QDate(2000, 1, 1), time);
        return time.toString(m_qtMask);
    }
    default: {
        QDateTime converted;
        const QDateTime &stamp = value.Holds<QDateTime>() ? value.Get<QDateTime>() : (converted = value.AsDateTime());
        if (!stamp.isValid())
            return stamp.toString(m_qtMask);
        const QDate date = stamp.date();
        const QTime time = stamp.time();
        // With no format, a time of exactly midnight shows the date alone, through one shared
        // date-only format.
        if (m_format.isEmpty() && time == QTime(0, 0)) {
            static const TExDisplayFormat dateOnly(TExFieldType::ftDate);
            return dateOnly.Text(date);
        }
        if (parts && FourDigitYear(date))
            return DatePartsText(m_dateParts, date, time);
        return stamp.toString(m_qtMask);
    }
    }
}

QString FieldValueText(const TExValue &value, TExFieldType type, const QString &format)
{
    // Builds and reads a format on every call; TField keeps its own to avoid this per value.
    return TExDisplayFormat(type, format).Text(value);
}

namespace {

[[noreturn]] void RaiseInvalid(const QString &text)
{
    throw Exception(QStringLiteral("'%1' não é um valor válido.").arg(text));
}

// "1.234,56", "1234.5", "-0,5": "," is the decimal separator when present.
QString NormaliseNumber(const QString &text)
{
    QString t = text;
    // When a ',' is present, each '.' is treated as grouping and removed, and ',' becomes '.'. So
    // "1.234,56" becomes "1234.56", while "1234.5" is left as it is.
    if (t.contains(QLatin1Char(','))) {
        t.remove(QLatin1Char('.'));
        t.replace(QLatin1Char(','), QLatin1Char('.'));
    }
    return t;
}

Currency ParseCurrency(const QString &text)
{
    const QString t = NormaliseNumber(text);
    static const QRegularExpression re(QStringLiteral("^([+-]?)(\\d*)(?:\\.(\\d*))?$"));
    const auto m = re.match(t);
    // At least one digit is required on either side of the point, so "-" or "." alone is refused.
    if (!m.hasMatch() || (m.captured(2).isEmpty() && m.captured(3).isEmpty()))
        RaiseInvalid(text);
    QString fraction = m.captured(3);
    // Only zeros beyond Currency::Decimals are trimmed; longer fractions with significant digits
    // are passed on to FromScaled with their own scale.
    while (fraction.size() > Currency::Decimals && fraction.endsWith(QLatin1Char('0')))
        fraction.chop(1);
    if (fraction.size() > 18)
        fraction.truncate(18);
    const QString digits = m.captured(2) + fraction;
    bool ok = false;
    // Whole and fraction digits are joined into one scaled integer, e.g. "12.5" gives 125 with
    // scale 1. Too many digits for qint64 make toLongLong fail and raise.
    qint64 scaled = digits.isEmpty() ? 0 : digits.toLongLong(&ok);
    if (!digits.isEmpty() && !ok)
        RaiseInvalid(text);
    if (m.captured(1) == QLatin1String("-"))
        scaled = -scaled;
    return Currency::FromScaled(scaled, static_cast<int>(fraction.size()));
}

} // namespace

TExValue ParseFieldText(const QString &text, TExFieldType type)
{
    const QString t = text.trimmed();
    switch (type) {
    case TExFieldType::ftString:
    case TExFieldType::ftFixedChar:
    // Text types keep the untrimmed text; only a truly empty text becomes NULL, not one of blanks.
    case TExFieldType::ftMemo: return text.isEmpty() ? TExValue() : TExValue(text);
    default: break;
    }
    // For every other type, a blank text is NULL.
    if (t.isEmpty())
        return TExValue();
    bool ok = false;
    switch (type) {
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint: {
        // No check against smallint or integer sizes is made here.
        const qint64 n = t.toLongLong(&ok);
        if (!ok)
            RaiseInvalid(text);
        return n;
    }
    case TExFieldType::ftBCD: return ParseCurrency(t);
    case TExFieldType::ftFloat: {
        const double d = NormaliseNumber(t).toDouble(&ok);
        if (!ok)
            RaiseInvalid(text);
        return d;
    }
    case TExFieldType::ftDate: {
        // Day and month may have one or two digits; the year must have four.
        const QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
        if (!d.isValid())
            RaiseInvalid(text);
        return d;
    }
    case TExFieldType::ftTime: {
        // Seconds are optional: "H:m" is tried when "H:m:s" fails.
        QTime tm = QTime::fromString(t, QStringLiteral("H:m:s"));
        if (!tm.isValid())
            tm = QTime::fromString(t, QStringLiteral("H:m"));
        if (!tm.isValid())
            RaiseInvalid(text);
        return tm;
    }
    case TExFieldType::ftDateTime: {
        // Tried with seconds, then without, then as a date alone at the start of that day.
        QDateTime dt = QDateTime::fromString(t, QStringLiteral("d/M/yyyy H:m:s"));
        if (!dt.isValid())
            dt = QDateTime::fromString(t, QStringLiteral("d/M/yyyy H:m"));
        if (!dt.isValid()) {
            const QDate d = QDate::fromString(t, QStringLiteral("d/M/yyyy"));
            if (d.isValid())
                dt = d.startOfDay();
        }
        if (!dt.isValid())
            RaiseInvalid(text);
        return dt;
    }
    case TExFieldType::ftBoolean: {
        const QString u = t.toUpper();
        // Upper-casing makes "true", "s" and "n" match as well.
        if (u == QLatin1String("TRUE") || u == QLatin1String("S") || u == QLatin1String("1"))
            return true;
        if (u == QLatin1String("FALSE") || u == QLatin1String("N") || u == QLatin1String("0"))
            return false;
        RaiseInvalid(text);
    }
    case TExFieldType::ftBytes:
    case TExFieldType::ftVarBytes:
    // Byte types take the UTF-8 of the untrimmed text.
    case TExFieldType::ftBlob: return text.toUtf8();
    default: return text;
    }
}

TExValue ParseTypedText(const QString &text, TExFieldType type)
{
    switch (type) {
    case TExFieldType::ftSmallint:
    case TExFieldType::ftInteger:
    case TExFieldType::ftLargeint:
    case TExFieldType::ftBCD:
    case TExFieldType::ftFloat: {
        if (text.trimmed().isEmpty())
            return TExValue();
        const std::optional<QString> plain = ExTypedNumberText(text);
        // Whole-number types refuse any decimal point left in the plain text; an empty result from
        // ExTypedNumberText is refused for all of them.
        const bool whole = type != TExFieldType::ftBCD && type != TExFieldType::ftFloat;
        if (!plain || (whole && plain->contains(QLatin1Char('.'))))
            RaiseInvalid(text);
        return ParseFieldText(*plain, type);
    }
    default: return ParseFieldText(text, type);
    }
}

QString TrimBlanks(const QString &text)
{
    qsizetype begin = 0;
    qsizetype end = text.size();
    // Every code unit up to 32 counts as blank, spaces and control characters alike, while other
    // Unicode spaces are kept.
    while (begin < end && text[begin].unicode() <= 32)
        ++begin;
    while (end > begin && text[end - 1].unicode() <= 32)
        --end;
    return text.mid(begin, end - begin);
}
