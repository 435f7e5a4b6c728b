/*
 * Formats numbers under the program's masks and converts floats to and from plain text with a dot.
 * A value first becomes a TDecimal, a string of digits and the place of the decimal point. A long
 * double gets it from printf's scientific text and a Currency from its raw integer, so rounding
 * works on decimal digits, never on binary fractions. Each mask is parsed into up to three
 * TMaskSection records and cached per thread, by text in ParsedMaskByText and by string data in
 * ParsedMask. FormatDecimal picks the section by sign and zero, then lays out the sign, prefix,
 * grouped integer digits, decimals and suffix.
 */
#include "ExFormatFloat.h"

#include "ExRegional.h"

#include <QHash>
#include <array>
#include <QLocale>
#include <QRegularExpression>
#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace {

// A decimal value: 0.Digits x 10^Point, digits without leading zeros.
struct TDecimal
{
    bool Negative = false;
    // ASCII digits with trailing zeros chopped off; an empty Digits is how a zero value is told
    // apart.
    QByteArray Digits;
    // Can be zero or negative: 0.05 is Digits "5" with Point -1.
    int Point = 0;
};

// Mantissa digits and exponent of a printf "%e" text, whatever decimal point the C
// locale of the process puts in between.
TDecimal DecimalFromScientific(const char *text)
{
    TDecimal d;
    const char *p = text;
    if (*p == '-') {
        d.Negative = true;
        ++p;
    }
    // Only the digits are kept, so whatever character stands for the decimal point is skipped.
    for (; *p && *p != 'e' && *p != 'E'; ++p) {
        if (*p >= '0' && *p <= '9')
            d.Digits.append(*p);
    }
    const int exponent = *p ? std::atoi(p + 1) : 0;
    // %e puts one digit before the point, so Point is the exponent plus one: "1.25e+02" gives
    // Digits "125" and Point 3.
    d.Point = exponent + 1;
    while (d.Digits.endsWith('0'))
        d.Digits.chop(1);
    // A zero value ends with no digits. A negative zero keeps Negative set, and FormatDecimal
    // drops the sign once Digits is empty.
    if (d.Digits.isEmpty() || d.Digits == "0")
        d.Digits.clear();
    return d;
}

TDecimal DecimalOf(long double value)
{
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.17Le", value);
    return DecimalFromScientific(buffer);
}

TDecimal DecimalOf(Currency value)
{
    TDecimal d;
    const qint64 raw = value.Raw();
    d.Negative = raw < 0;
    // Negating in unsigned arithmetic gives the magnitude even of the most negative qint64, whose
    // signed negation would overflow.
    const unsigned long long magnitude = d.Negative ? 0ULL - static_cast<unsigned long long>(raw)
                                                    : static_cast<unsigned long long>(raw);
    d.Digits = QByteArray::number(magnitude);
    // The raw integer carries Currency::Decimals implied decimals, so Point is the digit count
    // minus them; the raw digits "12345" give Point 5 - Currency::Decimals.
    d.Point = static_cast<int>(d.Digits.size()) - Currency::Decimals;
    while (d.Digits.endsWith('0'))
        d.Digits.chop(1);
    if (magnitude == 0)
        d.Digits.clear();
    return d;
}

// Rounds half away from zero to the given number of decimals.
void RoundHalfAway(TDecimal &d, int decimals)
{
    // keep is the number of digits that stay: those before the point plus the wanted decimals. If
    // every digit fits, nothing changes. A negative keep means even the first digit lies past the
    // first dropped place, so the value rounds to zero.
    const qsizetype keep = d.Point + decimals;
    if (keep >= d.Digits.size())
        return;
    if (keep < 0) {
        d.Digits.clear();
        return;
    }
    // Only the first dropped digit decides, and the sign is held apart, so the rounding goes away
    // from zero for both signs.
    const bool up = d.Digits[keep] >= '5';
    d.Digits.truncate(keep);
    if (up) {
        qsizetype i = d.Digits.size() - 1;
        // The carry runs through trailing nines, and all nines gain a leading 1: 9.96 at one
        // decimal ("996", Point 1) becomes "1", Point 2, that is 10.
        while (i >= 0 && d.Digits[i] == '9') {
            d.Digits[i] = '0';
            --i;
        }
        if (i < 0) {
            d.Digits.prepend('1');
            ++d.Point;
        } else {
            d.Digits[i] = static_cast<char>(d.Digits[i] + 1);
        }
    }
    while (d.Digits.endsWith('0'))
        d.Digits.chop(1);
}

