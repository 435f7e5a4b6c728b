/*
 * Implements the string helpers on top of QString, counting positions and lengths in code points
 * from 1 so that a surrogate pair is one character. A text is converted to a UCS-4 list only when
 * it holds surrogates. UTF-16 indexes from Qt are mapped to code-point positions by PointPosition
 * and back by Utf16Index, and searches return 0 when nothing is found. Set-based routines test
 * characters against a 256-bit set, so anything above U+00FF is never a member. Several routines
 * first fold the text through code page 1252, which changes whatever that page cannot hold before
 * they run.
 */
#include "ExString.h"

#include <QRegularExpression>

#include <QList>
#include <algorithm>
#include <limits>

namespace {

using CodePoints = QList<uint>;

CodePoints ToPoints(const QString &s)
{
    return s.toUcs4();
}

// A From at or past the end gives a null string. A negative Count, or one running past the end, is
// cut to the rest of the list: from 2 with count 10 on five points gives the last three.
QString FromPoints(const CodePoints &points, qsizetype from = 0, qsizetype count = -1)
{
    if (from >= points.size())
        return QString();
    if (count < 0 || from + count > points.size())
        count = points.size() - from;
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(points.constData()) + from, count);
}

// Code-point position (1-based) of the UTF-16 index.
qsizetype PointPosition(const QString &s, qsizetype utf16Index)
{
    // Counts the code points of the part before the index and adds one. In a text made of one
    // surrogate pair and "a", UTF-16 index 2 gives position 2.
    return StrLengthUTF8(s.left(utf16Index)) + 1;
}

// UTF-16 index of the code-point position (1-based); past the end gives size().
qsizetype Utf16Index(const QString &s, qsizetype position)
{
    // Steps one code point at a time, two units for a high surrogate that has a unit after it. For
    // a surrogate pair followed by "ab", position 3 gives index 3; a position of 1 or less gives
    // 0.
    qsizetype index = 0;
    for (qsizetype p = 1; p < position && index < s.size(); ++p)
        index += (s.at(index).isHighSurrogate() && index + 1 < s.size()) ? 2 : 1;
    return index;
}

bool InSet(char32_t c, const TExCharSet &set)
{
    // The c < 256 test comes first because std::bitset::test throws std::out_of_range for an index
    // past the set's size.
    return c < 256 && set.test(c);
}

QString ReplaceRepeated(const QString &s, const QString &oldText, const QString &newText, bool repeat,
                        Qt::CaseSensitivity cs)
{
    // The first pass runs in every case; the loop below only adds further passes.
    QString result = QString(s).replace(oldText, newText, cs);
    // A new text that holds the old one would grow without end.
    if (!repeat || oldText.isEmpty() || newText.contains(oldText, cs))
        return result;
    // Each pass runs on the previous result until the result stops changing or becomes empty. With
    // "aaaa", replacing "aa" by "a" gives "aa", then "a", then no change, so "a" is returned.
    while (!result.isEmpty()) {
        const QString previous = result;
        result.replace(oldText, newText, cs);
        if (result == previous)
            break;
    }
    return result;
}

// S folded to code page 1252 and back, so that what 1252 cannot hold is gone.
QString Through1252(const QString &s)
{
    return CodePageToStr(StrToCodePage(s, CP_1252), CP_1252);
}

} // namespace

qsizetype StrLengthUTF8(const QString &s)
{
    qsizetype n = 0;
    // A high surrogate followed by a low one counts once; a lone surrogate of either kind counts
    // as one character.
    for (qsizetype i = 0; i < s.size(); ++i, ++n) {
        if (s.at(i).isHighSurrogate() && i + 1 < s.size() && s.at(i + 1).isLowSurrogate())
            ++i;
    }
    return n;
}

