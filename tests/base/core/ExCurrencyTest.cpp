/*
 * Exercises Currency, a fixed-point amount whose Raw() is the value times 10000 held in a qint64,
 * so 12.5 is 125000. Values come in through FromScaled (an integer and a count of decimals),
 * FromInt, FromRaw, FromLongDouble and two text parsers. Every path rounds half to even beyond
 * four decimals and throws Exception rather than wrap when the result leaves the qint64 range. The
 * text tests repeat under each kTestLocales entry because the regional parser always expects comma
 * decimals and point grouping. Arithmetic and compound assignment are checked for exact results
 * and for throwing without changing the target.
 */
#include "ExCurrency.h"
#include "ExException.h"
#include "LocaleScope.h"

#include <cmath>

#include <gtest/gtest.h>

// One FromScaled input, Value times 10 to the minus Decimals, and the Raw it must give.
struct ScaledCase
{
    qint64 Value;
    int Decimals;
    qint64 Raw;
};

TEST(Currency, FromScaledKeepsFourDecimalsAndRoundsHalfToEvenBeyond)
{
    // Example: 5000000000000000000 with 23 decimals is 0.00005, half a ten-thousandth, a tie that
    // goes to the even 0. 9000000000000000000 is 0.9 of one ten-thousandth and rounds to 1.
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
        // Cutting 19 decimals can still leave a ten-thousandth.
        {9000000000000000000, 23, 1},        // 0.00009
        {-9000000000000000000, 23, -1},
        {5000000000000000000, 23, 0},        // 0.00005, tie to even
        {5000000000000000001, 23, 1},
        {4999999999999999999, 23, 0},
        {std::numeric_limits<qint64>::min(), 23, -1},
        {std::numeric_limits<qint64>::max(), 24, 0},
        {std::numeric_limits<qint64>::max(), 400, 0},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Currency::FromScaled(c.Value, c.Decimals).Raw(), c.Raw) << c.Value << " e-" << c.Decimals;
}

TEST(Currency, FromScaledOutsideTheRangeRaises)
{
    // max/10 fits a qint64, but times 10000 for zero decimals it does not, so it throws;
    // FromInt(min) fails the same way.
    EXPECT_THROW(Currency::FromScaled(std::numeric_limits<qint64>::max() / 10, 0), Exception);
    EXPECT_THROW(Currency::FromInt(std::numeric_limits<qint64>::min()), Exception);
}

TEST(Currency, ToStringUsesPointAndDropsTrailingZeros)
{
    EXPECT_EQ(Currency::FromRaw(125000).ToString(), "12.5");
    EXPECT_EQ(Currency::FromRaw(30000).ToString(), "3");
    EXPECT_EQ(Currency::FromRaw(1).ToString(), "0.0001");
    EXPECT_EQ(Currency::FromRaw(-5000).ToString(), "-0.5");
    // The most negative Raw prints in full, so formatting never negates it.
    EXPECT_EQ(Currency::FromRaw(std::numeric_limits<qint64>::min()).ToString(), "-922337203685477.5808");
}

namespace {

struct ParseCase
{
    const char *Text;
    bool Valid;
    qint64 Raw;
};

} // namespace

class CurrencyUnderLocale : public ::testing::TestWithParam<const char *>
{
};

TEST_P(CurrencyUnderLocale, RegionalTextParsesStraightIntoTheFixedPointValue)
{
    LocaleScope locale(GetParam());
    // "0,00015" is 1.5 ten-thousandths and goes to the even 2. "0,00025" with a nonzero digit far
    // down is above the tie and goes to 3. "...5807" is the largest Raw; "...5808" without a sign
    // lies one past it.
    const ParseCase cases[] = {
        {"1.234,56", true, 12345600},
        {"1234,56", true, 12345600},
        {" -0,5 ", true, -5000},
        {"+3", true, 30000},
        {"0,00005", true, 0},        // tie to even
        {"0,00015", true, 2},        // tie to even
        {"0,000150001", true, 2},
        {"0,00025000000000000000001", true, 3},  // a far digit breaks the tie
        {"12,", true, 120000},
        {",5", true, 5000},
        {"922.337.203.685.477,5807", true, std::numeric_limits<qint64>::max()},
        {"922337203685477,5808", false, 0},
        {"1.23,4", false, 0},
        {"12.34", false, 0},         // the thousands separator needs groups of three
        {"1,2,3", false, 0},
        {"", false, 0},
        {"-", false, 0},
        {"1e5", false, 0},
        {"12.5", false, 0},
    };
    for (const auto &c : cases) {
        const auto value = Currency::TryParseRegional(QString::fromUtf8(c.Text));
        ASSERT_EQ(value.has_value(), c.Valid) << c.Text;
        if (c.Valid) {
            EXPECT_EQ(value->Raw(), c.Raw) << c.Text;
        }
    }
}

