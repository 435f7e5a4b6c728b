#pragma once

#include "ExValue.h"

#include <QList>
#include <QString>

// Texts of field values in the program's one Brazilian format (decimal ",",
// thousands ".", dd/mm/yyyy, hh:nn:ss), whatever the process locale is.

// A display format read once for a type, for the texts of many values: a grid
// shows thousands of values with the same format.
class TExDisplayFormat
{
public:
    // Format: a numeric mask ("#,##0.00", "0.000") or a date/time mask ("dd/mm/yyyy hh:nn");
    // empty gives the default text of the type.
    explicit TExDisplayFormat(TExFieldType type = TExFieldType::ftUnknown, const QString &format = QString());

    TExFieldType Type() const { return m_type; }
    const QString &Format() const { return m_format; }
    QString Text(const TExValue &value) const;

    // The numeric mask read: decimals shown (at least MinDecimals), integer digits
    // padded to MinInteger, thousands grouped.
    struct NumberMask
    {
        int Decimals = 0;
        int MinDecimals = 0;
        int MinInteger = 0;
        bool Thousands = false;
        QString Suffix;  // literal text after the digits ("%")
    };
    // One piece of a date/time mask: a field of the date or time (Kind 'd', 'M', 'y',
    // 'H', 'm', 's', 'z' with the number of letters) or, with Kind 0, literal text.
    struct DatePart
    {
        char Kind = 0;
        int Letters = 0;
        QString Literal;
    };

private:
    QString NumberText(const TExValue &value) const;
    QString DateTimeText(const TExValue &value) const;

    TExFieldType m_type;
    QString m_format;
    NumberMask m_number;
    QString m_qtMask;            // the date/time mask in Qt's letters
    QList<DatePart> m_dateParts;  // empty when Qt formats the mask
    bool m_hasDate = false, m_hasTime = false;
};

// The text of one value; TExDisplayFormat keeps the format read for many values.
QString FieldValueText(const TExValue &value, TExFieldType type, const QString &format = QString());

// Parses typed text into a value of the type; an empty text (after trimming) is NULL.
TExValue ParseFieldText(const QString &text, TExFieldType type);
// ParseFieldText of a text a person typed: a number is read as ExTypedNumberText reads
// it ("1.500" is 1500, "71.82" is 71,82), and one it cannot read is refused whole.
TExValue ParseTypedText(const QString &text, TExFieldType type);

// The text without blanks and control characters (code points up to 32) on both sides.
QString TrimBlanks(const QString &text);
