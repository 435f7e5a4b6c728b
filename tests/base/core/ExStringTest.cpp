/*
 * Tests the text helpers. A parameterised suite runs each TextCase's lambda and compares the
 * result with its expected text. Each instance is named and printed by its Name, so a failure
 * reports which case broke. The plain tests after it cover code-point positions, case-insensitive
 * predicates, token fetching, hex decoding and code-page-1252 character reads.
 */
#include "ExString.h"

#include <QList>
#include <functional>
#include <gtest/gtest.h>

namespace {

struct TextCase
{
    const char *Name;
    // A lambda, so the call under test runs inside the test body rather than while the parameter
    // list is built.
    std::function<QString()> Actual;
    QString Expected;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the case name instead of
// raw bytes.
void PrintTo(const TextCase &c, std::ostream *os)
{
    *os << c.Name;
}

class ExStringText : public ::testing::TestWithParam<TextCase>
{
};

TEST_P(ExStringText, GivesTheExpectedText)
{
    EXPECT_EQ(GetParam().Actual(), GetParam().Expected);
}

// Four code points, two of which are non-ASCII, so byte counts and character counts differ.
const QString kAcao = QStringLiteral("ação");

// Positions are 1-based code points: a start at 0 or -1 uses up part of the count, and "a😀bc" from
// 2 for 2 gives "😀b". StrPadLeft cuts from the left, so "970" at width 2 gives "70". StrPadCenter
// puts the odd extra pad on the right. Repeat-replace shrinks four blanks to one but stops after
// one pass when the new text contains the old. € exists in code page 1252 and survives, while →
// becomes '?'. URLForceHttp keeps only https and swaps any other scheme, file included, for http.
// Text inserted by FormatUTF8 is not scanned again. The last argument names each instance after
// Name, so names must be unique identifiers.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExStringText,
    ::testing::Values(
        TextCase{"CopyFromZeroCountsAgainstCount", [] { return StrCopyUTF8("abcdef", 0, 3); }, "ab"},
        TextCase{"CopyFromMinusOne", [] { return StrCopyUTF8("abcdef", -1, 3); }, "a"},
        TextCase{"CopyPastTheEndStops", [] { return StrCopyUTF8("abcdef", 5, 10); }, "ef"},
        TextCase{"CopyBeyondTheEndIsEmpty", [] { return StrCopyUTF8("abcdef", 9, 2); }, ""},
        TextCase{"CopyCountsCodePointsNotUnits", [] { return StrCopyUTF8(QString::fromUtf8("a😀bc"), 2, 2); },
                 QString::fromUtf8("😀b")},
        TextCase{"RightOfShortText", [] { return StrRightUTF8("ab", 5); }, "ab"},
        TextCase{"RightZeroIsEmpty", [] { return StrRightUTF8("ab", 0); }, ""},
        TextCase{"ReplaceRangeDeletes", [] { return StrReplaceRangeUTF8(kAcao, 2, 2, ""); }, "ao"},
        TextCase{"ReplaceRangeSwapsPrefix",
                 [] { return StrReplaceRangeUTF8("http://x", 1, 7, "https://"); }, "https://x"},
        TextCase{"PadRightCountsCharacters", [] { return StrPadRight(kAcao, 6, '.'); }, QStringLiteral("ação..")},
        TextCase{"PadRightCuts", [] { return StrPadRight("abcdef", 3, '.'); }, "abc"},
        TextCase{"PadLeftKeepsTheRight", [] { return StrPadLeft("970", 2, ' '); }, "70"},
        TextCase{"PadLeftFills", [] { return StrPadLeft("7", 3, '0'); }, "007"},
        TextCase{"PadCenterOddExtraGoesRight", [] { return StrPadCenter("ab", 5, '*'); }, "*ab**"},
        TextCase{"ConcatSepEmptyLeft", [] { return StrConcatSep("", ", ", "x"); }, "x"},
        TextCase{"ConcatSepEmptyRight", [] { return StrConcatSep("a", ", ", ""); }, "a"},
        TextCase{"JoinNonEmptySkipsBlanks", [] { return StrJoinNonEmpty({"", "a", "", "b"}, ";"); }, "a;b"},
        TextCase{"FirstNonEmpty", [] { return StrFirstNonEmpty({"", "", "c", "d"}); }, "c"},
        TextCase{"BeforeWithoutSeparatorIsAll", [] { return StrBefore("abc", "|"); }, "abc"},
        TextCase{"AfterWithoutSeparatorIsEmpty", [] { return StrAfter("abc", "|"); }, ""},
        TextCase{"AfterFirstSeparator", [] { return StrAfter("a=b=c", "="); }, "b=c"},
        TextCase{"OnlyDigits", [] { return StrOnlyDigits("a7.0-9"); }, "709"},
        TextCase{"ReplaceAllRepeatShrinks", [] { return StrReplaceAll("a    b", "  ", " ", true); }, "a b"},
        TextCase{"ReplaceAllRepeatWithNewHoldingOldEndsAfterOnePass",
                 [] { return StrReplaceAll("ab", "a", "aa", true); }, "aab"},
        TextCase{"TextReplaceAllIgnoresCase", [] { return TextReplaceAll("xAbx", "ab", "-"); }, "x-x"},
        TextCase{"ReplaceCharFoldsTo1252", [] { return StrReplaceChar(QString::fromUtf8("a;b€→"), ';', ','); },
                 QString::fromUtf8("a,b€?")},
        TextCase{"RemoveAccents", [] { return StrRemoveAccents(QStringLiteral("Ação Ñandu")); }, "Acao Nandu"},
        TextCase{"RemoveAccentsKeepsLigaturesAndCarons",
                 [] { return StrRemoveAccents(QStringLiteral("Æ ß Š ÿ Ÿ")); }, QStringLiteral("Æ ß Š y Y")},
        TextCase{"FilterUTF8AllowedAndForbidden",
                 [] { return StrFilterUTF8(QStringLiteral("çaxb"), QStringLiteral("abcç"), QStringLiteral("b")); },
                 QStringLiteral("ça")},
        TextCase{"FilterCharsEmptyAllowedAllowsAll",
                 [] { return StrFilterChars("a-b", TExCharSet(), StrToCharSet("-")); }, "ab"},
        TextCase{"KeepChars", [] { return StrKeepChars("a1b2", StrToCharSet("0123456789")); }, "12"},
        TextCase{"CharSetToStrIsSorted", [] { return CharSetToStr(StrToCharSet("cab")); }, "abc"},
        TextCase{"ChangeCaseUpper", [] { return StrChangeCase(kAcao, 1); }, QStringLiteral("AÇÃO")},
        TextCase{"ChangeCaseOtherModeKeeps", [] { return StrChangeCase(kAcao, 0); }, kAcao},
        TextCase{"ForceHttpAddsScheme", [] { return URLForceHttp("abc"); }, "http://abc"},
        TextCase{"ForceHttpKeepsHttps", [] { return URLForceHttp("https://abc"); }, "https://abc"},
        TextCase{"ForceHttpReplacesOtherSchemes", [] { return URLForceHttp("ftp://abc"); }, "http://abc"},
        TextCase{"ForceHttpStopsLocalFiles", [] { return URLForceHttp("file:///etc/passwd"); }, "http:///etc/passwd"},
        TextCase{"ForceHttpIgnoresAddressesInTheQuery",
                 [] { return URLForceHttp("www.loja.com.br/ir?destino=https://outro.com"); },
                 "http://www.loja.com.br/ir?destino=https://outro.com"},
        TextCase{"HexOfBytes", [] { return StrToHex(QByteArray("\x00\xFF", 2)); }, "00FF"},
        TextCase{"FormatDecodesByteArguments",
                 [] { return FormatUTF8("%1 = %2", QByteArray("\xE9"), 7); }, QStringLiteral("é = 7")},
        TextCase{"FormatDoesNotRescanInsertedText", [] { return FormatUTF8("%1 %2", QString("%2"), "x"); },
                 "%2 x"}),
    [](const auto &testInfo) { return std::string(testInfo.param.Name); });

} // namespace