struct TMaskSection
{
    // The literal text before the first placeholder, or the whole text of a section that has none.
    QString Prefix;
    QString Suffix;
    // The number of '0's before the point, which is the fewest integer digits shown.
    int IntegerZeros = 0;
    // The place of the last '0' after the point, so every decimal up to it shows: "0.0#0" requires
    // three.
    int DecimalsRequired = 0;
    // Every placeholder after the point counts, so this is the most decimals shown.
    int Decimals = 0;
    // A ',' anywhere in the section turns grouping on.
    bool Grouping = false;
    bool HasPlaceholder = false;
};

TMaskSection ParseSection(const QString &mask)
{
    TMaskSection s;
    bool seenPlaceholder = false;
    bool inDecimals = false;
    QString pendingLiteral;
    for (qsizetype i = 0; i < mask.size(); ++i) {
        const QChar c = mask[i];
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = mask.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? mask.size() : end;
            pendingLiteral += mask.mid(i + 1, stop - i - 1);
            i = stop;
        } else if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (!seenPlaceholder)
                s.Prefix = pendingLiteral;
            pendingLiteral.clear();  // literals between digits are not placed
            seenPlaceholder = true;
            if (inDecimals) {
                ++s.Decimals;
                if (c == QLatin1Char('0'))
                    s.DecimalsRequired = s.Decimals;
            } else if (c == QLatin1Char('0')) {
                ++s.IntegerZeros;
            }
        } else if (c == QLatin1Char('.') && !inDecimals) {
            inDecimals = true;
        } else if (c == QLatin1Char(',')) {
            s.Grouping = true;
        } else {
            pendingLiteral += c;
        }
    }
    s.HasPlaceholder = seenPlaceholder;
    // Literals after the last placeholder make the suffix, so "#,##0.00%" has Suffix "%".
    if (seenPlaceholder)
        s.Suffix = pendingLiteral;
    else
        s.Prefix = pendingLiteral;
    return s;
}

// A mask's sections "positive;negative;zero", parsed once: the program formats many
// values with each of a handful of masks.
struct TMask
{
    TMaskSection Sections[3];
    bool HasNegative = false;
    bool HasZero = false;
};

const TMask &ParsedMaskByText(const QString &mask)
{
    // Bounded: masks may come from display formats set in code, never from outside,
    // but a long run must not grow without end.
    constexpr qsizetype kMostMasks = 256;
    // One cache per thread, so threads share nothing here.
    thread_local QHash<QString, TMask> parsed;
    const auto found = parsed.constFind(mask);
    if (found != parsed.cend())
        return *found;
    if (parsed.size() >= kMostMasks)
        parsed.clear();
    // Sections past the third are ignored. An empty negative or zero section counts as absent, so
    // "#,##0;;" formats like "#,##0".
    const QStringList sections = mask.split(QLatin1Char(';'));
    TMask m;
    for (qsizetype i = 0; i < std::min<qsizetype>(3, sections.size()); ++i)
        m.Sections[i] = ParseSection(sections[i]);
    m.HasNegative = sections.size() > 1 && !sections[1].isEmpty();
    m.HasZero = sections.size() > 2 && !sections[2].isEmpty();
    return *parsed.insert(mask, m);
}

// The last few masks, found by where their characters are (the masks' constants, the
// same string each time) before their text is hashed: a report formats each line's
// amounts with a few masks. Each keeps its text, so those characters stay its own.
const TMask &ParsedMask(const QString &mask)
{
    struct TRecent
    {
        QString Text;
        TMask Mask;
    };
    constexpr std::size_t kRecent = 4;
    thread_local std::array<TRecent, kRecent> recent;
    thread_local std::size_t next = 0;
    for (const TRecent &r : recent) {
        // Matches by data pointer and size, not by content; the isNull test keeps unfilled slots
        // from matching a null mask.
        if (r.Text.constData() == mask.constData() && r.Text.size() == mask.size() && !r.Text.isNull())
            return r.Mask;
    }
    TRecent &slot = recent[next];
    // Round robin: the fifth new mask takes the slot of the oldest.
    next = (next + 1) % kRecent;
    slot.Mask = ParsedMaskByText(mask);
    slot.Text = mask;
    return slot.Mask;
}

