/*
 * Formats values for screens and character-grid print-outs, and computes CRC-32 keys of byte
 * strings. The identifier and phone formatters keep only the digits, choose a layout by their
 * count, and cut them into pieces joined by separators through Pieces; a count with no layout
 * returns the input. The fixed-width formatters build the text through FormatFloat or
 * FormatDateTime, and FitWidth then pads it, or turns it into question marks, so that a column
 * never grows past its width.
 */
#include "ExFormat.h"
#include "ExString.h"

#include "ExFormatDateTime.h"
#include "ExFormatFloat.h"

#include <array>

namespace {

// Each entry is its index run through eight one-bit steps of the polynomial, so UpdateCrc32
// handles a whole byte with one lookup.
std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 n = 0; n < 256; ++n) {
        quint32 c = n;
        for (int k = 0; k < 8; ++k)
            c = (c & 1U) ? 0xEDB88320U ^ (c >> 1) : c >> 1;
        table[n] = c;
    }
    return table;
}

// The text padded with blanks (left or right) to width, or width question marks
// when longer.
QString FitWidth(const QString &text, quint8 width, bool padLeft)
{
    // Width 0 means no fixed width, so the text passes as it is; an exact fit needs no padding.
    if (width == 0 || text.size() == width)
        return text;
    if (text.size() > width)
        return QString(width, QLatin1Char('?'));
    return padLeft ? text.rightJustified(width, QLatin1Char(' ')) : text.leftJustified(width, QLatin1Char(' '));
}

// The given pieces of d, with the separators between them in turn.
QString Pieces(const QString &d, std::initializer_list<std::pair<int, int>> parts, const QString &separators)
{
    // Separator i-1 goes before piece i, so separators has one character fewer than parts: CPF
    // digits "12345678901" cut into 123, 456, 789 and 01 and joined by '.', '.', '-' give
    // "123.456.789-01".
    QString out;
    int i = 0;
    for (const auto &[from, length] : parts) {
        if (i > 0)
            out += separators[i - 1];
        out += d.mid(from, length);
        ++i;
    }
    return out;
}

} // namespace

void UpdateCrc32(const char *buffer, qsizetype count, quint32 &crc)
{
    // Built on first use; C++ initializes a function-local static once, even across threads.
    static const std::array<quint32, 256> table = MakeCrcTable();
    // Byte by byte: the low byte of crc XOR the input byte picks the entry, which is folded into
    // crc shifted right by 8.
    for (qsizetype i = 0; i < count; ++i)
        crc = (crc >> 8) ^ table[(crc ^ static_cast<quint8>(buffer[i])) & 0xFFU];
}

qint32 StrCrc32(const QByteArray &bytes)
{
    // Starts from all ones and never inverts at the end, so the result is the bitwise NOT of the
    // common CRC-32 of the same bytes.
    quint32 crc = 0xFFFFFFFFU;
    UpdateCrc32(bytes.constData(), bytes.size(), crc);
    // The cast keeps the bits, so a CRC with the top bit set comes back negative: 0xCADBBE3D
    // becomes -891568579.
    return static_cast<qint32>(crc);
}

qint32 StrCrc32(const QString &text)
{
    // Hashes the UTF-8 encoding, so a text gives the same key whatever the system code page.
    return StrCrc32(text.toUtf8());
}

QString FormatCPF(const QString &s)
{
    const QString d = StrOnlyDigits(s);
    return d.size() == 11 ? Pieces(d, {{0, 3}, {3, 3}, {6, 3}, {9, 2}}, QStringLiteral("..-")) : s;
}

QString FormatCNPJ(const QString &s)
{
    const QString d = StrOnlyDigits(s);
    return d.size() == 14 ? Pieces(d, {{0, 2}, {2, 3}, {5, 3}, {8, 4}, {12, 2}}, QStringLiteral("../-")) : s;
}

QString FormatCPFCNPJ(const QString &s)
{
    // The choice rests only on the digit count; the chosen formatter strips the digits from s
    // again.
    const qsizetype n = StrOnlyDigits(s).size();
    if (n == 11)
        return FormatCPF(s);
    if (n == 14)
        return FormatCNPJ(s);
    return s;
}

QString FormatCEP(const QString &s)
{
    const QString d = StrOnlyDigits(s);
    return d.size() == 8 ? Pieces(d, {{0, 5}, {5, 3}}, QStringLiteral("-")) : s;
}

