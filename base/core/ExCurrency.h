#pragma once

#include <QString>
#include <QStringView>
#include <QtGlobal>
#include <compare>
#include <optional>

// The fixed-point type of money, prices and quantities: a 64-bit integer count of
// ten-thousandths. Values never pass through double; conversions from long double
// go through RoundDecimal. Every operation that leaves the range raises.
class Currency
{
public:
    static constexpr qint64 Scale = 10000;
    static constexpr int Decimals = 4;

    constexpr Currency() = default;

    static constexpr Currency FromRaw(qint64 raw) { Currency c; c.m_raw = raw; return c; }
    static Currency FromInt(qint64 value);
    // value x 10^-decimals; more than four decimals round half to even, and a value
    // outside the type's range raises.
    static Currency FromScaled(qint64 value, int decimals);
    // RoundDecimal to four decimals; NaN, infinities and values out of range raise.
    static Currency FromLongDouble(long double value);

    // Text straight to the fixed-point value: optional blanks around, an optional
    // sign, digits with thousands separators only between groups of three, and the
    // decimal separator. More than four decimals round half to even. Empty or
    // malformed text gives nothing.
    static std::optional<Currency> TryParse(QStringView text, QChar decimalSeparator = QLatin1Char('.'),
                                            QChar thousandSeparator = QChar());
    // TryParse in the regional format ("1.234,56").
    static std::optional<Currency> TryParseRegional(QStringView text);

    constexpr qint64 Raw() const { return m_raw; }
    // The value as an integer count of 10^-decimals (decimals 0..4), exact.
    qint64 ToScaled(int decimals) const;
    long double ToLongDouble() const { return static_cast<long double>(m_raw) / Scale; }

    // RoundDecimal (half to even with the decimal tolerance) to 0..4 decimals.
    Currency Rounded(int digits) const;

    // "-12.5", "3", "0.0001": no trailing zeros, "." or the given decimal separator.
    QString ToString(QChar decimalSeparator = QLatin1Char('.')) const;

    Currency operator-() const;
    Currency &operator+=(Currency other);
    Currency &operator-=(Currency other);
    friend Currency operator+(Currency a, Currency b) { return a += b; }
    friend Currency operator-(Currency a, Currency b) { return a -= b; }
    // Products and quotients are exact before a half-to-even rounding to four decimals.
    friend Currency operator*(Currency a, Currency b);
    friend Currency operator*(Currency a, qint64 factor);
    friend Currency operator/(Currency a, Currency b);  // raises on a zero divisor

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    qint64 m_raw = 0;
};

// Numerator / denominator rounded once, half to even, from the exact quotient (either
// sign; the denominator not zero).
__int128 DivideHalfEven(__int128 numerator, __int128 denominator);
