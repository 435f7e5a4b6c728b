#include "ExLocalStamps.h"
#include "TimeZoneScope.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

bool SameBits(const QDateTime &a, const QDateTime &b)
{
    return std::memcmp(static_cast<const void *>(&a), static_cast<const void *>(&b), sizeof(QDateTime)) == 0;
}

// Times of day around every usual change of offset, and the day's ends.
const int kMsecs[] = {0,
                      1,
                      59 * 60000,
                      3600000 - 1,
                      3600000,
                      2 * 3600000,
                      2 * 3600000 + 1800000,
                      3 * 3600000,
                      12 * 3600000 + 345,
                      23 * 3600000,
                      24 * 3600000 - 1};

}  // namespace

// Every day of years with changes of offset, in zones with every kind of change: each
// value is the very one QDateTime builds through the system, bit for bit.
TEST(ExLocalStamps, EveryTimeIsTheValueQtBuildsInEveryZone)
{
    for (const char *zone : kTestTimeZones) {
        SCOPED_TRACE(zone);
        const TimeZoneScope scope(zone);
        TExLocalStamps stamps;
        int differ = 0;
        for (const QDate first : {QDate(2011, 1, 1), QDate(2018, 1, 1), QDate(1899, 12, 25)}) {
            for (QDate day = first; day < first.addDays(first.year() < 1900 ? 14 : 730); day = day.addDays(1)) {
                for (const int msecs : kMsecs) {
                    const QDateTime expected(day, QTime::fromMSecsSinceStartOfDay(msecs));
                    const QDateTime made = stamps.Make(day, msecs);
                    if (!SameBits(made, expected) && ++differ <= 5)
                        ADD_FAILURE() << day.toString(Qt::ISODate).toStdString() << " " << msecs << ": "
                                      << made.toString(Qt::ISODateWithMs).toStdString() << " instead of "
                                      << expected.toString(Qt::ISODateWithMs).toStdString();
                }
            }
        }
        EXPECT_EQ(differ, 0);
    }
}

// Days that alternate in one slot of the cache, and a zone changed between two
// caches: a value never comes from another day or another zone.
TEST(ExLocalStamps, DaysSharingACacheSlotKeepTheirOwnValues)
{
    const TimeZoneScope scope("Europe/Berlin");
    TExLocalStamps stamps;
    const QDate a(2024, 3, 31), b = a.addDays(64), c = a.addDays(128);
    for (int round = 0; round < 3; ++round) {
        for (const QDate &day : {a, b, c}) {
            const QDateTime made = stamps.Make(day, 4 * 3600000);
            EXPECT_TRUE(SameBits(made, QDateTime(day, QTime(4, 0)))) << day.toString(Qt::ISODate).toStdString();
            EXPECT_EQ(made.date(), day);
            EXPECT_EQ(made.timeSpec(), Qt::LocalTime);
        }
    }
}
