/*
 * Checks the data-type helpers that edits rely on: which keys each kind takes, how a typed text is
 * normalised, refused or shown through a display format, what Space fills in, and how numbers
 * align. It also checks where a label is placed around its control. The key and text suites run
 * once per entry of kTestLocales through UnderLocale, which pins the locale and fixes today at 15
 * June 2025 for the whole case. The expected texts therefore keep comma decimals, point grouping
 * and day/month/year under every locale. Alignment and label placement run as plain tests because
 * they take no regional setting.
 */
#include "ExDataType.h"
#include "ExDateText.h"
#include "ExLabel.h"
#include "LocaleScope.h"
#include "QtPrinters.h"

#include <gtest/gtest.h>

namespace {

// Every case runs under each test locale: the regional format must not follow it.
class UnderLocale : public ::testing::TestWithParam<const char *>
{
protected:
    // Members are built in declaration order, so the locale is in place before the today seam is
    // swapped. The swap stores the function that was installed before, so the destructor can put
    // it back.
    UnderLocale() : m_locale(GetParam()), m_today(ExSetTodaySeam([] { return QDate(2025, 6, 15); })) {}
    // The destructor body runs before the members are destroyed, so today is restored while the
    // test locale is still active, and the locale is undone last.
    ~UnderLocale() override { ExSetTodaySeam(m_today); }

private:
    // Holds the parameter's locale for the fixture's lifetime and undoes it when the fixture is
    // destroyed.
    LocaleScope m_locale;
    // The today function that was installed before this fixture, kept only so it can be restored.
    TExTodayFunc m_today;
};

// One data type with a string of characters it must take and a string it must refuse. Each
// character of each string is checked on its own.
struct KeysCase
{
    TExDataType Type;
    const char *Accepted;
    const char *Refused;
};

} // namespace

class DataTypeKeys : public UnderLocale
{
};

TEST_P(DataTypeKeys, AcceptTheCharactersOfTheirKindAndRefuseTheOthers)
{
    // Currency refuses the space and float refuses 'e', so neither grouping by spaces nor exponent
    // notation can be typed. Integer takes the point but not the comma, and the string kind
    // refuses nothing.
    const KeysCase cases[] = {
        // The thousands separator too: a typed number is read grouped, or with a point.
        {dtCurrency, "0123456789+-,.", "a/: "},
        {dtFloat, "0123456789+-,.", "a/:e"},
        {dtInteger, "0123456789+-.", ",/:a"},
        {dtDate, "0123456789/", "-:,a "},
        {dtDateTime, "0123456789/:", "-,a"},
        {dtTime, "0123456789:", "/-,a"},
        {dtShortTime, "0123456789:", "/-a"},
        {dtTimeZone, "0123456789+-:", "/,a"},
        {dtString, "a/-:, Z", ""},
    };
    for (const KeysCase &c : cases) {
        for (const QChar ch : QString::fromLatin1(c.Accepted))
            EXPECT_TRUE(ExDataTypeAcceptsChar(c.Type, ch)) << int(c.Type) << " should accept " << QString(ch).toStdString();
        for (const QChar ch : QString::fromLatin1(c.Refused))
            EXPECT_FALSE(ExDataTypeAcceptsChar(c.Type, ch)) << int(c.Type) << " should refuse " << QString(ch).toStdString();
    }
    // Only ASCII digits count for the numeric kinds, even though U+0661 is a Unicode digit.
    EXPECT_FALSE(ExDataTypeAcceptsChar(dtInteger, QChar(0x0661))) << "an Arabic-Indic digit is not a digit here";
    // The string kind takes characters outside ASCII, such as U+00E7.
    EXPECT_TRUE(ExDataTypeAcceptsChar(dtString, QChar(0x00E7)));
}

class DataTypeTexts : public UnderLocale
{
};

