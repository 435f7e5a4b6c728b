#include "ExString.h"

#include <gtest/gtest.h>

namespace {

// One encoding case: a readable Name, the text to encode, the target code page, and the bytes
// expected.
struct EncodeCase
{
    const char *Name;
    QString Text;
    int CodePage;
    QByteArray Bytes;
};

// gtest calls this to print a parameter, so failures show the case Name rather than a dump of the
// struct.
void PrintTo(const EncodeCase &c, std::ostream *os)
{
    *os << c.Name;
}

class ExCodePageEncode : public ::testing::TestWithParam<EncodeCase>
{
};

TEST_P(ExCodePageEncode, WritesTheCodePageBytesWithBestFit)
{
    // Both sides are compared as space-separated hex, so a failure lists the differing bytes
    // readably.
    EXPECT_EQ(StrToCodePage(GetParam().Text, GetParam().CodePage).toHex(' '), GetParam().Bytes.toHex(' '));
}

// The last argument names each generated test after the case's Name field.
INSTANTIATE_TEST_SUITE_P(
    Cases, ExCodePageEncode,
    ::testing::Values(
        EncodeCase{"Latin1In1252", QStringLiteral("Ação"), CP_1252, "A\xE7\xE3o"},
        EncodeCase{"EuroAndQuotesIn1252", QStringLiteral("€“x”"), CP_1252, "\x80\x93x\x94"},
        EncodeCase{"MissingIn1252FoldsToBaseLetter", QStringLiteral("ŁĆ"), CP_1252, "?C"},
        EncodeCase{"NothingToFoldGivesQuestionMark", QStringLiteral("→✓"), CP_1252, "??"},
        EncodeCase{"AsciiDropsAccents", QStringLiteral("João Ñ ç"), CP_ASCII, "Joao N c"},
        EncodeCase{"AsciiQuestionMarkForSymbols", QStringLiteral("½€"), CP_ASCII, "??"},
        EncodeCase{"Oem850Accents", QStringLiteral("ÇãÕé"), CP_850, "\x80\xC6\xE5\x82"},
        EncodeCase{"Oem850BoxDrawing", QStringLiteral("─│"), CP_850, "\xC4\xB3"},
        EncodeCase{"Utf8IsUtf8", QStringLiteral("é"), CP_UTF8, "\xC3\xA9"},
        EncodeCase{"Iso8859_1HasNoEuro", QStringLiteral("ã€"), CP_ISO_8859_1, "\xE3?"},
        EncodeCase{"Iso8859_2Polish", QStringLiteral("Łódź ã"), CP_ISO_8859_2, "\xA3\xF3" "d\xBC a"},
        EncodeCase{"Windows1250Czech", QStringLiteral("Žluťoučký"), CP_1250, "\x8Elu\x9Dou\xE8k\xFD"},
        EncodeCase{"Windows1251Cyrillic", QStringLiteral("Привет й"), CP_1251, "\xCF\xF0\xE8\xE2\xE5\xF2 \xE9"},
        EncodeCase{"ASurrogatePairIsOneCharacter", QStringLiteral("a😀b"), CP_1252, "a?b"},
        EncodeCase{"ALoneSurrogateIsOneQuestionMark", QStringLiteral("a") + QChar(0xD800) + QStringLiteral("b") +
                                                          QChar(0xDC00),
                   CP_1252, "a?b?"}),
    [](const auto &testInfo) { return std::string(testInfo.param.Name); });

} // namespace

// Each byte from 0 to 255 must decode to exactly one character and encode back to the same byte.
// Multi-byte or dropped results would break either the size or the round trip.
TEST(ExCodePage, DecodesEveryByteOfItsTablesAndRoundTrips)
{
    for (const int cp : {CP_1252, CP_850, CP_1250, CP_1251, CP_ISO_8859_1, CP_ISO_8859_2}) {
        QByteArray all;
        for (int b = 0; b < 256; ++b)
            all.append(char(b));
        const QString text = CodePageToStr(all, cp);
        EXPECT_EQ(text.size(), 256) << cp;
        EXPECT_EQ(StrToCodePage(text, cp), all) << cp;
    }
    EXPECT_EQ(CodePageToStr("\xE9", CP_1252), QStringLiteral("é"));
    EXPECT_EQ(CodePageToStr("\x82", CP_850), QStringLiteral("é"));
    // A byte above 0x7F has no ASCII character and decodes to '?'.
    EXPECT_EQ(CodePageToStr("a\xE9", CP_ASCII), QStringLiteral("a?"));
}

TEST(ExCodePage, RecodeLeavesEqualCodePagesAlone)
{
    // When both code pages are equal, the bytes come back unchanged.
    EXPECT_EQ(RecodeStr("\xE9\xFF", CP_1252, CP_1252), QByteArray("\xE9\xFF"));
    EXPECT_EQ(RecodeStr("\xE9", CP_1252, CP_850), QByteArray("\x82"));
    EXPECT_EQ(RecodeStr("\xE9", CP_1252, CP_UTF8), QByteArray("\xC3\xA9"));
}

TEST(ExCodePage, EnsureUTF8GuessesMarksThenUtf8Then1252)
{
    EXPECT_EQ(EnsureUTF8(QByteArray("\xE9")), QStringLiteral("é"));
    EXPECT_EQ(EnsureUTF8(QByteArray("S\xE3o Paulo")), QStringLiteral("São Paulo"));
    EXPECT_EQ(EnsureUTF8(QByteArray("\xC3\xA9t\xC3\xA9")), QStringLiteral("été"));
    EXPECT_EQ(EnsureUTF8(QByteArray("\xEF\xBB\xBFok")), "ok");
    // The length is given explicitly because the literal holds zero bytes, and the char-pointer
    // constructor would stop at the first one.
    EXPECT_EQ(EnsureUTF8(QByteArray("\xFF\xFEo\0k\0", 6)), "ok");
    EXPECT_EQ(EnsureUTF8(QByteArray("\xFE\xFF\0o\0k", 6)), "ok");
    EXPECT_EQ(EnsureUTF8(QByteArray()), "");
}