QString FormatPhone(const QString &s)
{
    // r, the upper-cased and trimmed input, is what comes back when no layout matches.
    const QString r = s.toUpper().trimmed();
    const QString d = StrOnlyDigits(r);
    const qsizetype n = d.size();
    static const QStringList services = {QStringLiteral("0300"), QStringLiteral("0500"), QStringLiteral("0800"),
                                         QStringLiteral("0900")};
    // A service number keeps its prefix as a block of four: "08001234567" (11 digits) gives
    // "0800-123-4567". Any other length returns r without trying the rules below.
    for (const QString &prefix : services) {
        if (!d.startsWith(prefix))
            continue;
        if (n == 10)
            return Pieces(d, {{0, 4}, {4, 2}, {6, 4}}, QStringLiteral("--"));
        if (n == 11)
            return Pieces(d, {{0, 4}, {4, 3}, {7, 4}}, QStringLiteral("--"));
        return r;
    }
    // A leading 0 is dropped for 11 and 12 digits: "01133334444" gives "(11) 3333-4444", while
    // "11987654321" gives "(11) 98765-4321".
    const bool leadingZero = n > 0 && d[0] == QLatin1Char('0');
    switch (n) {
    // Without an area code: "12345678" gives "1234-5678", and 9 digits split 5 and 4.
    case 8:
        return Pieces(d, {{0, 4}, {4, 4}}, QStringLiteral("-"));
    case 9:
        return Pieces(d, {{0, 5}, {5, 4}}, QStringLiteral("-"));
    case 10:
        return QLatin1Char('(') + d.mid(0, 2) + QStringLiteral(") ") + d.mid(2, 4) + QLatin1Char('-') + d.mid(6, 4);
    case 11:
        if (leadingZero)
            return QLatin1Char('(') + d.mid(1, 2) + QStringLiteral(") ") + d.mid(3, 4) + QLatin1Char('-') + d.mid(7, 4);
        return QLatin1Char('(') + d.mid(0, 2) + QStringLiteral(") ") + d.mid(2, 5) + QLatin1Char('-') + d.mid(7, 4);
    // 12 digits only have a layout with the leading 0: "011987654321" gives "(11) 98765-4321".
    case 12:
        if (leadingZero)
            return QLatin1Char('(') + d.mid(1, 2) + QStringLiteral(") ") + d.mid(3, 5) + QLatin1Char('-') + d.mid(8, 4);
        return r;
    default:
        return r;
    }
}

QString FormatNumberText(const QString &mask, long double value, quint8 width, bool showValue)
{
    QString text = showValue ? FormatFloat(mask, value) : FormatFloat(mask, 0.0L).replace(QLatin1Char('0'), QLatin1Char('?'));
    return FitWidth(text, width, true);
}

QString FormatDecimalText(long double value, quint8 width, bool showValue)
{
    return FormatNumberText(FmtDecimal2, value, width, showValue);
}

QString FormatPercentText(long double value, quint8 width, bool showValue)
{
    return FormatNumberText(FmtPercent2, value, width, showValue);
}

QString FormatIntegerText(qint64 value, quint8 width, bool showValue)
{
    return FormatNumberText(FmtInteger, static_cast<long double>(value), width, showValue);
}

QString FormatNumberText(const QString &mask, Currency value, quint8 width, bool showValue)
{
    // A hidden amount takes the long double path on zero, so both overloads mask the same way. A
    // shown amount is formatted from its exact digits.
    if (!showValue)
        return FormatNumberText(mask, 0.0L, width, false);
    return FitWidth(FormatFloat(mask, value), width, true);
}

QString FormatDecimalText(Currency value, quint8 width, bool showValue)
{
    return FormatNumberText(FmtDecimal2, value, width, showValue);
}

QString FormatPercentText(Currency value, quint8 width, bool showValue)
{
    return FormatNumberText(FmtPercent2, value, width, showValue);
}

QString FormatDateText(const QDate &value, quint8 width, bool showValue)
{
    // Takes the regional short date at midnight; hiding changes only the digits, so the separators
    // stay in place.
    QString text = FormatDateTime(QStringLiteral("ddddd"), QDateTime(value, QTime(0, 0)));
    if (!showValue) {
        for (QChar &c : text) {
            if (c.isDigit())
                c = QLatin1Char('?');
        }
    }
    // Dates are padded on the right, unlike numbers.
    return FitWidth(text, width, false);
}

QString LabelText(const QString &caption, quint8 width)
{
    if (width == 0)
        return caption + QLatin1Char(':');
    // The caption is cut to width and filled with dots, and the colon comes after, so the label is
    // width + 1 long.
    return caption.left(width).leftJustified(width, QLatin1Char('.')) + QLatin1Char(':');
}

QString LabelValueText(const QString &caption, const QString &value, quint8 width)
{
    return LabelText(caption, width) + QLatin1Char(' ') + value;
}

// Hours never wrap at 24: 90061000 ms gives "25:01:01". The milliseconds below a second are
// dropped, and past 99 hours the hour field just widens.
QString ElapsedTimeText(quint32 milliseconds)
{
    const quint32 hours = milliseconds / 3600000U;
    const quint32 minutes = milliseconds % 3600000U / 60000U;
    const quint32 seconds = milliseconds % 60000U / 1000U;
    return QStringLiteral("%1:%2:%3")
        .arg(hours, 2, 10, QLatin1Char('0'))
        .arg(minutes, 2, 10, QLatin1Char('0'))
        .arg(seconds, 2, 10, QLatin1Char('0'));
}
