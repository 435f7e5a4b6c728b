/*
 * Covers the typed-entry parsers for dates, times and date-times, which accept bare digits or
 * separated parts and otherwise raise EConvertError quoting the input. Also covers minute texts
 * for durations and time zones, day-number conversion and SQL literals. DateEntry swaps the
 * "today" source through ExSetTodaySeam, so missing day, month or year parts are filled from a
 * fixed date. It restores the previous source in TearDown so other tests see the real clock. The
 * entry tests repeat for each kTestLocales entry.
 */
#include "ExConvertError.h"
#include "ExDateText.h"
#include "ErrorOf.h"
#include "ExFormatDateTime.h"
#include "LocaleScope.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Today is 15 June 2026 for every test here.
class DateEntry : public ::testing::TestWithParam<const char *>
{
protected:
    void SetUp() override { m_previous = ExSetTodaySeam([] { return QDate(2026, 6, 15); }); }
    void TearDown() override { ExSetTodaySeam(m_previous); }

    // The source that was in place before SetUp, put back in TearDown.
    TExTodayFunc m_previous;
};

} // namespace

// Two-digit years: "75" gives 2075 but "76" gives 1976, so the cut lies between them; "25" and
// "80" fall on either side.
TEST_P(DateEntry, DigitsTakeTheMissingPartsFromToday)
{
    LocaleScope locale(GetParam());
    const struct
    {
        const char *Text;
        QDate Date;
    } cases[] = {
        {"7", QDate(2026, 6, 7)},         {"07", QDate(2026, 6, 7)},
        {"0703", QDate(2026, 3, 7)},      {"070325", QDate(2025, 3, 7)},
        {"070380", QDate(1980, 3, 7)},    {"070376", QDate(1976, 3, 7)},
        {"070375", QDate(2075, 3, 7)},    {"07032025", QDate(2025, 3, 7)},
        {"07/03/2025", QDate(2025, 3, 7)}, {"7/3/25", QDate(2025, 3, 7)},
        {"7/3", QDate(2026, 3, 7)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(StrToDateEntry(QString::fromUtf8(c.Text)), c.Date) << c.Text;

    // Day 31 in February fails, though each part alone is in range.
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToDateEntry("310225"); }), "\"310225\" não é uma data válida");
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToDateEntry("31"); }), "\"31\" não é uma data válida");  // June has 30
    // Three digits match no accepted length and are refused rather than guessed.
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToDateEntry("123"); }), "\"123\" não é uma data válida");
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToDateEntry(""); }), "\"\" não é uma data válida");
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToDateEntry("2025-03-07"); }), "\"2025-03-07\" não é uma data válida");
}

TEST_P(DateEntry, TimesAndDateTimes)
{
    LocaleScope locale(GetParam());
    // A lone number is the hour; four and six digits are hhmm and hhmmss.
    EXPECT_EQ(StrToTimeEntry("9"), QTime(9, 0));
    EXPECT_EQ(StrToTimeEntry("0930"), QTime(9, 30));
    EXPECT_EQ(StrToTimeEntry("093015"), QTime(9, 30, 15));
    EXPECT_EQ(StrToTimeEntry("9:30"), QTime(9, 30));
    EXPECT_EQ(StrToTimeEntry("09:30:15"), QTime(9, 30, 15));
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToTimeEntry("2460"); }), "\"2460\" não é um horário válido");
    // "930" is refused like a three-digit date; hour 24 in "2460" is out of range.
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToTimeEntry("930"); }), "\"930\" não é um horário válido");

    // The date and time parts are split at the space; with no time the result is midnight.
    EXPECT_EQ(StrToDateTimeEntry("07032025 0930"), QDateTime(QDate(2025, 3, 7), QTime(9, 30)));
    EXPECT_EQ(StrToDateTimeEntry("07032025"), QDateTime(QDate(2025, 3, 7), QTime(0, 0)));
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToDateTimeEntry("07032025 2460"); }),
              "\"07032025 2460\" não é uma data e hora válidas");
    EXPECT_EQ(ErrorOf<EConvertError>([] { StrToDateTimeEntry("320325 10"); }), "\"320325 10\" não é uma data e hora válidas");
}

INSTANTIATE_TEST_SUITE_P(Locales, DateEntry, ::testing::ValuesIn(kTestLocales));

