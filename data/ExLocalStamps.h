#pragma once

#include <QDate>
#include <QDateTime>

#include <array>
#include <cstdint>
#include <limits>

// Local date-times of many timestamps, each exactly the QDateTime(date, time) that
// Qt builds through the system's mktime. A day whose offset from UTC holds from its
// first to its last millisecond is built that way once; its other times are the same
// value moved by their time of day. Days with a change of offset, and any build of
// Qt whose values do not move that way, are built value by value.
class TExLocalStamps
{
public:
    QDateTime Make(const QDate &date, int msecsOfDay);

private:
    struct Day
    {
        qint64 Julian = std::numeric_limits<qint64>::min();
        std::uint64_t Start = 0;  // the value at 00:00:00.000
        bool Moves = false;       // the day's other times are Start moved
    };
    Day &Find(const QDate &date);

    std::array<Day, 64> m_days;  // by day number, the latest day of each slot
};
