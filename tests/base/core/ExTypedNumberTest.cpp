#include "ExTypedNumber.h"

#include <gtest/gtest.h>

// A number as a person types it: thousands grouped with the dot keep their meaning, a
// dot that cannot group thousands is the decimal point, and anything else is no number
// (never a number made of its digits alone).
TEST(TypedNumber, ThousandsGroupedKeepTheirMeaningALoneDotIsTheDecimalPointTheRestIsNoNumber)
{
    const struct
    {
        const char *Text;
        const char *Plain;  // nullptr: no number
    } cases[] = {
        {"1,5", "1.5"},
        {"1.500", "1500"},
        {"1.500,25", "1500.25"},
        {"12.345.678", "12345678"},
        {"-1.500", "-1500"},
        {" +7 ", "7"},
        {",5", "0.5"},
        {"1.5", "1.5"},
        {"71.82", "71.82"},
        {"2.5", "2.5"},
        {"0.500", "0.500"},     // a group cannot begin with 0
        {"1234.567", "1234.567"},  // nor have four digits
        {".5", "0.5"},
        {"1.", "1"},
        {"1.2.3", nullptr},
        {"1.5.000", nullptr},
        {"1.50,5", nullptr},
        {"1,500.25", nullptr},
        {"1,2,3", nullptr},
        {"1.500.", nullptr},
        {"12a", nullptr},
        {"1 500", nullptr},
        {".", nullptr},
        {"-", nullptr},
        {"", nullptr},
    };
    for (const auto &c : cases) {
        const std::optional<QString> plain = ExTypedNumberText(QString::fromUtf8(c.Text));
        if (c.Plain)
            EXPECT_EQ(plain.value_or(QStringLiteral("(none)")), QString::fromUtf8(c.Plain)) << c.Text;
        else
            EXPECT_FALSE(plain.has_value()) << c.Text << " read as " << plain->toStdString();
    }
    EXPECT_EQ(ExTypedCurrency(u"1.500,25"), Currency::FromScaled(150025, 2));
    EXPECT_EQ(ExTypedCurrency(u"71.82"), Currency::FromScaled(7182, 2));
    EXPECT_EQ(ExTypedInteger(u"1.500"), 1500);
    EXPECT_EQ(ExTypedInteger(u"1.5"), std::nullopt) << "a whole number has no decimals";
    EXPECT_EQ(ExTypedInteger(u"99999999999999999999"), std::nullopt);
    EXPECT_DOUBLE_EQ(ExTypedFloat(u"2.5").value_or(0), 2.5);
}