QString StrCopyUTF8(const QString &s, qsizetype start, qsizetype count)
{
    // A start before 1 takes the missing positions off the count: start 0 with count 3 copies the
    // first two characters.
    if (start <= 0) {
        count += start - 1;
        start = 1;
    }
    if (count <= 0)
        return QString();
    // Without surrogates every UTF-16 unit is one code point: no conversion needed.
    if (std::none_of(s.cbegin(), s.cend(), [](QChar c) { return c.isSurrogate(); }))
        return s.mid(start - 1, count);
    // Start and count are in code points here; a start past the end gives an empty result through
    // FromPoints.
    return FromPoints(ToPoints(s), start - 1, count);
}

QString StrLeftUTF8(const QString &s, qsizetype count)
{
    return StrCopyUTF8(s, 1, count);
}

QString StrRightUTF8(const QString &s, qsizetype count)
{
    const qsizetype n = StrLengthUTF8(s);
    // A count at or above the length returns S whole. A negative count reaches StrCopyUTF8 as a
    // negative count and gives an empty string.
    if (count < n)
        return StrCopyUTF8(s, n - count + 1, count);
    return s;
}

QString StrReplaceRangeUTF8(const QString &s, qsizetype index, qsizetype count, const QString &insert)
{
    // Keeps the part before Index, then Insert, then everything from Index + Count on: "abcdef"
    // with index 3, count 2 and "X" gives "abXef". Half the maximum stands for "to the end" and
    // leaves room for adding a start position to it without overflow.
    return StrCopyUTF8(s, 1, index - 1) + insert
           + StrCopyUTF8(s, index + count, std::numeric_limits<qsizetype>::max() / 2);
}

qsizetype StrPosUTF8(const QString &sub, const QString &s, qsizetype from)
{
    // A From below 1 searches from the start. The UTF-16 index that is found is turned back into a
    // code-point position, or 0 when absent.
    const qsizetype at = s.indexOf(sub, Utf16Index(s, std::max<qsizetype>(from, 1)));
    return at < 0 ? 0 : PointPosition(s, at);
}

qsizetype StrLastPosUTF8(const QString &sub, const QString &s)
{
    // An empty Sub would be found again at every position, even past the end, so the loop below
    // would never stop.
    if (sub.isEmpty())
        return 0;
    qsizetype last = 0;
    // Each search restarts one position after the last hit, so overlapping hits count: "aa" in
    // "aaa" gives 2.
    for (qsizetype pos = StrPosUTF8(sub, s, 1); pos > 0; pos = StrPosUTF8(sub, s, pos + 1))
        last = pos;
    return last;
}

QString StrBefore(const QString &s, const QString &sep)
{
    // An empty separator is found at index 0, so StrBefore gives an empty string and StrAfter
    // gives S whole. An absent separator gives S whole from StrBefore and a null string from
    // StrAfter.
    const qsizetype at = s.indexOf(sep);
    return at < 0 ? s : s.left(at);
}

QString StrAfter(const QString &s, const QString &sep)
{
    const qsizetype at = s.indexOf(sep);
    return at < 0 ? QString() : s.mid(at + sep.size());
}

char StrCharAt(const QString &s, qsizetype index, char defaultChar)
{
    // Index counts bytes of the code-page-1252 form, starting at 1.
    const QByteArray bytes = StrToCodePage(s, CP_1252);
    if (index <= 0 || index > bytes.size())
        return defaultChar;
    return bytes.at(index - 1);
}

QString StrUpper(const QString &s)
{
    return s.toUpper();
}

QString StrLower(const QString &s)
{
    return s.toLower();
}

QChar UpperChar(QChar ch)
{
    // Upper-casing one unit can give a longer text; only its first unit is kept, and an empty
    // result keeps the character as it was.
    const QString upper = QString(ch).toUpper();
    return upper.isEmpty() ? ch : upper.at(0);
}

QString StrChangeCase(const QString &s, int mode)
{
    switch (mode) {
    case 1: return StrUpper(s);
    case 2: return StrLower(s);
    default: return s;
    }
}

