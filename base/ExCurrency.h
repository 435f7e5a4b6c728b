#pragma once

#include <QString>
#include <QtGlobal>
#include <compare>

// The fixed-point type of money, prices and quantities: a 64-bit integer count of
// ten-thousandths. Values never pass through double.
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

    constexpr qint64 Raw() const { return m_raw; }
    // The value as an integer count of 10^-decimals (decimals 0..4), exact.
    qint64 ToScaled(int decimals) const;
    long double ToLongDouble() const { return static_cast<long double>(m_raw) / Scale; }

    // "-12.5", "3", "0.0001": "." as the decimal separator, no trailing zeros.
    QString ToString() const;

    friend constexpr bool operator==(Currency a, Currency b) = default;
    friend constexpr auto operator<=>(Currency a, Currency b) = default;

private:
    qint64 m_raw = 0;
};