TEST(ExString, PositionsCountCodePointsAndOverlappingLastHit)
{
    // "ção" puts 'o' at code point 4.
    EXPECT_EQ(StrPosUTF8("o", kAcao), 4);
    // The search starts at position 2, so the first 'a' is skipped and the last one at 4 is found.
    // Zero means not found.
    EXPECT_EQ(StrPosUTF8("a", "abca", 2), 4);
    EXPECT_EQ(StrPosUTF8("x", "abc"), 0);
    // Hits may overlap: "aa" in "aaa" is last found at 2. An empty needle gives 0.
    EXPECT_EQ(StrLastPosUTF8("aa", "aaa"), 2);
    EXPECT_EQ(StrLastPosUTF8("x", "aaa"), 0);
    EXPECT_EQ(StrLastPosUTF8("", "aaa"), 0);
    EXPECT_EQ(TextPos("x", QStringLiteral("ßx")), 2);  // position in the text, not in its upper case
    // The emoji is two UTF-16 units but counts as one.
    EXPECT_EQ(StrLengthUTF8(QString::fromUtf8("a😀é")), 3);
    // The search ignores case.
    EXPECT_EQ(TextPos("CA", "abca"), 3);
}

TEST(ExString, ComparisonsAndPredicates)
{
    // TextStartsWithAny ignores case, and an empty prefix matches any text.
    EXPECT_TRUE(TextStartsWithAny("ABCdef", {"abc"}));
    EXPECT_TRUE(TextStartsWithAny("x", {""}));
    // Text shorter than the prefix never starts with it.
    EXPECT_FALSE(TextStartsWith("ab", "abc"));
    EXPECT_TRUE(TextMatches("sim", {"NÃO", "SIM"}));
    // The Str variants compare case-sensitively, and the Text variants do not.
    EXPECT_FALSE(StrMatches("sim", {"SIM"}));
    EXPECT_TRUE(TextEquals(QStringLiteral("ação"), QStringLiteral("AÇÃO")));
    // Empty and single-character texts count as all-equal.
    EXPECT_TRUE(StrAllCharsEqual(""));
    EXPECT_TRUE(StrAllCharsEqual("7"));
    EXPECT_TRUE(StrAllCharsEqual("1111"));
    EXPECT_FALSE(StrAllCharsEqual("1112"));
    // An empty text is not digits.
    EXPECT_FALSE(StrIsDigits(""));
    EXPECT_TRUE(StrIsDigits("0123"));
    EXPECT_FALSE(StrIsDigits("12a"));
}

