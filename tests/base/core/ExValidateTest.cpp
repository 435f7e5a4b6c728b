/*
 * Tests CPF and CNPJ check digits with their mod-11 helpers, the character groups of foreign
 * document codes, e-mail addresses and e-mail lists, MD5 digests, and regular-expression matching.
 */
#include "ErrorOf.h"
#include "ExValidate.h"

#include <gtest/gtest.h>

TEST(ExValidate, CheckDigitsOfCpfAndCnpj)
{
    const struct
    {
        const char *Text;
        bool Cpf;
        bool Cnpj;
    } cases[] = {
        {"12345678909", true, false},
        {"123.456.789-09", true, false},
        {"123.456.78909", false, false},     // neither the digits alone nor the exact mask
        {"12345678900", false, false},       // wrong check digit
        {"11111111111", false, false},       // equal digits, although their check digits fit
        {"11222333000181", false, true},
        {"11.222.333/0001-81", false, true},
        {"11222333000182", false, false},
        {"11222333000000", false, false},   // branch 0000 refused
        {"00000000000000", false, false},
        {"", false, false},
    };
    // Each text is checked by all three validators, so a CPF must never pass as a CNPJ or the
    // reverse.
    for (const auto &c : cases) {
        const QString s = QString::fromUtf8(c.Text);
        EXPECT_EQ(IsValidCPF(s), c.Cpf) << c.Text;
        EXPECT_EQ(IsValidCNPJ(s), c.Cnpj) << c.Text;
        EXPECT_EQ(IsValidCPFOrCNPJ(s), c.Cpf || c.Cnpj) << c.Text;
    }
    // The first twelve digits of the valid CNPJ above give its first check digit, 8.
    EXPECT_EQ(CheckDigitMod11Base9("112223330001"), QLatin1Char('8'));
    EXPECT_EQ(CheckDigitMod11("123456789", 2, 11), QLatin1Char('0'));
    int remainder = -1;
    // The remainder is returned through the out parameter.
    EXPECT_EQ(CheckDigitMod11Rem("1234567890", 2, 11, remainder, 2), QLatin1Char('9'));
    EXPECT_EQ(remainder, 2);
    // Decreasing weights wrap to the first one: 9,8 then 9 again.
    EXPECT_EQ(WeightedDigitSum("111", 9, 8, 9), 9 + 8 + 9);
    // Increasing weights also wrap: 2, 3, 2, 3.
    EXPECT_EQ(WeightedDigitSum("1111", 2, 3, 2), 2 + 3 + 2 + 3);
}

TEST(ExValidate, CharacterGroupsOfForeignDocuments)
{
    const struct
    {
        const char *Text;
        bool Valid;
    } cases[] = {
        {"AB-12", true}, {"AB--12", false}, {"-AB", false}, {"AB-", false}, {"A.B/C-1", true},
        {"", false},     {"AB 12", false},  {"ÁB", false},  {"x", true},
    };
    // Groups of ASCII letters and digits joined by single separators. A leading, trailing or
    // doubled separator, a blank or an accented letter makes the code invalid.
    for (const auto &c : cases)
        EXPECT_EQ(IsValidDocumentCode(QString::fromUtf8(c.Text)), c.Valid) << c.Text;
    // A byte in both sets separates only right after a byte of chars.
    EXPECT_TRUE(ValidCharGroups("a--b", "ab-", "-"));
    // Two different separators in a row are refused.
    EXPECT_FALSE(ValidCharGroups("a-.b", "ab", "-."));
}

TEST(ExValidate, EmailAddresses)
{
    const struct
    {
        const char *Text;
        bool Valid;
    } cases[] = {
        {"a@b.c", true},
        {"a@b", false},                   // one domain label
        {".a@b.c", false},
        {"a.@b.c", false},
        {"a.b@b.c", true},
        {"a@b-.c", false},
        {"a@b--x.c", true},
        {"a@-b.c", false},
        {"a@b.c.", false},
        {"\"joão silva\"@b.c", true},     // quoted local part with a blank
        {"\"a\\\"b\"@b.c", true},
        {"\"a\rb\"@b.c", false},
        {"joão@b.com", true},             // UTF-8 in the local part
        {"a@bé.com", false},              // but not in the domain
        {"a b@c.d", false},
        {"", false},
        {"{x}+y@mail.com.br", true},
    };
    // Dots may not start or end the local part. The domain needs at least two labels, no hyphen at
    // a label's edge and no trailing dot. A quoted local part may hold a blank or an escaped
    // quote, but not a carriage return.
    for (const auto &c : cases)
        EXPECT_EQ(IsValidEmail(QString::fromUtf8(c.Text)), c.Valid) << c.Text;
}

TEST(ExValidate, EmailListIsNormalisedOrRefusedAtTheFirstBadPiece)
{
    // Pieces are trimmed, empty ones are dropped, and the rest are joined with the bare separator.
    EXPECT_EQ(CheckEmailList(" a@b.c ; ;  d@e.f ", QLatin1Char(';')), "a@b.c;d@e.f");
    EXPECT_EQ(CheckEmailList("", QLatin1Char(';')), "");
    // The error names the first bad piece, trimmed. "x@" after it is never reached.
    EXPECT_EQ(ErrorOf([] { CheckEmailList("a@b.c; ruim ; x@", QLatin1Char(';')); }), "Endereço de e-mail inválido: ruim");
}

TEST(ExValidate, DigestsAndRegularExpressions)
{
    // These are the standard MD5 digests of "abc" and of empty input, in upper-case hex.
    EXPECT_EQ(RequestDigest("abc"), "900150983CD24FB0D6963F7D28E17F72");
    // The arguments are joined before hashing, so "ab" and "c" hash like "abc".
    EXPECT_EQ(MD5HexUpper("ab", "c"), "900150983CD24FB0D6963F7D28E17F72");
    EXPECT_EQ(RequestDigest(""), "D41D8CD98F00B204E9800998ECF8427E");
    EXPECT_TRUE(RegExMatch("Pedido 123", "\\d{3}", false));
    EXPECT_FALSE(RegExMatch("PEDIDO", "pedido", false));
    // The third argument true makes the match ignore case.
    EXPECT_TRUE(RegExMatch("PEDIDO", "pedido", true));
    EXPECT_FALSE(RegExMatch("x", "(", false));  // a broken expression matches nothing
}