QString FormatDecimal(const QString &mask, TDecimal d)
{
    const TMask &m = ParsedMask(mask);
    const TExFormatSettings &fs = RegionalFormat();
    const TMaskSection *s = &m.Sections[0];
    bool showSign = d.Negative;
    // A negative section takes the place of the minus sign; without one, the first section is used
    // with a '-' in front.
    if (d.Negative && m.HasNegative) {
        s = &m.Sections[1];
        showSign = false;
    }
    // Rounding comes before the zero test, so -0.004 at two decimals shows as zero, unsigned, and
    // through the zero section if there is one.
    RoundHalfAway(d, s->Decimals);
    if (d.Digits.isEmpty()) {
        showSign = false;
        if (m.HasZero) {
            s = &m.Sections[2];
            RoundHalfAway(d, s->Decimals);
        }
    }
    if (!s->HasPlaceholder)
        return s->Prefix;  // a mask without placeholders shows only its text

    // Places outside Digits read as '0', which supplies the zeros that Point implies before and
    // after the stored digits.
    const auto digit = [&d](int index) {
        return QLatin1Char(index >= 0 && index < d.Digits.size() ? d.Digits[index] : '0');
    };
    // The integer digits, with the mask's leading zeros and the thousands grouped.
    const int integerDigits = std::max(d.Point, 0);
    const int width = std::max(integerDigits, s->IntegerZeros);
    // The decimals, their trailing zeros dropped down to the required ones.
    int decimals = s->Decimals;
    // For "#,##0.00##" and 1.5 there are four decimals and two required; the two trailing zeros
    // drop, so "1,50" shows with a comma separator.
    while (decimals > s->DecimalsRequired && digit(d.Point + decimals - 1) == QLatin1Char('0'))
        --decimals;

    QString text;
    text.reserve(1 + s->Prefix.size() + width + width / 3 + 1 + decimals + s->Suffix.size());
    if (showSign)
        text += QLatin1Char('-');
    text += s->Prefix;
    // Place i shows the digit at i minus the padding of leading zeros, so negative indexes give
    // the mask's zeros. A separator goes before each group of three counted from the right:
    // 1234567 gives "1.234.567" with '.' as separator.
    for (int i = 0; i < width; ++i) {
        if (s->Grouping && i > 0 && (width - i) % 3 == 0)
            text += fs.ThousandSeparator;
        text += digit(i - (width - integerDigits));
    }
    if (decimals > 0) {
        text += fs.DecimalSeparator;
        for (int i = 0; i < decimals; ++i)
            text += digit(d.Point + i);
    }
    text += s->Suffix;
    return text;
}

} // namespace

QString FormatFloat(const QString &mask, long double value)
{
    // NaN and infinities have no digits, so they skip the mask.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    return FormatDecimal(mask, DecimalOf(value));
}

QString FormatFloat(const QString &mask, Currency value)
{
    return FormatDecimal(mask, DecimalOf(value));
}

QString FloatToStrGeneral(double value, QChar decimalSeparator)
{
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    char buffer[64];
    // One digit plus 14 decimals, that is 15 significant digits.
    std::snprintf(buffer, sizeof buffer, "%.14e", value);
    const TDecimal d = DecimalFromScientific(buffer);
    if (d.Digits.isEmpty())
        return QStringLiteral("0");
    const QString sign = d.Negative ? QStringLiteral("-") : QString();
    const QString digits = QString::fromLatin1(d.Digits);
    const int exponent = d.Point - 1;
    // The scientific form is used below 1E-4 and from 1E15 up: 1.5e-7 gives "1.5E-7" and 1e20
    // gives "1E20".
    if (exponent < -4 || exponent >= 15) {
        QString mantissa = digits.left(1);
        if (digits.size() > 1)
            mantissa += decimalSeparator + digits.mid(1);
        return sign + mantissa + QLatin1Char('E') + QString::number(exponent);
    }
    // Below 1 the text gets "0", the separator and -Point zeros: 0.00125 (Point -2) gives
    // "0.00125".
    if (d.Point <= 0)
        return sign + QLatin1Char('0') + decimalSeparator + QString(-d.Point, QLatin1Char('0')) + digits;
    // The digits end at or before the point, so zeros fill up to it: 1200 (Digits "12", Point 4)
    // gives "1200".
    if (d.Point >= digits.size())
        return sign + digits + QString(d.Point - digits.size(), QLatin1Char('0'));
    return sign + digits.left(d.Point) + decimalSeparator + digits.mid(d.Point);
}

bool TryStrToFloatDot(const QString &text, double &value)
{
    static const QRegularExpression pattern(
        QStringLiteral("^[+-]?(\\d+\\.?\\d*|\\.\\d+)([eE][+-]?\\d+)?$"));
    const QString t = text.trimmed();
    // The pattern lets through only a sign, digits, one dot and an exponent before the conversion.
    if (!pattern.match(t).hasMatch())
        return false;
    bool ok = false;
    const double parsed = QLocale::c().toDouble(t, &ok);
    if (!ok)
        return false;
    // value is written only on success, so a caller's preset default survives a failure.
    value = parsed;
    return true;
}
