/*
 * Converts Currency values from whole and decimal-scaled integers, back to scaled integers, and to
 * text, raising an Exception whenever a result would not fit the 64-bit raw count.
 */
#include "ExCurrency.h"

#include "ExException.h"

namespace {

[[noreturn]] void RaiseOutOfRange()
{
    throw Exception(QStringLiteral("Valor fora do intervalo permitido."));
}

qint64 Pow10(int n)
{
    qint64 p = 1;
    while (n-- > 0)
        p *= 10;
    return p;
}

} // namespace

Currency Currency::FromInt(qint64 value)
{
    qint64 raw;
    if (__builtin_mul_overflow(value, Scale, &raw))
        RaiseOutOfRange();
    return FromRaw(raw);
}

// Example: (12345, 2) multiplies by 10^2 to raw 1234500, that is 123.45; (125, 5) cuts one digit:
// quotient 12, remainder 5, a tie with an even quotient, so raw stays 12, while (135, 5) rounds 13
// up to 14.
Currency Currency::FromScaled(qint64 value, int decimals)
{
    if (decimals <= Decimals) {
        const int shift = Decimals - decimals;
        if (shift > 18)
            RaiseOutOfRange();
        qint64 raw;
        if (__builtin_mul_overflow(value, Pow10(shift), &raw))
            RaiseOutOfRange();
        return FromRaw(raw);
    }
    const int cut = decimals - Decimals;
    // Cutting more than 18 digits leaves nothing a qint64 could hold, so the value rounds to zero.
    if (cut > 18)
        return FromRaw(0);
    const qint64 divisor = Pow10(cut);
    qint64 quotient = value / divisor;
    const qint64 remainder = value % divisor;
    // Half to even on the dropped digits; |remainder| * 2 cannot overflow as divisor <= 10^18.
    const unsigned long long twice = 2ULL * static_cast<unsigned long long>(remainder < 0 ? -remainder : remainder);
    const auto d = static_cast<unsigned long long>(divisor);
    if (twice > d || (twice == d && (quotient % 2 != 0)))
        quotient += value < 0 ? -1 : 1;
    return FromRaw(quotient);
}

qint64 Currency::ToScaled(int decimals) const
{
    Q_ASSERT(decimals >= 0 && decimals <= Decimals);
    return m_raw / Pow10(Decimals - decimals);
}

QString Currency::ToString() const
{
    const bool negative = m_raw < 0;
    // Negating in unsigned arithmetic keeps even the most negative raw value representable as a
    // magnitude.
    const unsigned long long magnitude = negative ? 0ULL - static_cast<unsigned long long>(m_raw)
                                                  : static_cast<unsigned long long>(m_raw);
    QString text = QString::number(magnitude / Scale);
    unsigned long long frac = magnitude % Scale;
    if (frac != 0) {
        // Raw -125000 gives 12 whole and fraction 5000, padded to four digits and then stripped to
        // "5", so "-12.5"; raw 1 gives "0.0001".
        QString digits = QString::number(frac).rightJustified(Decimals, QLatin1Char('0'));
        while (digits.endsWith(QLatin1Char('0')))
            digits.chop(1);
        text += QLatin1Char('.') + digits;
    }
    return negative ? QLatin1Char('-') + text : text;
}
