/*
 * Tests decimal rounding in every TExRoundMode, the tolerance tied to each precision, non-finite
 * inputs, AddDecimalUnit, and Currency rounding. Values are long double literals, so a tie such as
 * 2.675 is judged as its decimal text reads, not as its nearest binary value.
 */
#include "ExCurrency.h"
#include "ExRound.h"

#include <gtest/gtest.h>
#include <cmath>

namespace {

// Digits may be negative to round to tens. For example, 1234.5 with -1 becomes 123.45 tens, which
// rounds to 123, giving 1230.
struct RoundCase
{
    long double Value;
    int Digits;
    TExRoundMode Mode;
    long double Expected;
};

} // namespace

TEST(RoundDecimal, RoundsDecimalTiesAsTheirTextSays)
{
    // Under half-even, a tie goes to the even last digit: 2.675 becomes 2.68, 2.665 becomes 2.66,
    // and 0.125 becomes 0.12. The unknown mode 200 behaves like half-even, so 1.005 becomes 1.00.
    const RoundCase cases[] = {
        {2.675L, 2, roHalfEven, 2.68L},
        {2.665L, 2, roHalfEven, 2.66L},
        {2.685L, 2, roHalfEven, 2.68L},
        {0.125L, 2, roHalfEven, 0.12L},
        {0.135L, 2, roHalfEven, 0.14L},
        {-2.675L, 2, roHalfEven, -2.68L},
        {2.5L, 0, roHalfEven, 2.0L},
        {3.5L, 0, roHalfEven, 4.0L},
        {2.6749L, 2, roHalfEven, 2.67L},
        {1234.5L, -1, roHalfEven, 1230.0L},
        {0.0L, 0, roHalfEven, 0.0L},
        {2.5L, 0, roHalfAway, 3.0L},
        {-2.5L, 0, roHalfAway, -3.0L},
        {2.5L, 0, roHalfTrunc, 2.0L},
        {-2.5L, 0, roHalfTrunc, -2.0L},
        {2.5L, 0, roHalfFloor, 2.0L},
        {-2.5L, 0, roHalfFloor, -3.0L},
        {2.5L, 0, roHalfCeil, 3.0L},
        {-2.1L, 0, roFloor, -3.0L},
        {3.0L, 0, roFloor, 3.0L},
        {3.0L, 0, roCeil, 3.0L},
        {-2.9L, 0, roTrunc, -2.0L},
        {2.000000001L, 0, roCeil, 3.0L},
        {2.1L, 0, roAway, 3.0L},
        {-2.1L, 0, roAway, -3.0L},
        {1.005L, 2, static_cast<TExRoundMode>(200), 1.0L},  // unknown modes act as half-even
        // Scaled past 2^63 there is nothing left to round: the value comes back as it is.
        {1e9L, 10, roHalfEven, 1e9L},
        {123456789012.5L, 8, roHalfEven, 123456789012.5L},
        {-123456789012.5L, 8, roHalfAway, -123456789012.5L},
        {-1e9L, 10, roFloor, -1e9L},
        {1e300L, 2, roCeil, 1e300L},
        // Large scaled values below that still round.
        {-1234567890123456.25L, 1, roHalfEven, -1234567890123456.2L},
        {12345678901234.5L, 4, roHalfEven, 12345678901234.5L},
    };
    for (const auto &c : cases) {
        // Digits is narrowed to int8_t to match the function's parameter.
        EXPECT_EQ(RoundDecimalMode(c.Value, static_cast<std::int8_t>(c.Digits), c.Mode, rpExtended), c.Expected)
            << static_cast<double>(c.Value) << " digits " << c.Digits << " mode " << int(c.Mode);
    }
}

TEST(RoundDecimal, DoublePrecisionToleranceIsTooNarrowForExtendedTies)
{
    // The tolerance belongs to its precision: a double tie needs the double tolerance.
    const long double fromDouble = static_cast<long double>(2.675);  // 2.67499999999999982236...
    // Under the extended tolerance, this value lies just below the tie and rounds down. Under the
    // double tolerance it counts as the tie 2.675 and goes to the even 8.
    EXPECT_EQ(RoundDecimalMode(fromDouble, 2, roHalfEven, rpExtended), 2.67L);
    EXPECT_EQ(RoundDecimalMode(fromDouble, 2, roHalfEven, rpDouble), 2.68L);
}

TEST(RoundDecimal, NonFiniteValuesPassThroughAndUnitStepsAreAdded)
{
    // NaN and both infinities come back unchanged, whatever the mode.
    EXPECT_TRUE(std::isnan(RoundDecimal(NAN, 2)));
    EXPECT_EQ(RoundDecimal(INFINITY, 2), INFINITY);
    EXPECT_EQ(RoundDecimalMode(-INFINITY, 0, roAway, rpDouble), -INFINITY);
    // One unit at two digits is 0.01, and at zero digits it is 1.
    EXPECT_EQ(AddDecimalUnit(10.0L, 2), 10.0L + 0.01L);
    // Rounding the sum removes any binary remainder, giving exactly 10.01.
    EXPECT_EQ(RoundDecimal(AddDecimalUnit(10.0L, 2), 2), 10.01L);
    EXPECT_EQ(AddDecimalUnit(10.0L, 0), 11.0L);
}

TEST(RoundDecimal, FixedPointTieRoundsUpAtTwoDecimals)
{
    // Fixed-point ties also go to the even digit: 2.6750 becomes 2.68, 2.6650 becomes 2.66, and
    // the sign is kept, so -2.6750 becomes -2.68.
    const Currency price = Currency::FromScaled(26750, 4);  // 2.6750
    EXPECT_EQ(price.Rounded(2), Currency::FromScaled(268, 2));
    EXPECT_EQ(Currency::FromScaled(26650, 4).Rounded(2), Currency::FromScaled(266, 2));
    EXPECT_EQ(Currency::FromScaled(-26750, 4).Rounded(2), Currency::FromScaled(-268, 2));
}
