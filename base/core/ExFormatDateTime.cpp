/*
 * Converts date-times to text and to and from day numbers. FormatDateTime reads the format once.
 * Each run of one letter is a field, and the run's length sets its width. The separators come from
 * RegionalFormat, and a run of five d's expands the regional short date through the same function.
 * A day number counts whole days from kDayZero and holds the time as the day's fraction, to the
 * millisecond.
 */
#include "ExFormatDateTime.h"

#include "ExRegional.h"

#include <cmath>

namespace {

const QDate kDayZero(1899, 12, 30);
constexpr qint64 kMSecsPerDay = 86400000;
// Far wider than any date QDate holds, and well inside qint64 for the conversion.
constexpr long double kMaxDayNumber = 1e15L;

qsizetype RunLength(const QString &format, qsizetype i)
{
    // Compares without case, so "dD" is one run of two.
    const QChar c = format[i].toLower();
    qsizetype n = 1;
    while (i + n < format.size() && format[i + n].toLower() == c)
        ++n;
    return n;
}

QString TwoDigits(int value)
{
    return QString::number(value).rightJustified(2, QLatin1Char('0'));
}

} // namespace

QString FormatDateTime(const QString &format, const QDateTime &value)
{
    const TExFormatSettings &fs = RegionalFormat();
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Set by an h field and cleared by the next date or time field, so the m in "hh:mm" reads
    // minutes while the m in "dd/mm" reads the month. Separators, literals and z leave it as it
    // is.
    bool afterHour = false;
    for (qsizetype i = 0; i < format.size();) {
        const QChar c = format[i];
        const QChar lower = c.toLower();
        // A quote copies everything up to its match; an unclosed quote takes the rest of the
        // format.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = format.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? format.size() : end;
            out += format.mid(i + 1, stop - i - 1);
            i = stop + 1;
            continue;
        }
        const qsizetype n = RunLength(format, i);
        if (lower == QLatin1Char('d')) {
            // Runs of 2 to 4 d's all give the two-digit day; 5 or more give the regional short
            // date.
            if (n >= 5)
                out += FormatDateTime(fs.ShortDateFormat, value);
            else
                out += n >= 2 ? TwoDigits(date.day()) : QString::number(date.day());
            afterHour = false;
        } else if (lower == QLatin1Char('m')) {
            const int number = afterHour ? time.minute() : date.month();
            out += n >= 2 ? TwoDigits(number) : QString::number(number);
            afterHour = false;
        } else if (lower == QLatin1Char('y')) {
            // Three or more y's give the year padded to four digits; one or two give its last two
            // digits, so 2024 gives "24".
            out += n >= 3 ? QString::number(date.year()).rightJustified(4, QLatin1Char('0'))
                          : TwoDigits(date.year() % 100);
            afterHour = false;
        } else if (lower == QLatin1Char('h')) {
            out += n >= 2 ? TwoDigits(time.hour()) : QString::number(time.hour());
            afterHour = true;
        } else if (lower == QLatin1Char('n')) {
            out += n >= 2 ? TwoDigits(time.minute()) : QString::number(time.minute());
            afterHour = false;
        } else if (lower == QLatin1Char('s')) {
            out += n >= 2 ? TwoDigits(time.second()) : QString::number(time.second());
            afterHour = false;
        } else if (lower == QLatin1Char('z')) {
            // zzz pads the milliseconds to three digits; a shorter run leaves them unpadded.
            out += n >= 3 ? QString::number(time.msec()).rightJustified(3, QLatin1Char('0'))
                          : QString::number(time.msec());
        } else if (c == QLatin1Char('/')) {
            out += QString(n, fs.DateSeparator);
        } else if (c == QLatin1Char(':')) {
            out += QString(n, fs.TimeSeparator);
        } else {
            // Any other run, letters included, is copied as it stands.
            out += format.mid(i, n);
        }
        i += n;
    }
    return out;
}

QDateTime DayNumberToDateTime(long double dayNumber)
{
    // Checked before the cast to qint64 below, which needs a finite value in range.
    if (!std::isfinite(dayNumber) || std::fabs(dayNumber) > kMaxDayNumber)
        return QDateTime();
    // floor, not truncation, so a negative number keeps a positive time: -0.25 is day -1 at 18:00,
    // that is 29 December 1899.
    long double days = std::floor(dayNumber);
    // The fraction rounds to the nearest millisecond: .5 gives 43200000 ms, 12:00.
    qint64 msecs = std::llroundl((dayNumber - days) * kMSecsPerDay);
    if (msecs >= kMSecsPerDay) {  // a fraction that rounds up to the next midnight
        days += 1;
        msecs = 0;
    }
    return QDateTime(kDayZero.addDays(static_cast<qint64>(days)),
                     QTime::fromMSecsSinceStartOfDay(static_cast<int>(msecs)));
}

long double DateTimeToDayNumber(const QDateTime &value)
{
    // Whole days from kDayZero plus the time as a fraction of a day: 1 January 1900 at 06:00 gives
    // 2.25.
    const long double days = static_cast<long double>(kDayZero.daysTo(value.date()));
    return days + static_cast<long double>(value.time().msecsSinceStartOfDay()) / kMSecsPerDay;
}
