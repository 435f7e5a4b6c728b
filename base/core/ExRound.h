#pragma once

#include <cstdint>

// Decimal rounding of prices, discounts, quantities and amounts on x86-64's 80-bit
// long double. A scaled value within a tiny relative tolerance of a tie counts as the
// tie, so 2.675 (held as 2.67499999...) rounds as its decimal text says.

enum TExRoundMode : std::uint8_t {
    roHalfEven,   // ties to the even neighbour
    roHalfFloor,  // ties toward minus infinity
    roHalfCeil,   // ties toward plus infinity
    roHalfTrunc,  // ties toward zero
    roHalfAway,   // ties away from zero
    roFloor,
    roCeil,
    roTrunc,
    roAway,
};

enum TExRoundPrecision : std::uint8_t { rpSingle, rpDouble, rpExtended };

inline constexpr TExRoundMode DefaultRoundMode = roHalfEven;

// Digits < 0 rounds to tens, hundreds...; NaN, infinities and values whose scaled
// value reaches 2^63 (no fraction left to round) come back unchanged.
long double RoundDecimal(long double value, std::int8_t digits);
long double RoundDecimalMode(long double value, std::int8_t digits, TExRoundMode mode, TExRoundPrecision precision);
// Value plus the smallest step at that number of decimals.
long double AddDecimalUnit(long double value, std::int8_t digits);
