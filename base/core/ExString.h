#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <bitset>
#include <type_traits>

// Plain string routines shared by every part of the program. Texts are QString;
// where a routine counts characters it counts code points (positions are 1-based).
// Bytes appear only in the code-page routines.

// A set of the 256 code-page-1252 byte values. Characters of a QString above
// U+00FF are members of no set.
using TExCharSet = std::bitset<256>;

// Code pages numbered as on Windows.
enum : int {
    CP_1250 = 1250, CP_1251 = 1251, CP_1252 = 1252, CP_850 = 850, CP_ASCII = 20127,
    CP_ISO_8859_1 = 28591, CP_ISO_8859_2 = 28592, CP_UTF8 = 65001
};

// --- Encoding and code pages ---

// Decodes bytes from outside: a UTF-8 mark (dropped), a UTF-16 LE/BE mark, valid
// UTF-8, else code page 1252.
QString EnsureUTF8(const QByteArray &s);
// Program text is already decoded.
inline QString EnsureUTF8(const QString &s) { return s; }

// S converted to CodePage (1250, 1251, 1252, 850, 20127, 28591, 28592 or 65001). A
// character the code page lacks becomes its plain letter when it has one, else "?".
QByteArray StrToCodePage(const QString &s, int codePage);
// The bytes of S taken as CodePage.
QString CodePageToStr(const QByteArray &s, int codePage);
// The bytes of S taken as FromCP and converted to ToCP; unchanged when equal.
QByteArray RecodeStr(const QByteArray &s, int fromCP, int toCP);

// Fmt with its %1, %2, ... markers filled from Args in one pass (text put in is
// never scanned again); byte arguments are decoded with EnsureUTF8 first.
inline QString FormatArgText(const QString &arg) { return arg; }
inline QString FormatArgText(const QByteArray &arg) { return EnsureUTF8(arg); }
inline QString FormatArgText(const char *arg) { return EnsureUTF8(QByteArray(arg)); }
inline QString FormatArgText(QChar arg) { return QString(arg); }
template <typename T> QString FormatArgText(const T &arg) requires std::is_arithmetic_v<T>
{
    return QString::number(arg);
}
template <typename... Args> QString FormatUTF8(const QString &fmt, const Args &...args)
{
    if constexpr (sizeof...(Args) == 0)
        return fmt;
    else
        return fmt.arg(FormatArgText(args)...);
}

// --- Length, copy, position (code points) ---

qsizetype StrLengthUTF8(const QString &s);
QString StrCopyUTF8(const QString &s, qsizetype start, qsizetype count);
QString StrLeftUTF8(const QString &s, qsizetype count);
QString StrRightUTF8(const QString &s, qsizetype count);
QString StrReplaceRangeUTF8(const QString &s, qsizetype index, qsizetype count, const QString &insert);
qsizetype StrPosUTF8(const QString &sub, const QString &s, qsizetype from = 1);
qsizetype StrLastPosUTF8(const QString &sub, const QString &s);
QString StrBefore(const QString &s, const QString &sep);
QString StrAfter(const QString &s, const QString &sep);
// The code-page-1252 byte at Index of S; Default when out of range.
char StrCharAt(const QString &s, qsizetype index, char defaultChar);

// --- Case and comparison ---

QString StrUpper(const QString &s);
QString StrLower(const QString &s);
QChar UpperChar(QChar ch);
// Mode 1: upper case; 2: lower case; otherwise unchanged.
QString StrChangeCase(const QString &s, int mode);
bool StrMatches(const QString &s, const QStringList &values);
bool TextMatches(const QString &s, const QStringList &values);
bool TextEquals(const QString &a, const QString &b);
// Code-point position of Sub in S ignoring case; 0 when absent.
qsizetype TextPos(const QString &sub, const QString &s);
bool TextStartsWithAny(const QString &s, const QStringList &prefixes);
bool TextStartsWith(const QString &s, const QString &prefix);
bool StrAllCharsEqual(const QString &s);
bool StrIsDigits(const QString &s);

// --- Padding, repetition, joining ---

QString StrOfChar(QChar ch, qsizetype n);
QString StrSpaces(qsizetype n);
QString StrPadRight(const QString &s, qsizetype len, QChar ch = QLatin1Char(' '));
QString StrPadLeft(const QString &s, qsizetype len, QChar ch = QLatin1Char(' '));
QString StrPadCenter(const QString &s, qsizetype len, QChar ch = QLatin1Char(' '));
QString StrConcatSep(const QString &a, const QString &sep, const QString &b);
QString StrJoinNonEmpty(const QStringList &items, const QString &sep);
QString StrFirstNonEmpty(const QStringList &values);
QString StrIfEmpty(const QString &a, const QString &b);

// --- Replacement and filters ---

// With Repeat the replacement runs again over its own result until it stops
// changing; when New holds Old (which would never end) one pass is made.
QString StrReplaceAll(const QString &s, const QString &oldText, const QString &newText, bool repeat = false);
QString TextReplaceAll(const QString &s, const QString &oldText, const QString &newText, bool repeat = false);
// S folded to code page 1252 with OldCh (or every member of Set) replaced.
QString StrReplaceChar(const QString &s, QChar oldCh, QChar newCh);
QString StrReplaceChars(const QString &s, const TExCharSet &set, QChar newCh);
// S on one line: each line break (CR LF, CR or LF) becomes one blank. S itself comes
// back when it holds none.
QString StrSingleLine(const QString &s);
QString StrOnlyDigits(const QString &s);
QString StrKeepChars(const QString &s, const TExCharSet &set);
// An empty Allowed allows everything; an empty Forbidden forbids nothing.
QString StrFilterChars(const QString &s, const TExCharSet &allowed, const TExCharSet &forbidden);
QString StrFilterUTF8(const QString &s, const QString &allowed, const QString &forbidden);
// Takes the text before the first delimiter off S (with that delimiter).
bool StrFetch(QString &s, QString &token, const TExCharSet &delimiters);
bool StrFetchChar(QString &s, QString &token, QChar delimiter);
QString CharSetToStr(const TExCharSet &set);
TExCharSet StrToCharSet(const QString &s);
bool CharInCharSet(QChar ch, const TExCharSet &set);

// --- Hexadecimal, accents, addresses ---

QString StrToHex(const QByteArray &s);
QByteArray HexToStr(const QString &s);
// Plain letter of an accented code-page-1252 letter; other bytes unchanged.
unsigned char CharRemoveAccent(unsigned char ch);
// S folded to code page 1252 without accents.
QString StrRemoveAccents(const QString &s);
// A link opened from typed text: "http://" when there is no scheme, any scheme
// but https becomes http.
QString URLForceHttp(const QString &url);