TEST_P(CurrencyUnderLocale, PointTextAndLongDoubleConversions)
{
    LocaleScope locale(GetParam());
    EXPECT_EQ(Currency::TryParse(u"12.5")->Raw(), 125000);
    // TryParse is the point form and refuses a comma under any locale.
    EXPECT_FALSE(Currency::TryParse(u"12,5").has_value());
    EXPECT_EQ(Currency::FromLongDouble(2.675L).Raw(), 26750);
    EXPECT_EQ(Currency::FromLongDouble(0.00005L).Raw(), 0);  // half to even at four decimals
    EXPECT_EQ(Currency::FromLongDouble(-1.23456L).Raw(), -12346);
    EXPECT_THROW(Currency::FromLongDouble(1e30L), Exception);
    EXPECT_THROW(Currency::FromLongDouble(NAN), Exception);
    EXPECT_THROW(Currency::FromLongDouble(INFINITY), Exception);
}

TEST(Currency, FromLongDoubleRaisesOutsideTheTypesRangeInsteadOfWrapping)
{
    // 1e14 gives Raw 1e18, inside qint64. 9.5e14 and above would need more than its maximum of
    // about 9.22e18 and throw.
    EXPECT_EQ(Currency::FromLongDouble(100000000000000.0L).Raw(), 1000000000000000000);
    EXPECT_EQ(Currency::FromLongDouble(-123456789012.3456L).Raw(), -1234567890123456);
    EXPECT_THROW(Currency::FromLongDouble(922337203685477.6L), Exception);
    EXPECT_THROW(Currency::FromLongDouble(-922337203685477.6L), Exception);
    EXPECT_THROW(Currency::FromLongDouble(9.5e14L), Exception);
    EXPECT_THROW(Currency::FromLongDouble(-9.5e14L), Exception);
    EXPECT_THROW(Currency::FromLongDouble(1e15L), Exception);
}

INSTANTIATE_TEST_SUITE_P(Locales, CurrencyUnderLocale, ::testing::ValuesIn(kTestLocales));

TEST(Currency, ArithmeticIsExactAndRaisesOutsideTheRange)
{
    // a is Raw 105000 and b is 30000. a*b is 31.5, Raw 315000, so the product of the Raws is
    // scaled back by 10000.
    const Currency a = Currency::FromScaled(1050, 2);  // 10.50
    const Currency b = Currency::FromScaled(3, 0);
    EXPECT_EQ((a + b).Raw(), 135000);
    EXPECT_EQ((a - b).Raw(), 75000);
    EXPECT_EQ((a * b).Raw(), 315000);
    EXPECT_EQ((a * 3).Raw(), 315000);
    EXPECT_EQ((a / b).Raw(), 35000);
    // 1/3 is 0.33333… and keeps 3333; 2/3 is 0.66666… and rounds up to 6667.
    EXPECT_EQ((Currency::FromInt(1) / Currency::FromInt(3)).Raw(), 3333);
    EXPECT_EQ((Currency::FromInt(2) / Currency::FromInt(3)).Raw(), 6667);
    EXPECT_EQ((Currency::FromRaw(5) * Currency::FromRaw(5000)).Raw(), 2);  // 0.00025 -> 0.0002 (even)
    EXPECT_EQ((Currency::FromInt(-1) / Currency::FromInt(-4)).Raw(), 2500);

    const Currency max = Currency::FromRaw(std::numeric_limits<qint64>::max());
    const Currency min = Currency::FromRaw(std::numeric_limits<qint64>::min());
    EXPECT_THROW(max + Currency::FromRaw(1), Exception);
    EXPECT_THROW(min - Currency::FromRaw(1), Exception);
    // Negating the smallest value would need +2^63, which does not fit.
    EXPECT_THROW(-min, Exception);
    EXPECT_THROW(max * b, Exception);
    EXPECT_THROW(max * 2, Exception);
    // A default Currency is zero, so this is division by zero.
    EXPECT_THROW(a / Currency(), Exception);
}

TEST(Currency, CompoundAssignmentThatOverflowsRaisesAndKeepsTheValue)
{
    const qint64 top = std::numeric_limits<qint64>::max();
    const qint64 bottom = std::numeric_limits<qint64>::min();
    const struct
    {
        qint64 Start;
        bool Add;
        qint64 Operand;
    } cases[] = {
        {top, true, 1},
        {top - 5, true, 10},
        {bottom, false, 1},
        {bottom + 5, false, 10},
        {-2, false, top},
        {0, false, bottom},
    };
    // {-2, top} subtracts one past the minimum; {0, bottom} would need +2^63.
    for (const auto &c : cases) {
        Currency value = Currency::FromRaw(c.Start);
        if (c.Add)
            EXPECT_THROW(value += Currency::FromRaw(c.Operand), Exception) << c.Start;
        else
            EXPECT_THROW(value -= Currency::FromRaw(c.Operand), Exception) << c.Start;
        // A throwing += or -= leaves the target as it was.
        EXPECT_EQ(value.Raw(), c.Start) << "changed by a failed operation";
    }
}
