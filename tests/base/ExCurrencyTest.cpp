/*
 * Checks the Currency type, which stores values as a signed 64-bit count of ten-thousandths. The
 * checks cover building it from scaled integers with rounding past four decimals, raising an
 * Exception when the result does not fit, and printing it with a point and no trailing zeros.
 */
#include "ExCurrency.h"
#include "ExException.h"

#include <gtest/gtest.h>

// Value times ten to the minus Decimals is the amount. Raw is the expected stored count, so 12345
// with 2 decimals is 123.45, stored as 1234500.
struct ScaledCase
{
    qint64 Value;
    int Decimals;
    qint64 Raw;
};

TEST(Currency, FromScaledKeepsFourDecimalsAndRoundsHalfToEvenBeyond)
{
    // Past four decimals the extra digits are rounded away. For example, 1234576 at 6 decimals is
    // 12345.76 ten-thousandths and becomes 12346, while -1234549 is -12345.49 and becomes -12345.
    const ScaledCase cases[] = {
        {12345, 2, 1234500},   // 123.45
        {-5, 1, -5000},        // -0.5
        {7, 0, 70000},
        {26750, 4, 26750},     // 2.6750 exactly
        {1234565, 6, 12346},   // 1.234565 -> 1.2346 (tie, odd)
        {1234575, 6, 12346},   // 1.234575 -> 1.2346 (tie, even stays)
        {1234576, 6, 12346},
        {-1234565, 6, -12346},
        {-1234549, 6, -12345},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::FromScaled(c.Value, c.Decimals).Raw(), c.Raw) << c.Value << " e-" << c.Decimals;
}

TEST(Currency, FromScaledOutsideTheRangeRaises)
{
    // max/10 with 0 decimals must be multiplied by 10000 to become raw, which overflows qint64.
    // FromInt of the minimum overflows the same way.
    EXPECT_THROW(Currency::FromScaled(std::numeric_limits<qint64>::max() / 10, 0), Exception);
    EXPECT_THROW(Currency::FromInt(std::numeric_limits<qint64>::min()), Exception);
}

TEST(Currency, ToStringUsesPointAndDropsTrailingZeros)
{
    EXPECT_EQ(Currency::FromRaw(125000).ToString(), "12.5");
    EXPECT_EQ(Currency::FromRaw(30000).ToString(), "3");
    EXPECT_EQ(Currency::FromRaw(1).ToString(), "0.0001");
    EXPECT_EQ(Currency::FromRaw(-5000).ToString(), "-0.5");
    // The smallest raw value prints exactly, as its integer part and four decimals, with no
    // overflow from the sign.
    EXPECT_EQ(Currency::FromRaw(std::numeric_limits<qint64>::min()).ToString(), "-922337203685477.5808");
}
