#pragma once

#include <QDateTime>
#include <QString>

// Date and time texts in the program's format syntax: d dd (day), ddddd (the regional
// short date), m mm (month, or minutes right after an hour), yy yyyy, h hh, n nn,
// s ss, z zzz, "/" and ":" (the regional separators), text in quotes literal. Letters
// are matched without case.
QString FormatDateTime(const QString &format, const QDateTime &value);

// A day number (days since 30 December 1899, the time as the fraction) as a date-time;
// NaN, infinities and days beyond the calendar give an invalid one.
QDateTime DayNumberToDateTime(long double dayNumber);
long double DateTimeToDayNumber(const QDateTime &value);
