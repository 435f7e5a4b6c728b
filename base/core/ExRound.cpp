#include "ExRound.h"

#include <cmath>

namespace {

long double Tolerance(TExRoundPrecision precision)
{
    switch (precision) {
    case rpSingle:
        return 2.942979335765625E-7L;
    case rpDouble:
        return 5.4817261842093749996E-16L;
    default:
        return 2.676624113359375E-19L;
    }
}

// 10^digits by repeated squaring, the reciprocal for negative digits.
long double Power10(int digits)
{
    unsigned n = static_cast<unsigned>(digits < 0 ? -digits : digits);
    long double base = 10.0L;
    long double result = 1.0L;
    while (n != 0) {
        if (n & 1U)
            result *= base;
        base *= base;
        n >>= 1;
    }
    return digits < 0 ? 1.0L / result : result;
}

// 2^63: from here on a long double holds only whole numbers.
constexpr long double kWholeOnly = 9223372036854775808.0L;

// Nearest integer, exact halves to even (the processor's default rounding). Adding
// zero turns a negative zero into zero, as a round trip through an integer would.
long double RoundEven(long double x)
{
    return std::nearbyintl(x) + 0.0L;
}

} // namespace

long double RoundDecimalMode(long double value, std::int8_t digits, TExRoundMode mode, TExRoundPrecision precision)
{
    if (!std::isfinite(value))
        return value;
    const long double tol = Tolerance(precision);
    const long double s = Power10(digits);
    const long double e = value * s;
    if (std::fabs(e) >= kWholeOnly)  // no fraction left at that scale
        return value;
    const long double t = std::fabs(value * tol) * s;
    const long double a = std::fabs(e);
    const long double h = t - 0.5L;

    long double n;
    bool onMagnitude = false;
    switch (mode) {
    case roHalfFloor:
        n = RoundEven(e - t);
        break;
    case roHalfCeil:
        n = RoundEven(e + t);
        break;
    case roHalfTrunc:
        n = RoundEven(a - t);
        onMagnitude = true;
        break;
    case roHalfAway:
        n = RoundEven(a + t);
        onMagnitude = true;
        break;
    case roFloor:
        n = RoundEven(e + h);
        break;
    case roCeil:
        n = RoundEven(e - h);
        break;
    case roTrunc:
        n = RoundEven(a + h);
        onMagnitude = true;
        break;
    case roAway:
        n = RoundEven(a - h);
        onMagnitude = true;
        break;
    default:
        n = RoundEven(e - t);
        if (std::fmod(n, 2.0L) != 0.0L)
            n = RoundEven(e + t);
        break;
    }
    long double result = n / s;
    if (onMagnitude && value < 0)
        result = -result;
    return result;
}

long double RoundDecimal(long double value, std::int8_t digits)
{
    return RoundDecimalMode(value, digits, DefaultRoundMode, rpExtended);
}

long double AddDecimalUnit(long double value, std::int8_t digits)
{
    return value + 1.0L / Power10(digits);
}