// Dates are completed from the fixed today, 15 June 2025. "0703" reads as day 07 and month 03 with
// the current year, giving 07/03/2025, and "7" keeps today's month and year, giving 07/06/2025.
// Currency keeps four decimals, so -0,00015 rounds to -0,0002, and trailing zeros and a leading
// '+' are dropped. A point followed by exactly three digits is grouping ("1.500" becomes 1500).
// Otherwise the point is the decimal mark for currency and float.
TEST_P(DataTypeTexts, NormaliseEachKindInTheRegionalFormat)
{
    struct Case
    {
        TExDataType Type;
        const char *Text;
        const char *Normal;
    } const cases[] = {
        {dtInteger, "+007", "7"},
        {dtInteger, "-12", "-12"},
        {dtCurrency, "1234,5", "1234,5"},
        {dtCurrency, "-0,00015", "-0,0002"},
        {dtCurrency, "+3,10", "3,1"},
        {dtFloat, "1,50", "1,5"},
        {dtFloat, "-2", "-2"},
        // A number as a person types it: grouped thousands, or a point for the decimals.
        {dtCurrency, "1.234,5", "1234,5"},
        {dtCurrency, "71.82", "71,82"},
        {dtFloat, "1.5", "1,5"},
        {dtInteger, "1.500", "1500"},
        {dtDate, "0703", "07/03/2025"},
        {dtDate, "7", "07/06/2025"},
        {dtDate, "07/03/2024", "07/03/2024"},
        {dtDateTime, "07/03/2025 09:30", "07/03/2025 09:30:00"},
        {dtDateTime, "07/03/2025", "07/03/2025"},
        {dtTime, "0930", "09:30:00"},
        {dtShortTime, "093015", "09:30"},
        {dtTimeZone, "-0300", "-03:00"},
        {dtString, " a b ", " a b "},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExNormalForm(c.Type, QString::fromUtf8(c.Text)), QString::fromUtf8(c.Normal)) << c.Text;
}

// Every refusal is an Exception whose message quotes the text as typed. "99999999999" is well
// formed but past the integer range, "1.23,5" has a thousands group of only two digits, and "3102"
// would be day 31 of February. If a conversion succeeds, ADD_FAILURE records it and the loop moves
// on to the next case.
TEST_P(DataTypeTexts, RefuseTextsThatDoNotConvert)
{
    struct Case
    {
        TExDataType Type;
        const char *Text;
        const char *Message;
    } const cases[] = {
        {dtInteger, "12a", "\"12a\" não é um valor inteiro válido"},
        {dtInteger, "99999999999", "\"99999999999\" não é um valor inteiro válido"},
        {dtCurrency, "1.23,5", "\"1.23,5\" não é um valor monetário válido"},
        {dtCurrency, "1,2,3", "\"1,2,3\" não é um valor monetário válido"},
        {dtFloat, "1.5.0", "\"1.5.0\" não é um valor de ponto flutuante válido"},
        {dtInteger, "1.5", "\"1.5\" não é um valor inteiro válido"},
        {dtDate, "3102", "\"3102\" não é uma data válida"},
    };
    for (const Case &c : cases) {
        try {
            ExNormalForm(c.Type, QString::fromUtf8(c.Text));
            ADD_FAILURE() << c.Text << " converted";
        } catch (const Exception &e) {
            EXPECT_EQ(e.Message(), QString::fromUtf8(c.Message));
        }
    }
}

// With an empty format, the shown text is the normal form. With a format, the value is formatted
// in regional style: ",0.00" turns 1234,5 into 1.234,50. A string ignores the format, a text that
// fails to convert is shown unchanged, and an empty text stays empty.
TEST_P(DataTypeTexts, ShowTheValueUnfocusedWithAndWithoutDisplayFormat)
{
    struct Case
    {
        TExDataType Type;
        const char *Format;
        const char *Text;
        const char *Shown;
    } const cases[] = {
        {dtCurrency, ",0.00", "1234,5", "1.234,50"},
        {dtCurrency, "", "1234,50", "1234,5"},
        {dtFloat, "#,##0.000", "-1234,5", "-1.234,500"},
        {dtInteger, "", "+007", "7"},
        {dtInteger, "#,##0", "1234567", "1.234.567"},
        {dtDate, "", "0703", "07/03/2025"},
        {dtDate, "dd/mm/yy", "0703", "07/03/25"},
        {dtTime, "hh:nn", "093015", "09:30"},
        {dtShortTime, "", "0930", "09:30"},
        {dtTimeZone, "", "-0300", "-03:00"},
        {dtString, "#,##0", "abc", "abc"},
        {dtInteger, "#,##0", "12a", "12a"},  // a text that does not convert shows as it is
        {dtCurrency, ",0.00", "", ""},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ExDisplayText(c.Type, QString::fromUtf8(c.Format), QString::fromUtf8(c.Text)),
                  QString::fromUtf8(c.Shown))
            << c.Text << " with " << c.Format;
}

