/*
 * Checks FormatFloat masks and the general float text. A mask uses '0' for a digit always shown,
 * '#' for an optional one, ',' for grouping and '.' for the decimal point. ';' splits the
 * positive, negative and zero sections, and quoted text is literal. Mask output always uses comma
 * decimals and point grouping, checked under every kTestLocales entry, while FloatToStrGeneral and
 * TryStrToFloatDot always use a point.
 */
#include "ExFormat.h"
#include "ExFormatFloat.h"
#include "LocaleScope.h"

#include <gtest/gtest.h>

namespace {

struct MaskCase
{
    const char *Mask;
    long double Value;
    const char *Shown;
};

} // namespace

class FormatFloatUnderLocale : public ::testing::TestWithParam<const char *>
{
};

TEST_P(FormatFloatUnderLocale, MasksShowTheRegionalFormatWhateverTheProcessLocale)
{
    LocaleScope locale(GetParam());
    // Rounding is half away from zero on the shown digits: 2.665 gives 2,67 and -2.675 gives
    // -2,68. 999.995 carries into a new group.
    const MaskCase cases[] = {
        {"#,##0.00", 1234.5L, "1.234,50"},
        {"#,##0.00", 1234567.891L, "1.234.567,89"},
        {"#,##0.00", 2.675L, "2,68"},        // half away on the shown digits
        {"#,##0.00", 2.665L, "2,67"},
        {"#,##0.00", -2.675L, "-2,68"},
        {"#,##0.00", -0.001L, "0,00"},      // no sign on a shown zero
        {"#,##0.00", 0.0L, "0,00"},
        {"#,##0.00", 999.995L, "1.000,00"},
        {"#,##0.00%", 12.5L, "12,50%"},     // "%" is literal, no scaling
        {"#,##0%", 7.5L, "8%"},
        {"#,##0.00##", 1.5L, "1,50"},
        {"#,##0.00##", 1.23456L, "1,2346"},
        {"#,##0.####", 3.0L, "3"},
        {"#,##0.####", 0.125L, "0,125"},
        {"#,##0", 1234567.0L, "1.234.567"},
        {"#,##0.000kg", 1.5L, "1,500kg"},
        {"#,##0kg", 1500.0L, "1.500kg"},
        {"00", 5.0L, "05"},
        {"0.00", -1234.5L, "-1234,50"},
        {"#.##", 0.5L, ",5"},
        {"#,##0.00;(#,##0.00)", -5.0L, "(5,00)"},
        {"#,##0.00;-#,##0.00;zero", 0.0L, "zero"},
        {"\"R$ \"#,##0.00", 10.0L, "R$ 10,00"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(FormatFloat(QString::fromUtf8(c.Mask), c.Value), QString::fromUtf8(c.Shown)) << c.Mask;
    // A Currency is formatted from its exact value, so 2.6750 rounds to 2,68 and the minimum is
    // shown in full.
    EXPECT_EQ(FormatFloat(FmtDecimal2, Currency::FromScaled(26750, 4)), "2,68");
    EXPECT_EQ(FormatFloat(FmtDecimal2, Currency::FromRaw(std::numeric_limits<qint64>::min())),
              "-922.337.203.685.477,58");
}

TEST_P(FormatFloatUnderLocale, GeneralFloatTextUsesPointAndFifteenDigits)
{
    LocaleScope locale(GetParam());
    const struct
    {
        double Value;
        const char *Text;
    } cases[] = {
        {12.5, "12.5"}, {1e20, "1E20"}, {-3.0, "-3"}, {0.0, "0"}, {0.0001, "0.0001"}, {0.00001, "1E-5"},
        {1.5e-7, "1.5E-7"}, {123456789012345.0, "123456789012345"}, {1e15, "1E15"}, {0.1 + 0.2, "0.3"},
        {100.0, "100"},
    };
    // 0.00001 switches to exponent form while 0.0001 does not. 1e15 switches too, but a 15-digit
    // integer is written in full. 0.1 + 0.2 shows as 0.3 at fifteen digits.
    for (const auto &c : cases)
        EXPECT_EQ(FloatToStrGeneral(c.Value), QString::fromUtf8(c.Text)) << c.Text;

    double value = 0;
    EXPECT_TRUE(TryStrToFloatDot(QStringLiteral(" 12.5 "), value));
    EXPECT_EQ(value, 12.5);
    EXPECT_TRUE(TryStrToFloatDot(QStringLiteral("1E20"), value));
    EXPECT_EQ(value, 1e20);
    // Comma, grouping, hex, inf and nan are all refused.
    for (const char *bad : {"12,5", "", "inf", "nan", "1.2.3", "1,000", "0x10"})
        EXPECT_FALSE(TryStrToFloatDot(QString::fromUtf8(bad), value)) << bad;
}

INSTANTIATE_TEST_SUITE_P(Locales, FormatFloatUnderLocale, ::testing::ValuesIn(kTestLocales));