TEST(ExString, FetchCharSplitsOnEachDelimiterUntilEmpty)
{
    QString rest = "a;;b";
    QString token;
    QStringList tokens;
    // Each call moves the text before the next ';' into token and removes it, with the delimiter,
    // from rest. Adjacent delimiters yield an empty token. The call returns false once rest is
    // empty.
    while (StrFetchChar(rest, token, ';'))
        tokens << token;
    EXPECT_EQ(tokens, QStringList({"a", "", "b"}));
    // The false call leaves token empty.
    EXPECT_TRUE(token.isEmpty());
}

TEST(ExString, HexToStrStopsAtTheFirstInvalidPairAndIgnoresAnOddDigit)
{
    // Decoding stops at the first pair that is not hex, and "G2" ends it.
    EXPECT_EQ(HexToStr("41G2"), QByteArray("A"));
    // Lower-case hex is accepted, and the unpaired last digit is dropped.
    EXPECT_EQ(HexToStr("4a4"), QByteArray("J"));
    EXPECT_EQ(HexToStr(""), QByteArray());
}

TEST(ExString, CharAtReadsTheCodePage1252Byte)
{
    // The 1-based character is returned as its code page 1252 byte. Position 0 and positions past
    // the end return the given default.
    EXPECT_EQ(StrCharAt(QStringLiteral("aé"), 2, '?'), '\xE9');
    EXPECT_EQ(StrCharAt("ab", 0, '?'), '?');
    EXPECT_EQ(StrCharAt("ab", 3, '?'), '?');
    EXPECT_EQ(StrCharAt("", 1, '-'), '-');
}
