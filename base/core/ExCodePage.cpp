/*
 * Converts between QString and single-byte code-page bytes; UTF-8 goes straight through Qt.
 * Decoding looks each byte above 0x7F up in a forward table. Encoding looks the character up in a
 * reverse hash built once per code page, falling back to a base-letter best fit or "?". EnsureUTF8
 * chooses a decoding from a byte-order mark, a strict UTF-8 check, or else code page 1252, and
 * RecodeStr chains a decode with an encode.
 */
#include "ExString.h"

#include <QHash>
#include <QStringDecoder>

// Our own tables for the code pages the program writes and reads, so that the
// bytes never depend on the process locale. Bytes below 0x80 are ASCII in all of
// them; the tables give the upper half.

namespace {

const char16_t kUpper1252[128] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
    0x00A0, 0x00A1, 0x00A2, 0x00A3, 0x00A4, 0x00A5, 0x00A6, 0x00A7,
    0x00A8, 0x00A9, 0x00AA, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x00AF,
    0x00B0, 0x00B1, 0x00B2, 0x00B3, 0x00B4, 0x00B5, 0x00B6, 0x00B7,
    0x00B8, 0x00B9, 0x00BA, 0x00BB, 0x00BC, 0x00BD, 0x00BE, 0x00BF,
    0x00C0, 0x00C1, 0x00C2, 0x00C3, 0x00C4, 0x00C5, 0x00C6, 0x00C7,
    0x00C8, 0x00C9, 0x00CA, 0x00CB, 0x00CC, 0x00CD, 0x00CE, 0x00CF,
    0x00D0, 0x00D1, 0x00D2, 0x00D3, 0x00D4, 0x00D5, 0x00D6, 0x00D7,
    0x00D8, 0x00D9, 0x00DA, 0x00DB, 0x00DC, 0x00DD, 0x00DE, 0x00DF,
    0x00E0, 0x00E1, 0x00E2, 0x00E3, 0x00E4, 0x00E5, 0x00E6, 0x00E7,
    0x00E8, 0x00E9, 0x00EA, 0x00EB, 0x00EC, 0x00ED, 0x00EE, 0x00EF,
    0x00F0, 0x00F1, 0x00F2, 0x00F3, 0x00F4, 0x00F5, 0x00F6, 0x00F7,
    0x00F8, 0x00F9, 0x00FA, 0x00FB, 0x00FC, 0x00FD, 0x00FE, 0x00FF,
};

const char16_t kUpper850[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00F8, 0x00A3, 0x00D8, 0x00D7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x00AE, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x00C1, 0x00C2, 0x00C0,
    0x00A9, 0x2563, 0x2551, 0x2557, 0x255D, 0x00A2, 0x00A5, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x00E3, 0x00C3,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x00A4,
    0x00F0, 0x00D0, 0x00CA, 0x00CB, 0x00C8, 0x0131, 0x00CD, 0x00CE,
    0x00CF, 0x2518, 0x250C, 0x2588, 0x2584, 0x00A6, 0x00CC, 0x2580,
    0x00D3, 0x00DF, 0x00D4, 0x00D2, 0x00F5, 0x00D5, 0x00B5, 0x00FE,
    0x00DE, 0x00DA, 0x00DB, 0x00D9, 0x00FD, 0x00DD, 0x00AF, 0x00B4,
    0x00AD, 0x00B1, 0x2017, 0x00BE, 0x00B6, 0x00A7, 0x00F7, 0x00B8,
    0x00B0, 0x00A8, 0x00B7, 0x00B9, 0x00B3, 0x00B2, 0x25A0, 0x00A0,
};

// Index 0 of the returned table is byte 0x80. A null result means bytes above 0x7F have no
// character, so decoding yields "?" and encoding always falls back to the best fit.
const char16_t *UpperHalf(int codePage)
{
    switch (codePage) {
    case CP_1252: return kUpper1252;
    case CP_850: return kUpper850;
    default: return nullptr;  // 20127: ASCII only
    }
}

// Unicode -> byte for the upper half of one code page.
const QHash<char32_t, unsigned char> &ReverseTable(int codePage)
{
    // The hashes are built on first use and kept for the process; unknown code pages share the
    // empty table, so every character above 0x7F fails to encode.
    static const auto build = [](const char16_t *upper) {
        QHash<char32_t, unsigned char> table;
        for (int i = 0; i < 128; ++i)
            table.insert(upper[i], static_cast<unsigned char>(0x80 + i));
        return table;
    };
    static const QHash<char32_t, unsigned char> t1252 = build(kUpper1252);
    static const QHash<char32_t, unsigned char> t850 = build(kUpper850);
    static const QHash<char32_t, unsigned char> none;
    return codePage == CP_1252 ? t1252 : codePage == CP_850 ? t850 : none;
}