bool StrMatches(const QString &s, const QStringList &values)
{
    return values.contains(s, Qt::CaseSensitive);
}

bool TextMatches(const QString &s, const QStringList &values)
{
    return values.contains(s, Qt::CaseInsensitive);
}

bool TextEquals(const QString &a, const QString &b)
{
    // Compares upper-case forms, so equality follows the same case mapping as StrUpper.
    return StrUpper(a) == StrUpper(b);
}

qsizetype TextPos(const QString &sub, const QString &s)
{
    const qsizetype at = s.indexOf(sub, 0, Qt::CaseInsensitive);
    return at < 0 ? 0 : PointPosition(s, at);
}

bool TextStartsWithAny(const QString &s, const QStringList &prefixes)
{
    for (const QString &prefix : prefixes) {
        // The head of S is cut to the prefix's length in UTF-16 units before comparing, so an
        // empty prefix matches any S.
        if (TextEquals(s.left(prefix.size()), prefix))
            return true;
    }
    return false;
}

bool TextStartsWith(const QString &s, const QString &prefix)
{
    return TextStartsWithAny(s, {prefix});
}

bool StrAllCharsEqual(const QString &s)
{
    // Compares each code point with the one before it, so an empty text or a single character
    // gives true.
    const CodePoints points = ToPoints(s);
    for (qsizetype i = 1; i < points.size(); ++i) {
        if (points[i] != points[i - 1])
            return false;
    }
    return true;
}

bool StrIsDigits(const QString &s)
{
    // Only the ASCII digits 0 to 9 count, and an empty text is not all digits.
    if (s.isEmpty())
        return false;
    for (const QChar c : s) {
        if (c < u'0' || c > u'9')
            return false;
    }
    return true;
}

QString StrOfChar(QChar ch, qsizetype n)
{
    return n <= 0 ? QString() : QString(n, ch);
}

QString StrSpaces(qsizetype n)
{
    return StrOfChar(QLatin1Char(' '), n);
}

QString StrPadRight(const QString &s, qsizetype len, QChar ch)
{
    // Cuts S to Len code points, then pads on the right; StrOfChar gives nothing for a zero or
    // negative count. "abc" to 5 gives "abc  ", and "abcdef" to 4 gives "abcd".
    return StrLeftUTF8(s, len) + StrOfChar(ch, len - StrLengthUTF8(s));
}

QString StrPadLeft(const QString &s, qsizetype len, QChar ch)
{
    // Keeps the last Len code points, so a long text loses its head: "abcdef" to 4 gives "cdef".
    return StrOfChar(ch, len - StrLengthUTF8(s)) + StrRightUTF8(s, len);
}

QString StrPadCenter(const QString &s, qsizetype len, QChar ch)
{
    const qsizetype n = StrLengthUTF8(s);
    if (n >= len)
        return StrLeftUTF8(s, len);
    const qsizetype d = len - n;
    // An odd amount of padding puts the extra character on the right: "ab" to 5 gets one pad
    // before it and two after.
    return StrOfChar(ch, d / 2) + s + StrOfChar(ch, d / 2 + d % 2);
}

QString StrConcatSep(const QString &a, const QString &sep, const QString &b)
{
    // The separator goes in only when both sides are non-empty. This lets StrJoinNonEmpty skip
    // empty items without doubling separators: "a", "" and "b" with "," give "a,b".
    if (b.isEmpty())
        return a;
    return a.isEmpty() ? b : a + sep + b;
}

QString StrJoinNonEmpty(const QStringList &items, const QString &sep)
{
    QString result;
    for (const QString &item : items)
        result = StrConcatSep(result, sep, item);
    return result;
}

QString StrFirstNonEmpty(const QStringList &values)
{
    for (const QString &value : values) {
        if (!value.isEmpty())
            return value;
    }
    return QString();
}

