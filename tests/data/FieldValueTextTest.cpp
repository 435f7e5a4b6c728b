/*
 * Checks FieldValueText, which turns a value of a given field type and display mask into
 * Brazilian-style text, and how a TField's DisplayText follows changes to its display format. The
 * tables cover default texts for each type, numeric masks with rounding, grouping, zero padding
 * and a literal percent sign, and date and time masks. The date and time masks are also compared
 * with Qt's own formatting over a range of dates and times. ExpectTexts reports the type name and
 * the mask of each failing row.
 */
#include "DbFieldText.h"
#include "SampleDataSet.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

// Format and Text are UTF-8 C strings, which ExpectTexts converts before comparing.
struct TextCase
{
    TExValue Value;
    TExFieldType Type;
    const char *Format;
    const char *Text;
};

// Each row is checked on its own, so one failing row does not stop the rows after it.
void ExpectTexts(const std::initializer_list<TextCase> &cases)
{
    for (const auto &c : cases)
        EXPECT_EQ(FieldValueText(c.Value, c.Type, QString::fromUtf8(c.Format)), QString::fromUtf8(c.Text))
            << FieldTypeName(c.Type) << " \"" << c.Format << "\" expected " << c.Text;
}

const QDate kDay(2026, 3, 4);

} // namespace

TEST(FieldValueText, DefaultTextsOfEveryType)
{
    // With no mask, Currency prints its four raw decimals without trailing zeros, so raw -30000
    // prints as -3. Floats print up to 15 significant digits, dates print day first, times print
    // to the second, and a null value gives empty text.
    ExpectTexts({
        {Currency(), TExFieldType::ftBCD, "", "0"},
        {Currency::FromRaw(12345678), TExFieldType::ftBCD, "", "1234,5678"},
        {Currency::FromRaw(-5), TExFieldType::ftBCD, "", "-0,0005"},
        {Currency::FromRaw(-30000), TExFieldType::ftBCD, "", "-3"},
        {Currency::FromRaw(std::numeric_limits<qint64>::min()), TExFieldType::ftBCD, "", "-922337203685477,5808"},
        {qint64(7), TExFieldType::ftBCD, "", "7"},
        {2.5, TExFieldType::ftFloat, "", "2,5"},
        {-0.1, TExFieldType::ftFloat, "", "-0,1"},
        {1.0 / 3, TExFieldType::ftFloat, "", "0,333333333333333"},
        {1e20, TExFieldType::ftFloat, "", "1e+20"},
        {0.0, TExFieldType::ftFloat, "", "0"},
        {qint64(0), TExFieldType::ftInteger, "", "0"},
        {qint64(-42), TExFieldType::ftSmallint, "", "-42"},
        {qint64(1234567), TExFieldType::ftInteger, "", "1234567"},
        {std::numeric_limits<qint64>::min(), TExFieldType::ftLargeint, "", "-9223372036854775808"},
        {kDay, TExFieldType::ftDate, "", "04/03/2026"},
        {QDate(5, 1, 2), TExFieldType::ftDate, "", "02/01/0005"},
        {QDate(9999, 12, 31), TExFieldType::ftDate, "", "31/12/9999"},
        {QDate(), TExFieldType::ftDate, "", ""},
        {QDateTime(kDay, QTime(23, 1, 2)), TExFieldType::ftDate, "", "04/03/2026"},
        {QTime(5, 6, 7, 890), TExFieldType::ftTime, "", "05:06:07"},
        {QTime(0, 0), TExFieldType::ftTime, "", "00:00:00"},
        {QDateTime(kDay, QTime(23, 59, 59)), TExFieldType::ftTime, "", "23:59:59"},
        {QDateTime(kDay, QTime(0, 0)), TExFieldType::ftDateTime, "", "04/03/2026"},
        {QDateTime(kDay, QTime(5, 6, 7)), TExFieldType::ftDateTime, "", "04/03/2026 05:06:07"},
        {QDateTime(kDay, QTime(0, 0, 0, 1)), TExFieldType::ftDateTime, "", "04/03/2026 00:00:00"},
        {kDay, TExFieldType::ftDateTime, "", "04/03/2026"},
        {QDateTime(), TExFieldType::ftDateTime, "", ""},
        {QStringLiteral("Ação"), TExFieldType::ftString, "", "Ação"},
        {true, TExFieldType::ftBoolean, "", "True"},
        {TExValue(), TExFieldType::ftInteger, "", ""},
        {TExValue(), TExFieldType::ftDateTime, "dd/mm/yyyy", ""},
    });
}

TEST(FieldValueText, NumericMasksRoundGroupAndPad)
{
    ExpectTexts({
        {Currency::FromRaw(12345678), TExFieldType::ftBCD, "#,##0.00", "1.234,57"},
        {Currency::FromRaw(-12345678), TExFieldType::ftBCD, "#,##0.00", "-1.234,57"},
        {Currency::FromRaw(12345678900), TExFieldType::ftBCD, "#,##0", "1.234.568"},
        {Currency::FromRaw(-40), TExFieldType::ftBCD, "0.00", "0,00"},
        {Currency::FromRaw(5000), TExFieldType::ftBCD, "0.##", "0,5"},
        {Currency::FromRaw(5000), TExFieldType::ftBCD, "#.##", ",5"},
        {Currency::FromRaw(12345), TExFieldType::ftBCD, "0.000000", "1,234500"},
        {2.5, TExFieldType::ftFloat, "0.000", "2,500"},
        {-1234.5, TExFieldType::ftFloat, "#,##0.00", "-1.234,50"},
        {-0.001, TExFieldType::ftFloat, "0.00", "0,00"},
        {qint64(-1234567), TExFieldType::ftInteger, "#,##0", "-1.234.567"},
        {qint64(7), TExFieldType::ftInteger, "0.00", "7,00"},
        {qint64(42), TExFieldType::ftLargeint, "000000", "000042"},
        {qint64(0), TExFieldType::ftInteger, "#", "0"},
        {Currency::FromRaw(105000), TExFieldType::ftBCD, "#,##0.00%", "10,50%"},
        {12.5, TExFieldType::ftFloat, "0.0 %", "12,5 %"},
    });
}

