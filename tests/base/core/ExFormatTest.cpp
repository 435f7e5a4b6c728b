/*
 * Covers StrCrc32 and UpdateCrc32, the Brazilian identifier masks, fixed-width report texts and
 * label helpers. StrCrc32 starts the register at 0xFFFFFFFF and skips the final inversion, so its
 * result is the complement of the usual CRC-32. The identifier masks format only inputs whose
 * digit count they recognise and otherwise give the input back. The width-bound texts are repeated
 * under each kTestLocales entry because their number and date forms must stay fixed.
 */
#include "ExFormat.h"
#include "LocaleScope.h"

#include <gtest/gtest.h>

TEST(ExFormat, Crc32WithoutFinalInversion)
{
    EXPECT_EQ(StrCrc32(QByteArray("abc")), static_cast<qint32>(0xCADBBE3D));
    EXPECT_EQ(StrCrc32(QByteArray("abc")), -891568579);
    // Empty input leaves the starting register untouched.
    EXPECT_EQ(StrCrc32(QByteArray()), static_cast<qint32>(0xFFFFFFFF));
    // The complement of the standard CRC-32 of "123456789" (0xCBF43926).
    EXPECT_EQ(StrCrc32(QStringLiteral("123456789")), static_cast<qint32>(~0xCBF43926U));
    quint32 crc = 0x12345678;
    // A zero length changes nothing.
    UpdateCrc32("x", 0, crc);
    EXPECT_EQ(crc, 0x12345678U);
    // Feeding in pieces gives the same as one go.
    crc = 0xFFFFFFFFU;
    UpdateCrc32("ab", 2, crc);
    UpdateCrc32("c", 1, crc);
    EXPECT_EQ(static_cast<qint32>(crc), StrCrc32(QByteArray("abc")));
}

// A leading zero before an area code is dropped, and "ramal" shows that phone text is also trimmed
// and upper-cased.
TEST(ExFormat, IdentifierMasks)
{
    const struct
    {
        QString (*Fn)(const QString &);
        const char *In;
        const char *Out;
    } cases[] = {
        {FormatCPF, "12345678909", "123.456.789-09"},
        {FormatCPF, "123.456.789-09", "123.456.789-09"},
        {FormatCPF, "1234", "1234"},
        {FormatCNPJ, "11222333000181", "11.222.333/0001-81"},
        {FormatCNPJ, "1122233300018", "1122233300018"},
        {FormatCPFCNPJ, "12345678909", "123.456.789-09"},
        {FormatCPFCNPJ, "11222333000181", "11.222.333/0001-81"},
        {FormatCPFCNPJ, "123", "123"},
        {FormatCEP, "80010000", "80010-000"},
        {FormatCEP, "8001000", "8001000"},
        {FormatPhone, " 0800 123 4567 ", "0800-123-4567"},
        {FormatPhone, "0800123456", "0800-12-3456"},
        {FormatPhone, "08001234", "08001234"},  // service number of another length: trimmed only
        {FormatPhone, "34561234", "3456-1234"},
        {FormatPhone, "987651234", "98765-1234"},
        {FormatPhone, "4134561234", "(41) 3456-1234"},
        {FormatPhone, "04134561234", "(41) 3456-1234"},
        {FormatPhone, "41987651234", "(41) 98765-1234"},
        {FormatPhone, "041987651234", "(41) 98765-1234"},
        {FormatPhone, "141987651234", "141987651234"},
        {FormatPhone, " 345-6789 ramal ", "345-6789 RAMAL"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(c.Fn(QString::fromUtf8(c.In)), QString::fromUtf8(c.Out)) << c.In;
}

class ExFormatUnderLocale : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ExFormatUnderLocale, FixedWidthTextsForCharacterReports)
{
    LocaleScope locale(GetParam());
    // Numbers are right-aligned to the width. A text longer than the width turns into that many
    // '?', and width 0 means no padding.
    EXPECT_EQ(FormatNumberText(FmtDecimal2, 1234.5L, 10, true), "  1.234,50");
    EXPECT_EQ(FormatNumberText(FmtDecimal2, 1234.5L, 4, true), "????");
    EXPECT_EQ(FormatNumberText(FmtDecimal2, 1234.5L, 8, true), "1.234,50");
    // With false the value is hidden and the mask's digits come out as '?', still right-aligned.
    EXPECT_EQ(FormatNumberText(FmtDecimal2, 1234.5L, 6, false), "  ?,??");
    EXPECT_EQ(FormatNumberText(FmtDecimal2, 1234.5L, 0, true), "1.234,50");
    EXPECT_EQ(FormatPercentText(12.5L, 8, true), "  12,50%");
    EXPECT_EQ(FormatIntegerText(1234, 6, true), " 1.234");
    EXPECT_EQ(FormatDecimalText(-2.675L, 0, true), "-2,68");
    // An exact amount comes out as its long double twin does.
    EXPECT_EQ(FormatDecimalText(Currency::FromScaled(-2675, 3), 0, true), "-2,68");
    EXPECT_EQ(FormatDecimalText(Currency::FromScaled(123456789, 2), 14, true), "  1.234.567,89");
    EXPECT_EQ(FormatDecimalText(Currency::FromInt(1000000000000), 14, true), "??????????????");
    EXPECT_EQ(FormatPercentText(Currency::FromScaled(125, 1), 8, true), "  12,50%");
    EXPECT_EQ(FormatPercentText(Currency::FromInt(7), 0, false), "?,??%");
    // Dates are padded on the right instead.
    EXPECT_EQ(FormatDateText(QDate(2025, 3, 7), 12, true), "07/03/2025  ");
    EXPECT_EQ(FormatDateText(QDate(2025, 3, 7), 0, false), "?" "?/?" "?/?" "???");
    EXPECT_EQ(FormatDateText(QDate(2025, 3, 7), 8, true), "????????");
}

INSTANTIATE_TEST_SUITE_P(Locales, ExFormatUnderLocale, ::testing::ValuesIn(kTestLocales));

TEST(ExFormat, LabelsAndElapsedTime)
{
    // Names are padded with dots to the width, or cut to it when longer, and then a colon is
    // added.
    EXPECT_EQ(LabelText("Cliente", 10), "Cliente...:");
    EXPECT_EQ(LabelText("Cliente", 0), "Cliente:");
    EXPECT_EQ(LabelText("Observação longa", 5), "Obser:");
    EXPECT_EQ(LabelValueText("Total", "12,00", 7), "Total..: 12,00");
    EXPECT_EQ(ElapsedTimeText(0), "00:00:00");
    // The argument is milliseconds: 3723999 is 3723 whole seconds, or 1 h 2 min 3 s, with the rest
    // dropped.
    EXPECT_EQ(ElapsedTimeText(3723999), "01:02:03");
    EXPECT_EQ(ElapsedTimeText(90000000), "25:00:00");  // hours not wrapped at 24
}