TEST(ExDateText, HourMinuteAndTimeZoneTexts)
{
    // "10000" is 100 hours and 0 minutes, so the last two digits are the minutes. Seconds after a
    // second colon are dropped.
    EXPECT_EQ(HourMinuteToMinutes("0130"), 90);
    EXPECT_EQ(HourMinuteToMinutes("1:30"), 90);
    EXPECT_EQ(HourMinuteToMinutes("2"), 120);
    EXPECT_EQ(HourMinuteToMinutes("10000"), 6000);
    EXPECT_EQ(HourMinuteToMinutes("1:30:59"), 90);
    EXPECT_EQ(ErrorOf<EConvertError>([] { HourMinuteToMinutes("130"); }), "'130' não é um tempo válido.");
    EXPECT_EQ(ErrorOf<EConvertError>([] { HourMinuteToMinutes(""); }), "'' não é um tempo válido.");
    EXPECT_EQ(ErrorOf<EConvertError>([] { HourMinuteToMinutes("1h"); }), "'1h' não é um tempo válido.");
    // 35791394 × 60 + 7 is 2147483647, the int maximum; one more minute overflows and is an error,
    // not a wrap.
    EXPECT_EQ(HourMinuteToMinutes("35791394:07"), std::numeric_limits<int>::max());
    EXPECT_EQ(ErrorOf<EConvertError>([] { HourMinuteToMinutes("35791394:08"); }), "'35791394:08' não é um tempo válido.");
    EXPECT_EQ(ErrorOf<EConvertError>([] { HourMinuteToMinutes("99999999:00"); }), "'99999999:00' não é um tempo válido.");
    EXPECT_EQ(ErrorOf<EConvertError>([] { HourMinuteToMinutes("9999999900"); }), "'9999999900' não é um tempo válido.");
    EXPECT_EQ(ErrorOf<EConvertError>([] { TimeZoneToMinutes("-99999999:00"); }), "'-99999999:00' não é um fuso horário válido.");

    EXPECT_EQ(MinutesToHourMinute(90), "01:30");
    EXPECT_EQ(MinutesToHourMinute(1500), "25:00");
    EXPECT_EQ(MinutesToHourMinute(-90), "-01:30");
    EXPECT_EQ(MinutesToHourMinute(-30), "-00:30");
    // INT_MIN formats as its full magnitude.
    EXPECT_EQ(MinutesToHourMinute(std::numeric_limits<int>::min()), "-35791394:08");
    EXPECT_EQ(TimeZoneToMinutes("-0300"), -180);
    EXPECT_EQ(TimeZoneToMinutes("+05:30"), 330);
    EXPECT_EQ(TimeZoneToMinutes("0200"), 120);
    EXPECT_EQ(ErrorOf<EConvertError>([] { TimeZoneToMinutes("-3x"); }), "'-3x' não é um fuso horário válido.");
    EXPECT_EQ(MinutesToTimeZone(-180), "-03:00");
    EXPECT_EQ(MinutesToTimeZone(0), "+00:00");
    EXPECT_EQ(MinutesToTimeZone(std::numeric_limits<int>::min()), "-35791394:08");
    // "hhnn" drops the colon. The sign is always shown, with "+" for zero.
    EXPECT_EQ(MinutesToTimeZoneFmt("hhnn", 330), "+0530");
    EXPECT_EQ(SecondsToMSec(65535), 65535000U);
}

TEST(ExDateText, DayNumbersBeyondTheCalendarGiveAnInvalidDateTime)
{
    // Day numbers count from 30 Dec 1899; 0.375 of a day is 09:00.
    EXPECT_EQ(DayNumberToDateTime(45723.375L), QDateTime(QDate(2025, 3, 7), QTime(9, 0)));
    // -1.5 is floored to day -2 (28 Dec 1899), plus half a day, which is noon.
    EXPECT_EQ(DayNumberToDateTime(-1.5L), QDateTime(QDate(1899, 12, 28), QTime(12, 0)));
    // Non-finite values and magnitudes from 1e14 days give an invalid QDateTime instead of an
    // error.
    const long double invalid[] = {NAN, INFINITY, -INFINITY, 1e300L, -1e19L, 1e14L, -1e14L};
    for (const long double day : invalid)
        EXPECT_FALSE(DayNumberToDateTime(day).isValid()) << static_cast<double>(day);
}

// A true flag wraps the literal in single quotes. Floats use a point and an upper-case E exponent
// under every locale.
TEST(ExDateText, SqlLiteralsDoNotFollowTheLocale)
{
    for (const char *name : kTestLocales) {
        LocaleScope locale(name);
        EXPECT_EQ(DateToSQL(QDate(2025, 3, 7), false), "2025-03-07");
        EXPECT_EQ(DateToSQL(QDate(2025, 3, 7), true), "'2025-03-07'");
        EXPECT_EQ(TimeToSQL(QTime(21, 5, 9), true), "'21:05:09'");
        EXPECT_EQ(FloatToSQL(1234.5), "1234.5");
        EXPECT_EQ(FloatToSQL(-0.1), "-0.1");
        EXPECT_EQ(FloatToSQL(1e20), "1E20");
    }
}
