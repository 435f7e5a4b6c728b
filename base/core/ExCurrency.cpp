/*
 * Fixed-point arithmetic on a 64-bit count of ten-thousandths. Intermediate results are taken into
 * __int128, so a product or scaled numerator cannot overflow before the range check. Every inexact
 * division goes through DivideHalfEven. Checked, the __builtin overflow tests and the explicit
 * bounds turn any result outside qint64 into the out-of-range exception, or into an empty optional
 * when parsing.
 */
#include "ExCurrency.h"

#include "ExException.h"
#include "ExRegional.h"
#include "ExRound.h"

#include <cmath>
#include <iterator>

namespace {

[[noreturn]] void RaiseOutOfRange()
{
    throw Exception(QStringLiteral("Valor fora do intervalo permitido."));
}

// 10^n; __int128 reaches the cuts beyond 10^18.
template <typename T = qint64>
T Pow10(int n)
{
    T p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

qint64 Checked(__int128 value)
{
    if (value > std::numeric_limits<qint64>::max() || value < std::numeric_limits<qint64>::min())
        RaiseOutOfRange();
    return static_cast<qint64>(value);
}

} // namespace

__int128 DivideHalfEven(__int128 numerator, __int128 denominator)
{
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    // Division truncates toward zero, so the remainder's magnitude decides: 25/10 is 2 remainder
    // 5, a tie with an even quotient, staying 2; 35/10 becomes 4; -35/10 truncates to -3 and moves
    // away from zero to -4.
    __int128 quotient = numerator / denominator;
    __int128 remainder = numerator % denominator;
    if (remainder < 0)
        remainder = -remainder;
    const __int128 twice = remainder * 2;
    if (twice > denominator || (twice == denominator && quotient % 2 != 0))
        quotient += numerator < 0 ? -1 : 1;
    return quotient;
}

Currency Currency::FromInt(qint64 value)
{
    qint64 raw;
    if (__builtin_mul_overflow(value, Scale, &raw))
        RaiseOutOfRange();
    return FromRaw(raw);
}

Currency Currency::FromScaled(qint64 value, int decimals)
{
    if (decimals <= Decimals) {
        // FromScaled(123, 2) has shift 2 and raw 12300, i.e. 1.23; a negative decimals count
        // widens the shift, and past 18 it raises.
        const int shift = Decimals - decimals;
        if (shift > 18)
            RaiseOutOfRange();
        qint64 raw;
        if (__builtin_mul_overflow(value, Pow10(shift), &raw))
            RaiseOutOfRange();
        return FromRaw(raw);
    }
    const int cut = decimals - Decimals;
    // |value| < 10^19, so from 20 decimals cut even twice the value stays below 10^cut.
    if (cut > 19)
        return FromRaw(0);
    // FromScaled(12345, 5) has cut 1, and DivideHalfEven(12345, 10) is a tie at 1234.5 that gives
    // the even 1234, i.e. 0.1234.
    return FromRaw(static_cast<qint64>(DivideHalfEven(value, Pow10<__int128>(cut))));
}

Currency Currency::FromLongDouble(long double value)
{
    if (!std::isfinite(value))
        RaiseOutOfRange();
    const long double scaled = RoundDecimal(value, Decimals) * Scale;
    // 2^63 is exactly representable; anything at or beyond it does not fit, and below it
    // a long double holds at most 2^63 - 1.
    if (scaled >= 9223372036854775808.0L || scaled < -9223372036854775808.0L)
        RaiseOutOfRange();
    return FromRaw(std::llrintl(scaled));
}

std::optional<Currency> Currency::TryParse(QStringView text, QChar decimalSeparator, QChar thousandSeparator)
{
    const QStringView t = text.trimmed();
    qsizetype i = 0;
    bool negative = false;
    if (i < t.size() && (t[i] == QLatin1Char('-') || t[i] == QLatin1Char('+'))) {
        negative = t[i] == QLatin1Char('-');
        ++i;
    }
    __int128 digits = 0;
    int intDigits = 0;
    int groupLength = -1;  // digits since the last thousands separator; -1 before any
    for (; i < t.size() && t[i] != decimalSeparator; ++i) {
        const QChar c = t[i];
        if (!thousandSeparator.isNull() && c == thousandSeparator) {
            // With "," as separator "1,234" passes; "12,34" fails the end check, "1234,567" fails
            // because more than three digits precede the first separator, and ",123" because no
            // digit does.
            if (intDigits == 0 || (groupLength != -1 && groupLength != 3) || (groupLength == -1 && intDigits > 3))
                return std::nullopt;
            groupLength = 0;
            continue;
        }
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return std::nullopt;
        digits = digits * 10 + (c.unicode() - '0');
        // The whole part is held within qint64 here, so after at most 19 more fraction digits the
        // accumulator stays below 10^38 and fits __int128.
        if (digits > std::numeric_limits<qint64>::max())
            return std::nullopt;
        ++intDigits;
        if (groupLength != -1)
            ++groupLength;
    }
    if (groupLength != -1 && groupLength != 3)
        return std::nullopt;
    int fracDigits = 0;
    if (i < t.size()) {
        ++i;  // the decimal separator
        for (; i < t.size(); ++i) {
            const QChar c = t[i];
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return std::nullopt;
            if (fracDigits < 18) {
                digits = digits * 10 + (c.unicode() - '0');
                ++fracDigits;
            } else if (c != QLatin1Char('0')) {
                // Beyond 18 decimals only a non-zero digit matters: it breaks a tie upward.
                digits = digits * 10 + 1;
                ++fracDigits;
                break;
            }
        }
        for (; i < t.size(); ++i) {
            if (t[i] < QLatin1Char('0') || t[i] > QLatin1Char('9'))
                return std::nullopt;
        }
    }
    // Rejects "", "-" and ".": at least one digit must appear on either side of the separator, so
    // ".5" and "5." are accepted.
    if (intDigits + fracDigits == 0)
        return std::nullopt;
    if (negative)
        digits = -digits;
    __int128 raw;
    // "0.00005" has digits 5 with 5 decimals, and DivideHalfEven(5, 10) is a tie giving 0;
    // "0.000051" gives DivideHalfEven(51, 100) = 1, i.e. 0.0001.
    if (fracDigits <= Decimals)
        raw = digits * Pow10(Decimals - fracDigits);
    else
        raw = DivideHalfEven(digits, Pow10(fracDigits - Decimals));
    if (raw > std::numeric_limits<qint64>::max() || raw < std::numeric_limits<qint64>::min())
        return std::nullopt;
    return FromRaw(static_cast<qint64>(raw));
}

std::optional<Currency> Currency::TryParseRegional(QStringView text)
{
    const TExFormatSettings &fs = RegionalFormat();
    return TryParse(text, fs.DecimalSeparator, fs.ThousandSeparator);
}

qint64 Currency::ToScaled(int decimals) const
{
    Q_ASSERT(decimals >= 0 && decimals <= Decimals);
    // Integer division truncates toward zero: raw 12345 (1.2345) at 2 decimals gives 123, and
    // -1.2345 gives -123.
    return m_raw / Pow10(Decimals - decimals);
}

Currency Currency::Rounded(int digits) const
{
    return FromLongDouble(RoundDecimal(ToLongDouble(), static_cast<std::int8_t>(digits)));
}

QString Currency::ToString(QChar decimalSeparator) const
{
    // Written backwards into one buffer: a grid shows thousands of these.
    char16_t buffer[24];  // sign, 15 whole digits, separator, 4 decimals
    char16_t *const end = std::end(buffer);
    char16_t *p = end;
    const bool negative = m_raw < 0;
    // Subtracting from 0ULL gives the magnitude even for the lowest qint64, whose negation does
    // not fit a signed value.
    unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(m_raw)
                                            : static_cast<unsigned long long>(m_raw);
    unsigned long long frac = magnitude % Scale;
    if (frac != 0) {
        int digits = Decimals;
        // Trailing zeros of the fraction are dropped first: raw 125000 leaves frac 5000, stripped
        // to 5 with one digit, giving "12.5"; a whole value gets no separator.
        for (; frac % 10 == 0; frac /= 10)
            --digits;
        for (; digits > 0; --digits, frac /= 10)
            *--p = static_cast<char16_t>(u'0' + frac % 10);
        *--p = decimalSeparator.unicode();
    }
    magnitude /= Scale;
    do {
        *--p = static_cast<char16_t>(u'0' + magnitude % 10);
        magnitude /= 10;
    } while (magnitude != 0);
    if (negative)
        *--p = u'-';
    return QStringView(p, end - p).toString();
}

Currency Currency::operator-() const
{
    // Negation is widened before Checked because the lowest qint64 has no positive counterpart.
    return FromRaw(Checked(-static_cast<__int128>(m_raw)));
}

// Both compute into a local first: an overflow raises and leaves the value as it was.
Currency &Currency::operator+=(Currency other)
{
    qint64 sum;
    if (__builtin_add_overflow(m_raw, other.m_raw, &sum))
        RaiseOutOfRange();
    m_raw = sum;
    return *this;
}

Currency &Currency::operator-=(Currency other)
{
    qint64 difference;
    if (__builtin_sub_overflow(m_raw, other.m_raw, &difference))
        RaiseOutOfRange();
    m_raw = difference;
    return *this;
}

Currency operator*(Currency a, Currency b)
{
    // The product is exact in __int128 and rounded once: 1.5 x 1.5 is 15000 x 15000 / 10000 =
    // 22500, i.e. 2.25; 0.0001 x 0.5 is a raw tie at 0.5 and gives 0.
    return Currency::FromRaw(Checked(DivideHalfEven(static_cast<__int128>(a.m_raw) * b.m_raw, Currency::Scale)));
}

Currency operator*(Currency a, qint64 factor)
{
    return Currency::FromRaw(Checked(static_cast<__int128>(a.m_raw) * factor));
}

Currency operator/(Currency a, Currency b)
{
    if (b.m_raw == 0)
        throw Exception(QStringLiteral("Divisão por zero."));
    // The dividend is raised by Scale first so the quotient comes out in ten-thousandths: 1 / 3 is
    // 100000000 / 30000, rounded to 3333, i.e. 0.3333.
    __int128 numerator = static_cast<__int128>(a.m_raw) * Currency::Scale;
    __int128 denominator = b.m_raw;
    if (denominator < 0) {
        numerator = -numerator;
        denominator = -denominator;
    }
    return Currency::FromRaw(Checked(DivideHalfEven(numerator, denominator)));
}