TEST(FieldValueText, DateAndTimeMasks)
{
    // The 8 ms of the stamp show as .008 under zzz. In these masks nn is minutes and m is months,
    // and quoted text is copied as it is.
    const QDateTime stamp(kDay, QTime(5, 6, 7, 8));
    ExpectTexts({
        {stamp, TExFieldType::ftDateTime, "dd/mm/yyyy hh:nn", "04/03/2026 05:06"},
        {stamp, TExFieldType::ftDateTime, "d/m/yy h:n:s", "4/3/26 5:6:7"},
        {stamp, TExFieldType::ftDateTime, "yyyy-mm-dd", "2026-03-04"},
        {stamp, TExFieldType::ftDateTime, "hh:nn:ss.zzz", "05:06:07.008"},
        {stamp, TExFieldType::ftDateTime, "'dia' dd", "dia 04"},
        {kDay, TExFieldType::ftDate, "d/m/yyyy", "4/3/2026"},
        {QDate(7, 8, 9), TExFieldType::ftDate, "dd/mm/yy yyyy", "09/08/07 0007"},
        {QTime(5, 6, 7), TExFieldType::ftTime, "hh:nn", "05:06"},
        {QTime(15, 6, 7), TExFieldType::ftTime, "h:n:s", "15:6:7"},
        {QDate(), TExFieldType::ftDate, "dd/mm/yyyy", ""},
    });
}

// The date masks written by hand must give Qt's own texts for every date token.
TEST(FieldValueText, DateMasksGiveQtTextsAcrossTheCalendar)
{
    // The dates reach both ends of the range and include a leap day. Each pair maps our n and m to
    // Qt's m and M, because the two mask styles use different letters for minutes and months.
    const QDate days[] = {QDate(1, 1, 1), QDate(99, 12, 31), QDate(999, 2, 3), QDate(1000, 10, 10),
                          QDate(1899, 12, 30), QDate(2000, 2, 29), QDate(9999, 12, 31)};
    const QTime times[] = {QTime(0, 0), QTime(9, 5, 3), QTime(12, 0, 59, 999), QTime(23, 59, 59)};
    const struct
    {
        const char *Ours;
        const char *Qt;
    } masks[] = {{"d/m/yy", "d/M/yy"}, {"dd.mm.yyyy", "dd.MM.yyyy"}, {"h:n:s", "H:m:s"},
                 {"hh nn ss", "HH mm ss"}, {"dd/mm/yyyy hh:nn:ss", "dd/MM/yyyy HH:mm:ss"}};
    for (const QDate &day : days)
        for (const QTime &time : times)
            for (const auto &m : masks) {
                const QDateTime stamp(day, time);
                const QString ours = QString::fromLatin1(m.Ours), qt = QString::fromLatin1(m.Qt);
                // Each mask is applied to the date-time, the date alone and the time alone, and
                // each result is compared with Qt's toString.
                EXPECT_EQ(FieldValueText(stamp, TExFieldType::ftDateTime, ours), stamp.toString(qt));
                EXPECT_EQ(FieldValueText(day, TExFieldType::ftDate, ours), day.toString(qt));
                EXPECT_EQ(FieldValueText(time, TExFieldType::ftTime, ours), time.toString(qt));
            }
}

TEST(FieldValueText, AFieldShowsItsNewDisplayFormatAfterAFirstDisplay)
{
    auto ds = MakeSampleDataSet(1);
    TField *valor = ds->FieldByName(QStringLiteral("Valor"));
    // Valor holds 1,2345. Each new display format shows on the next DisplayText, and an empty
    // format goes back to the default text.
    EXPECT_EQ(valor->DisplayText(), "1,2345");
    valor->SetDisplayFormat(QStringLiteral("#,##0.00"));
    EXPECT_EQ(valor->DisplayText(), "1,23");
    valor->SetDisplayFormat(QStringLiteral("0.000"));
    EXPECT_EQ(valor->DisplayText(), "1,235");
    // FormatValue formats the given value with the field's current format, 0.000, so 1000 shows as
    // 1000,000.
    EXPECT_EQ(valor->FormatValue(Currency::FromInt(1000)), "1000,000");
    valor->SetDisplayFormat(QString());
    EXPECT_EQ(valor->DisplayText(), "1,2345");
}

TEST(FieldValueText, AFieldKeptAcrossAReopenShowsItsFormatForTheNewType)
{
    auto ds = MakeSampleDataSet(1);
    TField *valor = ds->FieldByName(QStringLiteral("Valor"));
    // The same field object survives the close and the rebuilt FieldDefs with a new type, and
    // keeps its format. The format then applies as a float mask, so 2.5 shows as 2,50.
    valor->SetDisplayFormat(QStringLiteral("0.00"));
    ds->Close();
    ds->FieldDefs().Clear();
    ds->FieldDefs().Add(QStringLiteral("Valor"), TExFieldType::ftFloat);
    ds->Open();
    ASSERT_EQ(ds->FieldByName(QStringLiteral("Valor")), valor) << "the field and its display settings are kept";
    ds->Append();
    valor->SetValue(2.5);
    ds->Post();
    EXPECT_EQ(valor->DisplayText(), "2,50");
}