QString StrIfEmpty(const QString &a, const QString &b)
{
    return a.isEmpty() ? b : a;
}

QString StrReplaceAll(const QString &s, const QString &oldText, const QString &newText, bool repeat)
{
    return ReplaceRepeated(s, oldText, newText, repeat, Qt::CaseSensitive);
}

QString TextReplaceAll(const QString &s, const QString &oldText, const QString &newText, bool repeat)
{
    return ReplaceRepeated(s, oldText, newText, repeat, Qt::CaseInsensitive);
}

QString StrReplaceChar(const QString &s, QChar oldCh, QChar newCh)
{
    return Through1252(s).replace(oldCh, newCh);
}

QString StrSingleLine(const QString &s)
{
    const auto isBreak = [](QChar c) { return c == QLatin1Char('\r') || c == QLatin1Char('\n'); };
    // Returns S itself when it holds no line break.
    if (std::none_of(s.cbegin(), s.cend(), isBreak))
        return s;
    QString result;
    result.reserve(s.size());
    for (qsizetype i = 0; i < s.size(); ++i) {
        const QChar c = s.at(i);
        if (!isBreak(c)) {
            result += c;
            continue;
        }
        result += QLatin1Char(' ');
        // A CR directly followed by LF is one break, so "a\r\nb\nc" gives "a b c".
        if (c == QLatin1Char('\r') && i + 1 < s.size() && s.at(i + 1) == QLatin1Char('\n'))
            ++i;
    }
    return result;
}

QString StrReplaceChars(const QString &s, const TExCharSet &set, QChar newCh)
{
    // The set is tested against each UTF-16 unit's value after folding through code page 1252; a
    // unit above U+00FF is never replaced.
    QString result = Through1252(s);
    for (QChar &c : result) {
        if (InSet(c.unicode(), set))
            c = newCh;
    }
    return result;
}

QString StrOnlyDigits(const QString &s)
{
    QString result;
    for (const QChar c : s) {
        if (c >= u'0' && c <= u'9')
            result.append(c);
    }
    return result;
}

QString StrKeepChars(const QString &s, const TExCharSet &set)
{
    QString result;
    for (const uint c : ToPoints(s)) {
        if (InSet(c, set))
            result.append(QChar(c));
    }
    return result;
}

QString StrFilterChars(const QString &s, const TExCharSet &allowed, const TExCharSet &forbidden)
{
    CodePoints kept;
    for (const uint c : ToPoints(s)) {
        // A character that is in both sets is dropped.
        if ((allowed.none() || InSet(c, allowed)) && !InSet(c, forbidden))
            kept.append(c);
    }
    return FromPoints(kept);
}

QString StrFilterUTF8(const QString &s, const QString &allowed, const QString &forbidden)
{
    const CodePoints allow = ToPoints(allowed);
    const CodePoints forbid = ToPoints(forbidden);
    CodePoints kept;
    for (const uint c : ToPoints(s)) {
        // Characters are compared by code point, with a linear search of each list; a character
        // that is in both lists is dropped.
        if ((allow.isEmpty() || allow.contains(c)) && !forbid.contains(c))
            kept.append(c);
    }
    return FromPoints(kept);
}

bool StrFetch(QString &s, QString &token, const TExCharSet &delimiters)
{
    token.clear();
    if (s.isEmpty())
        return false;
    qsizetype at = 0;
    // Scans for the first delimiter. When there is none, the whole text becomes the token and S is
    // emptied.
    while (at < s.size() && !InSet(s.at(at).unicode(), delimiters))
        ++at;
    token = s.left(at);
    // The delimiter itself is dropped: "ab;cd" with ";" gives token "ab" and leaves "cd", while
    // ";cd" gives an empty token. The call returns false only when S was empty to begin with.
    s = at < s.size() ? s.mid(at + 1) : QString();
    return true;
}

