/*
 * Parses typed date, time and hour:minute text and formats minutes, dates, times and numbers as
 * text. The entry parsers try digits-only shortcuts first and otherwise split on the regional date
 * or time separator. Missing parts come from ExToday, which uses a replaceable function or else
 * the clock. Rejected text throws EConvertError, which the combined and time-zone readers rethrow
 * with their own message.
 */
#include "ExDateText.h"

#include "ExClock.h"
#include "ExConvertError.h"
#include "ExFormatDateTime.h"
#include "ExFormatFloat.h"
#include "ExRegional.h"

#include <cstdlib>
#include <limits>

namespace {

// Empty until ExSetTodaySeam installs a function; ExToday then uses it instead of the clock.
TExTodayFunc g_today;

bool IsDigitsOnly(const QString &s)
{
    for (const QChar c : s) {
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            return false;
    }
    return true;
}

[[noreturn]] void RaiseInvalidDate(const QString &s)
{
    throw EConvertError(QStringLiteral("\"%1\" não é uma data válida").arg(s));
}

[[noreturn]] void RaiseInvalidTime(const QString &s)
{
    throw EConvertError(QStringLiteral("\"%1\" não é um horário válido").arg(s));
}

// A two-digit year placed in the window of years before the current one.
int ExpandYear(int year, int yearDigits)
{
    if (yearDigits > 2)
        return year;
    const int window = RegionalFormat().TwoDigitYearCenturyWindow;
    const int base = ExToday().year() - window;
    // With today in 2025 and a window of 50, base is 1975: "30" becomes 1930, below base, so 2030,
    // while "80" becomes 1980. A window of 0 only adds the current century.
    year += base / 100 * 100;
    if (window != 0 && year < base)
        year += 100;
    return year;
}

QDate MakeDate(int year, int month, int day, const QString &s)
{
    const QDate date(year, month, day);
    if (!date.isValid())
        RaiseInvalidDate(s);
    return date;
}

int ToInt(const QString &text, bool &ok)
{
    return text.toInt(&ok, 10);
}

// The regional short date format: day/month[/year].
QDate ParseRegionalDate(const QString &s)
{
    const QStringList parts = s.trimmed().split(RegionalFormat().DateSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        RaiseInvalidDate(s);
    // okYear starts true so a text without a year passes; a one- or two-digit year goes through
    // ExpandYear, and a longer year stays as written.
    bool okDay = false, okMonth = false, okYear = true;
    const int day = ToInt(parts[0].trimmed(), okDay);
    const int month = ToInt(parts[1].trimmed(), okMonth);
    int year = ExToday().year();
    if (parts.size() == 3) {
        const QString y = parts[2].trimmed();
        year = ExpandYear(ToInt(y, okYear), static_cast<int>(y.size()));
    }
    if (!okDay || !okMonth || !okYear)
        RaiseInvalidDate(s);
    return MakeDate(year, month, day, s);
}

// hh:nn[:ss].
QTime ParseRegionalTime(const QString &s)
{
    const QStringList parts = s.trimmed().split(RegionalFormat().TimeSeparator);
    if (parts.size() < 2 || parts.size() > 3)
        RaiseInvalidTime(s);
    // The seconds slot starts valid at zero, so "9:30" reads as 09:30:00; the QTime check rejects
    // hours above 23 and minutes above 59.
    bool ok[3] = {false, false, true};
    int values[3] = {0, 0, 0};
    for (qsizetype i = 0; i < parts.size(); ++i)
        values[i] = ToInt(parts[i].trimmed(), ok[i]);
    const QTime time(values[0], values[1], values[2]);
    if (!ok[0] || !ok[1] || !ok[2] || !time.isValid())
        RaiseInvalidTime(s);
    return time;
}

[[noreturn]] void RaiseInvalidHourMinute(const QString &s)
{
    throw EConvertError(QStringLiteral("'%1' não é um tempo válido.").arg(s));
}

} // namespace

TExTodayFunc ExSetTodaySeam(TExTodayFunc func)
{
    TExTodayFunc previous = std::move(g_today);
    g_today = std::move(func);
    return previous;
}

QDate ExToday()
{
    // Without a seam of its own, today follows the clock, so one stopped clock serves both.
    return g_today ? g_today() : ExNow().date();
}

QDate StrToDateEntry(const QString &s)
{
    const qsizetype n = s.size();
    // Only digits-only texts of length 1, 2, 4, 6 or 8 take the shortcut; anything else, the empty
    // text included, goes to the regional parser.
    if (!IsDigitsOnly(s) || !(n == 1 || n == 2 || n == 4 || n == 6 || n == 8))
        return ParseRegionalDate(s);
    const QDate today = ExToday();
    // left(2) on a one-digit text takes the whole text, so "7" is day 7; "070325" gives day 7,
    // month 3 and year 25 through ExpandYear.
    const int day = s.left(2).toInt();
    const int month = n >= 4 ? s.mid(2, 2).toInt() : today.month();
    int year = today.year();
    if (n == 6)
        year = ExpandYear(s.mid(4, 2).toInt(), 2);
    else if (n == 8)
        year = s.mid(4, 4).toInt();
    return MakeDate(year, month, day, s);
}

QTime StrToTimeEntry(const QString &s)
{
    const qsizetype n = s.size();
    if (!IsDigitsOnly(s) || !(n == 1 || n == 2 || n == 4 || n == 6))
        return ParseRegionalTime(s);
    const QTime time(s.left(2).toInt(), n >= 4 ? s.mid(2, 2).toInt() : 0, n == 6 ? s.mid(4, 2).toInt() : 0);
    if (!time.isValid())
        RaiseInvalidTime(s);
    return time;
}

QDateTime StrToDateTimeEntry(const QString &s)
{
    // Only the first blank splits, and both parts are trimmed; without a time part the result is
    // at midnight.
    const qsizetype blank = s.indexOf(QLatin1Char(' '));
    const QString datePart = (blank < 0 ? s : s.left(blank)).trimmed();
    const QString timePart = blank < 0 ? QString() : s.mid(blank + 1).trimmed();
    try {
        const QDate date = StrToDateEntry(datePart);
        const QTime time = timePart.isEmpty() ? QTime(0, 0) : StrToTimeEntry(timePart);
        return QDateTime(date, time);
    } catch (const EConvertError &) {
        throw EConvertError(QStringLiteral("\"%1\" não é uma data e hora válidas").arg(s));
    }
}

int HourMinuteToMinutes(const QString &s)
{
    bool okHours = false;
    bool okMinutes = false;
    int hours = 0;
    int minutes = 0;
    // A digits-only text of three characters matches no branch, so both flags stay false and it
    // raises, as does the empty text; "0130" gives 1 hour 30 minutes and "12345" gives 123 hours
    // 45 minutes.
    if (!IsDigitsOnly(s)) {
        const QStringList parts = s.split(RegionalFormat().TimeSeparator);
        if (parts.size() < 2)
            RaiseInvalidHourMinute(s);
        hours = ToInt(parts[0], okHours);
        minutes = ToInt(parts[1], okMinutes);
    } else if (s.size() == 1 || s.size() == 2) {
        hours = ToInt(s, okHours);
        okMinutes = true;
    } else if (s.size() >= 4) {
        hours = ToInt(s.left(s.size() - 2), okHours);
        minutes = ToInt(s.right(2), okMinutes);
    }
    if (!okHours || !okMinutes)
        RaiseInvalidHourMinute(s);
    // The sum is taken in qint64 so large hour counts raise instead of wrapping.
    const qint64 total = static_cast<qint64>(hours) * 60 + minutes;
    if (total > std::numeric_limits<int>::max() || total < std::numeric_limits<int>::min())
        RaiseInvalidHourMinute(s);
    return static_cast<int>(total);
}

QString MinutesToHourMinute(int minutes)
{
    // One sign in front of the whole text; qint64 holds the magnitude of INT_MIN.
    const qint64 magnitude = std::abs(static_cast<qint64>(minutes));
    const QString text = FormatFloat(QStringLiteral("00"), static_cast<long double>(magnitude / 60))
                         + RegionalFormat().TimeSeparator
                         + FormatFloat(QStringLiteral("00"), static_cast<long double>(magnitude % 60));
    return minutes < 0 ? QLatin1Char('-') + text : text;
}

int TimeZoneToMinutes(const QString &s)
{
    try {
        if (s.startsWith(QLatin1Char('+')))
            return HourMinuteToMinutes(s.mid(1));
        if (s.startsWith(QLatin1Char('-')))
            return -HourMinuteToMinutes(s.mid(1));
        return HourMinuteToMinutes(s);
    } catch (const EConvertError &) {
        // The sign is stripped before HourMinuteToMinutes, so "-0300" reads 0300 as 180 and
        // returns -180.
        throw EConvertError(QStringLiteral("'%1' não é um fuso horário válido.").arg(s));
    }
}

QString MinutesToTimeZone(int minutes)
{
    return minutes < 0 ? MinutesToHourMinute(minutes) : QLatin1Char('+') + MinutesToHourMinute(minutes);
}

QString MinutesToTimeZoneFmt(const QString &format, int minutes)
{
    const QDateTime value = DayNumberToDateTime(static_cast<long double>(std::abs(minutes)) / 1440.0L);
    return (minutes < 0 ? QStringLiteral("-") : QStringLiteral("+")) + FormatDateTime(format, value);
}

quint32 SecondsToMSec(quint16 seconds)
{
    return static_cast<quint32>(seconds) * 1000U;
}

QString DateToSQL(const QDate &date, bool quoted)
{
    const QString text = FormatDateTime(QStringLiteral("yyyy\"-\"mm\"-\"dd"), QDateTime(date, QTime(0, 0)));
    return quoted ? QLatin1Char('\'') + text + QLatin1Char('\'') : text;
}

QString TimeToSQL(const QTime &time, bool quoted)
{
    // The date is there only to build a QDateTime; the format prints just hours, minutes and
    // seconds.
    const QString text = FormatDateTime(QStringLiteral("hh\":\"nn\":\"ss"), QDateTime(QDate(1899, 12, 30), time));
    return quoted ? QLatin1Char('\'') + text + QLatin1Char('\'') : text;
}

QString FloatToSQL(double value)
{
    // The "." is passed explicitly so SQL text does not follow the regional decimal separator.
    return FloatToStrGeneral(value, QLatin1Char('.'));
}
