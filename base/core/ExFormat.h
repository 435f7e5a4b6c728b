#pragma once

#include "ExCurrency.h"

#include <QByteArray>
#include <QDate>
#include <QString>

// Number format masks of the program (the syntax of FormatFloat).
inline const QString FmtDecimal2 = QStringLiteral("#,##0.00");
inline const QString FmtDecimal2To4 = QStringLiteral("#,##0.00##");
inline const QString FmtPercent2 = QStringLiteral("#,##0.00%");
inline const QString FmtPercent0 = QStringLiteral("#,##0%");
inline const QString FmtDecimal0To4 = QStringLiteral("#,##0.####");
inline const QString FmtInteger = QStringLiteral("#,##0");
inline const QString FmtKg3 = QStringLiteral("#,##0.000kg");
inline const QString FmtKg0 = QStringLiteral("#,##0kg");

// CRC-32 of polynomial 0xEDB88320 without the final inversion (the keys of the
// update file's items depend on exactly this form).
void UpdateCrc32(const char *buffer, qsizetype count, quint32 &crc);
// Starts from 0xFFFFFFFF; the result as a signed 32-bit number ("abc" gives 0xCADBBE3D).
qint32 StrCrc32(const QByteArray &bytes);
qint32 StrCrc32(const QString &text);  // over the UTF-8 bytes

// Masks of Brazilian identifiers; a text with another number of digits comes back as it is.
QString FormatCPF(const QString &s);      // 999.999.999-99
QString FormatCNPJ(const QString &s);     // 99.999.999/9999-99
QString FormatCPFCNPJ(const QString &s);
QString FormatCEP(const QString &s);      // 99999-999
QString FormatPhone(const QString &s);    // (99) 99999-9999, 0800-999-9999, ...

// Fixed-width texts of character-grid print-outs. Width 0: no fixed width; a longer
// text becomes Width question marks. Without ShowValue the digits become "?".
QString FormatNumberText(const QString &mask, long double value, quint8 width, bool showValue);
QString FormatDecimalText(long double value, quint8 width, bool showValue);
QString FormatPercentText(long double value, quint8 width, bool showValue);
QString FormatIntegerText(qint64 value, quint8 width, bool showValue);
// The same for an amount held exactly, without a trip through binary fractions.
QString FormatNumberText(const QString &mask, Currency value, quint8 width, bool showValue);
QString FormatDecimalText(Currency value, quint8 width, bool showValue);
QString FormatPercentText(Currency value, quint8 width, bool showValue);
QString FormatDateText(const QDate &value, quint8 width, bool showValue);  // padded on the right

// "Cliente...:" for width 10; "Cliente:" for width 0.
QString LabelText(const QString &caption, quint8 width);
QString LabelValueText(const QString &caption, const QString &value, quint8 width);
// hh:nn:ss of a duration, hours not wrapped at 24.
QString ElapsedTimeText(quint32 milliseconds);
