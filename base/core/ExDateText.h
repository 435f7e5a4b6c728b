#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QTime>
#include <functional>

// Typing shortcuts of date and time fields (digits only, the missing parts taken from
// today), hour:minute and time-zone texts, and the literals written into SQL text.
// Unreadable texts raise EConvertError.

// "7" = day 7 of this month, "0703" = 7 March, "070325" and "07032025" full dates;
// texts with separators are read in the regional short date format (dd/mm/yyyy).
QDate StrToDateEntry(const QString &s);
// "9" = 09:00, "0930", "093015"; texts with separators as hh:nn[:ss].
QTime StrToTimeEntry(const QString &s);
// The date before the first blank, the time (optional) after it.
QDateTime StrToDateTimeEntry(const QString &s);

// "1:30", "0130" and "130"(refused) as minutes.
int HourMinuteToMinutes(const QString &s);
QString MinutesToHourMinute(int minutes);       // 90 gives "01:30"
int TimeZoneToMinutes(const QString &s);        // "-0300" gives -180
QString MinutesToTimeZone(int minutes);         // -180 gives "-03:00"
QString MinutesToTimeZoneFmt(const QString &format, int minutes);
quint32 SecondsToMSec(quint16 seconds);

QString DateToSQL(const QDate &date, bool quoted);  // 2025-03-07
QString TimeToSQL(const QTime &time, bool quoted);  // 24-hour hh:nn:ss
QString FloatToSQL(double value);                   // up to 15 digits, "."

// The day the entries above take as today: the clock's date unless a test installs its
// own (returns the previous one).
using TExTodayFunc = std::function<QDate()>;
TExTodayFunc ExSetTodaySeam(TExTodayFunc func);
QDate ExToday();