bool EncodeOne(char32_t c, int codePage, unsigned char &out)
{
    if (c < 0x80) {
        out = static_cast<unsigned char>(c);
        return true;
    }
    const auto &table = ReverseTable(codePage);
    const auto it = table.constFind(c);
    if (it == table.constEnd())
        return false;
    out = it.value();
    return true;
}

// Best fit for a character the code page lacks: its base letter when the
// canonical decomposition starts with one the code page holds, else "?".
unsigned char BestFit(char32_t c, int codePage)
{
    // Example: an accented e decomposes to a plain e followed by a combining mark, and plain e is
    // ASCII, so it is written. A character that does not decompose comes back as itself and gives
    // "?".
    const QString decomposed = QString::fromUcs4(&c, 1).normalized(QString::NormalizationForm_D);
    unsigned char out;
    if (!decomposed.isEmpty() && decomposed.at(0).unicode() != c && EncodeOne(decomposed.at(0).unicode(), codePage, out))
        return out;
    return '?';
}

// Well-formed UTF-8: no stray continuation bytes, no overlong forms, no
// surrogates, nothing above U+10FFFF, no sequence cut short.
bool IsValidUtf8(const QByteArray &s)
{
    const auto *p = reinterpret_cast<const unsigned char *>(s.constData());
    const qsizetype n = s.size();
    for (qsizetype i = 0; i < n;) {
        const unsigned char b = p[i];
        int extra;
        char32_t min;
        char32_t c;
        // The lead byte fixes how many continuation bytes follow and the smallest code point that
        // length may carry.
        if (b < 0x80) {
            ++i;
            continue;
        } else if ((b & 0xE0) == 0xC0) {
            extra = 1, min = 0x80, c = b & 0x1F;
        } else if ((b & 0xF0) == 0xE0) {
            extra = 2, min = 0x800, c = b & 0x0F;
        } else if ((b & 0xF8) == 0xF0) {
            extra = 3, min = 0x10000, c = b & 0x07;
        } else {
            return false;
        }
        // The last continuation byte sits at i + extra, which must lie inside the array.
        if (i + extra >= n)
            return false;
        for (int k = 1; k <= extra; ++k) {
            if ((p[i + k] & 0xC0) != 0x80)
                return false;
            c = (c << 6) | (p[i + k] & 0x3F);
        }
        // Example: C0 80 decodes to 0, below the minimum 0x80, so it is rejected as overlong; ED
        // A0 80 decodes to 0xD800, a surrogate.
        if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
            return false;
        i += extra + 1;
    }
    return true;
}

} // namespace

QString EnsureUTF8(const QByteArray &s)
{
    // Marks are checked before the UTF-8 test and are removed from the text; pure ASCII and an
    // empty array pass the test and decode as UTF-8.
    if (s.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(s.mid(3));
    if (s.startsWith("\xFF\xFE"))
        return QStringDecoder(QStringDecoder::Utf16LE)(s.mid(2));
    if (s.startsWith("\xFE\xFF"))
        return QStringDecoder(QStringDecoder::Utf16BE)(s.mid(2));
    if (IsValidUtf8(s))
        return QString::fromUtf8(s);
    // Bytes that are neither marked nor well-formed UTF-8 are read as code page 1252, whose table
    // gives a character for every byte.
    return CodePageToStr(s, CP_1252);
}

QByteArray StrToCodePage(const QString &s, int codePage)
{
    if (codePage == CP_UTF8)
        return s.toUtf8();
    QByteArray out;
    out.reserve(s.size());
    // Working on code points keeps a surrogate pair as one character, so each character yields
    // exactly one byte, and the reserve on the UTF-16 length is never too small.
    for (const char32_t c : s.toUcs4()) {
        unsigned char b;
        out.append(static_cast<char>(EncodeOne(c, codePage, b) ? b : BestFit(c, codePage)));
    }
    return out;
}

QString CodePageToStr(const QByteArray &s, int codePage)
{
    if (codePage == CP_UTF8)
        return QString::fromUtf8(s);
    const char16_t *upper = UpperHalf(codePage);
    QString out;
    out.reserve(s.size());
    for (const char ch : s) {
        const auto b = static_cast<unsigned char>(ch);
        // A byte above 0x7F in a code page without a table becomes "?".
        out.append(b < 0x80 ? QChar(char16_t(b)) : upper ? QChar(upper[b - 0x80]) : QChar(u'?'));
    }
    return out;
}

QByteArray RecodeStr(const QByteArray &s, int fromCP, int toCP)
{
    // Equal code pages return the bytes untouched, with no check; otherwise the text passes
    // through QString, so characters the target lacks get the best fit.
    if (fromCP == toCP)
        return s;
    return StrToCodePage(CodePageToStr(s, fromCP), toCP);
}