bool StrFetchChar(QString &s, QString &token, QChar delimiter)
{
    TExCharSet set;
    // A delimiter above U+00FF cannot be in a set, so the set stays empty and the whole of S is
    // fetched.
    if (delimiter.unicode() < 256)
        set.set(delimiter.unicode());
    return StrFetch(s, token, set);
}

QString CharSetToStr(const TExCharSet &set)
{
    QString result;
    for (int b = 0; b < 256; ++b) {
        // Each member b becomes the character with code b, its Latin-1 value, with no
        // code-page-1252 decoding.
        if (set.test(b))
            result.append(QChar(b));
    }
    return result;
}

TExCharSet StrToCharSet(const QString &s)
{
    TExCharSet set;
    for (const QChar c : s) {
        // Characters above U+00FF are dropped without notice.
        if (c.unicode() < 256)
            set.set(c.unicode());
    }
    return set;
}

bool CharInCharSet(QChar ch, const TExCharSet &set)
{
    return InSet(ch.unicode(), set);
}

QString StrToHex(const QByteArray &s)
{
    // Each byte gives two upper-case hex digits: bytes 0x0A and 0xFF give "0AFF".
    return QString::fromLatin1(s.toHex().toUpper());
}

QByteArray HexToStr(const QString &s)
{
    QByteArray result;
    // Reads two characters at a time; an odd last character is ignored.
    for (qsizetype i = 0; i + 1 < s.size(); i += 2) {
        bool ok = false;
        const uint value = s.mid(i, 2).toUInt(&ok, 16);
        // Decoding stops at the first pair that is not two hex digits and keeps the bytes before
        // it.
        if (!ok || !isxdigit(s.at(i).toLatin1()) || !isxdigit(s.at(i + 1).toLatin1()))
            break;
        result.append(static_cast<char>(value));
    }
    return result;
}

unsigned char CharRemoveAccent(unsigned char ch)
{
    struct Range { unsigned char from, to; char plain; };
    static constexpr Range kRanges[] = {
        {192, 197, 'A'}, {199, 199, 'C'}, {200, 203, 'E'}, {204, 207, 'I'}, {209, 209, 'N'},
        {210, 214, 'O'}, {217, 220, 'U'}, {159, 159, 'Y'}, {221, 221, 'Y'}, {224, 229, 'a'},
        {231, 231, 'c'}, {232, 235, 'e'}, {236, 239, 'i'}, {241, 241, 'n'}, {242, 246, 'o'},
        {249, 252, 'u'}, {253, 253, 'y'}, {255, 255, 'y'},
    };
    // The first range that contains the byte wins: a byte of 193 lies in the first range and
    // becomes 'A'.
    for (const Range &r : kRanges) {
        if (ch >= r.from && ch <= r.to)
            return static_cast<unsigned char>(r.plain);
    }
    return ch;
}

QString StrRemoveAccents(const QString &s)
{
    // Works on code-page-1252 bytes, so StrToCodePage has already changed any characters that page
    // lacks before accents are taken off.
    QByteArray bytes = StrToCodePage(s, CP_1252);
    for (char &b : bytes)
        b = static_cast<char>(CharRemoveAccent(static_cast<unsigned char>(b)));
    return CodePageToStr(bytes, CP_1252);
}

QString URLForceHttp(const QString &url)
{
    static const QRegularExpression scheme(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*$"));
    // Only the text before the first "://" can be a scheme.
    const qsizetype at = url.indexOf(QStringLiteral("://"));
    // "://" inside the path or query ("?destino=https://...") is no scheme.
    if (at < 0 || !scheme.match(url.left(at)).hasMatch())
        return QStringLiteral("http://") + url;
    // A working secure link stays secure; any other scheme (a typed "file:"
    // address above all) must not open anything but a web page.
    if (url.left(at).compare(QStringLiteral("https"), Qt::CaseInsensitive) == 0)
        return url;
    return QStringLiteral("http") + url.mid(at);
}
