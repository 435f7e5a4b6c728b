#include "ExLocalStamps.h"

#include <cstring>

namespace {

// A QDateTime is one 64-bit word; a local time of 1970 +- 2 million years keeps its
// milliseconds in the upper 56 bits and its status in the lower 8.
static_assert(sizeof(QDateTime) == sizeof(std::uint64_t));
constexpr int kStatusBits = 8;
constexpr std::uint64_t kStatusMask = 0xff;
constexpr std::uint64_t kShortData = 0x01;
constexpr std::uint64_t kValidDateTime = 0x08;
constexpr int kLastMsecOfDay = 24 * 3600 * 1000 - 1;

std::uint64_t Bits(const QDateTime &value)
{
    std::uint64_t bits;
    std::memcpy(&bits, static_cast<const void *>(&value), sizeof(bits));
    return bits;
}

}  // namespace

TExLocalStamps::Day &TExLocalStamps::Find(const QDate &date)
{
    const qint64 julian = date.toJulianDay();
    Day &day = m_days[static_cast<size_t>(julian) % m_days.size()];
    if (day.Julian == julian)
        return day;
    day.Julian = julian;
    const QDateTime first(date, QTime(0, 0));
    const QDateTime last(date, QTime::fromMSecsSinceStartOfDay(kLastMsecOfDay));
    const std::uint64_t a = Bits(first), b = Bits(last);
    // Checked on the day's own two values: the same status (valid, standard or
    // daylight time, held in place), the same offset, and the milliseconds apart.
    day.Start = a;
    day.Moves = (a & kStatusMask) == (b & kStatusMask) && (a & kShortData) && (a & kValidDateTime) &&
                b - a == static_cast<std::uint64_t>(kLastMsecOfDay) << kStatusBits &&
                first.offsetFromUtc() == last.offsetFromUtc();
    return day;
}

QDateTime TExLocalStamps::Make(const QDate &date, int msecsOfDay)
{
    const Day &day = Find(date);
    if (!day.Moves || msecsOfDay < 0 || msecsOfDay > kLastMsecOfDay)
        return QDateTime(date, QTime::fromMSecsSinceStartOfDay(msecsOfDay));
    const std::uint64_t bits = day.Start + (static_cast<std::uint64_t>(msecsOfDay) << kStatusBits);
    QDateTime value;  // short and null: nothing of its own to free when overwritten
    std::memcpy(static_cast<void *>(&value), &bits, sizeof(bits));
    return value;
}
