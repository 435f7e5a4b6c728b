#pragma once

#include "ExValue.h"

#include <QString>

// Texts of field values in the program's one Brazilian format (decimal ",",
// thousands ".", dd/mm/yyyy, hh:nn:ss), whatever the process locale is.

// Format: a numeric mask ("#,##0.00", "0.000") or a date/time mask ("dd/mm/yyyy hh:nn");
// empty gives the default text of the type.
QString FieldValueText(const TExValue &value, TExFieldType type, const QString &format = QString());

// Parses typed text into a value of the type; an empty text (after trimming) is NULL.
TExValue ParseFieldText(const QString &text, TExFieldType type);

// The text without blanks and control characters (code points up to 32) on both sides.
QString TrimBlanks(const QString &text);