// Space yields a text only for the date and time kinds, built from the moment passed in. The short
// time drops the seconds, so 09:05:03 shows as 09:05. The other kinds return an empty optional,
// which lets the caller tell "no fill" apart from an empty text.
TEST_P(DataTypeTexts, SpaceFillsOnlyDatesAndTimes)
{
    const QDateTime now(QDate(2025, 3, 7), QTime(9, 5, 3));
    EXPECT_EQ(ExDataTypeSpaceText(dtDate, now), std::optional<QString>(QStringLiteral("07/03/2025")));
    EXPECT_EQ(ExDataTypeSpaceText(dtDateTime, now), std::optional<QString>(QStringLiteral("07/03/2025 09:05:03")));
    EXPECT_EQ(ExDataTypeSpaceText(dtTime, now), std::optional<QString>(QStringLiteral("09:05:03")));
    EXPECT_EQ(ExDataTypeSpaceText(dtShortTime, now), std::optional<QString>(QStringLiteral("09:05")));
    for (const TExDataType type : {dtCurrency, dtFloat, dtInteger, dtString, dtTimeZone})
        EXPECT_FALSE(ExDataTypeSpaceText(type, now).has_value()) << int(type);
}

// Each parameterised suite gets one instance per entry of kTestLocales.
INSTANTIATE_TEST_SUITE_P(Locales, DataTypeKeys, ::testing::ValuesIn(kTestLocales));
INSTANTIATE_TEST_SUITE_P(Locales, DataTypeTexts, ::testing::ValuesIn(kTestLocales));

// Numbers align right and every other kind aligns left, whatever the locale.
TEST(DataType, AlignsNumbersToTheRight)
{
    for (const TExDataType type : {dtCurrency, dtFloat, dtInteger})
        EXPECT_EQ(ExDataTypeAlignment(type), taRightJustify) << int(type);
    for (const TExDataType type : {dtDate, dtDateTime, dtString, dtTime, dtShortTime, dtTimeZone})
        EXPECT_EQ(ExDataTypeAlignment(type), taLeftJustify) << int(type);
}

// Left positions place the label at control.x - width - gap = 100 - 40 - 2 = 58, and right
// positions at x + 120 + 2 = 222. Top positions use y - 13 - 2 = 35 and bottom positions use 50 +
// 21 + 2 = 73. Centre offsets are (21 - 13) / 2 = 4 vertically and (120 - 40) / 2 = 40
// horizontally. Bottom and right alignments take the whole difference, giving 58 and 180.
TEST(LabelPlacement, PutsTheLabelOnTheSideAndAlignmentOfEachPosition)
{
    // A control at (100, 50), 120 x 21; a label 40 x 13; 2 pixels apart.
    const QRect control(100, 50, 120, 21);
    const QSize label(40, 13);
    const struct
    {
        TExPosition Pos;
        QPoint At;
    } cases[] = {
        {poLeftTop, {58, 50}},     {poLeftCenter, {58, 54}},    {poLeftBottom, {58, 58}},
        {poRightTop, {222, 50}},   {poRightCenter, {222, 54}},  {poRightBottom, {222, 58}},
        {poTopLeft, {100, 35}},    {poTopCenter, {140, 35}},    {poTopRight, {180, 35}},
        {poBottomLeft, {100, 73}}, {poBottomCenter, {140, 73}}, {poBottomRight, {180, 73}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExLabelPlacement(c.Pos, control, label, 2), c.At) << int(c.Pos);
}

// TopCenter gives 100 + (20 - 41) / 2 = 90, with y = 50 - 13 - 2 = 35. RightCenter with a zero gap
// gives x = 100 + 20 = 120 and y = 50 + (10 - 13) / 2 = 49.
TEST(LabelPlacement, HalvesTowardZeroWhenTheLabelIsLargerThanTheControl)
{
    // (20 - 41) / 2 = -10, not -11; (10 - 13) / 2 = -1, not -2.
    EXPECT_EQ(ExLabelPlacement(poTopCenter, QRect(100, 50, 20, 10), QSize(41, 13), 2), QPoint(90, 35));
    EXPECT_EQ(ExLabelPlacement(poRightCenter, QRect(100, 50, 20, 10), QSize(41, 13), 0), QPoint(120, 49));
}
