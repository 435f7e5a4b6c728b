/*
 * Tests the dialog rules on their own, without any window: numeric, text and date-range checks
 * that return a message (empty when accepted), preselection in option and order lists, folder
 * delimiters, and the order and default of data-set dialog buttons. Each check takes the entered
 * text plus its limits and writes the converted value to an out argument, so a test can read both
 * the message and the value. The date-range test pins the clock with FixedClock for its whole
 * scope.
 */
#include "ExDialogRules.h"
#include "SeamOverrides.h"

#include <gtest/gtest.h>

// The arguments run: text, decimals, minimum check and minimum, maximum check and maximum,
// caption, and out value. "12,346" with two decimals rounds to 12.35. Unlike the normal form of an
// edit, this check refuses a point used as a decimal mark ("1.5", "12.34") and accepts it only as
// a thousands separator.
TEST(DialogRules, FloatDialogReadsRegionalNumbersAndRefusesAStrayPoint)
{
    struct
    {
        const char *text;
        int decimals;
        bool checkMax;
        const char *error;
        double value;
    } cases[] = {
        {"12,346", 2, false, "", 12.35},
        {"1.234,5", 2, false, "", 1234.5},
        {"1.234.567,25", 2, false, "", 1234567.25},
        {"+5", 4, false, "", 5},
        {"-0,5", 4, false, "", -0.5},
        {"100,01", 2, true, "Não é permitido valor maior que 100.", 100.01},
        {"1.5", 2, false, "Valor inválido para o campo 'Desconto'.", 0},
        {"12.34", 2, false, "Valor inválido para o campo 'Desconto'.", 0},
        {"1,2,3", 2, false, "Valor inválido para o campo 'Desconto'.", 0},
        {"abc", 2, false, "Valor inválido para o campo 'Desconto'.", 0},
    };
    for (const auto &c : cases) {
        long double value = 0;
        const QString error
            = ExFloatDlgCheck(QString::fromUtf8(c.text), c.decimals, false, 0, c.checkMax, 100, "Desconto", value);
        EXPECT_EQ(error, QString::fromUtf8(c.error)) << c.text;
        // A value above the maximum is still converted and written out before the range is
        // refused, so the value is checked in that case too.
        if (error.isEmpty() || c.checkMax) {
            EXPECT_NEAR(static_cast<double>(value), c.value, 1e-9) << c.text;
        }
    }
    long double value = 0;
    // The minimum is quoted with a regional comma: 1.5 shows as "1,5".
    EXPECT_EQ(ExFloatDlgCheck("0,5", 2, true, 1.5L, false, 0, "X", value), "Não é permitido valor menor que 1,5.");
}

TEST(DialogRules, IntAndTextDialogChecks)
{
    int value = 0;
    // The arguments run: text, minimum check and minimum, maximum check and maximum, caption, and
    // out value. "007" is accepted and read as 7.
    EXPECT_EQ(ExIntDlgCheck("0", true, 1, false, 0, "Página", value), "Não é permitido valor menor que 1.");
    EXPECT_EQ(ExIntDlgCheck("007", true, 1, true, 9, "Página", value), "");
    EXPECT_EQ(value, 7);
    EXPECT_EQ(ExIntDlgCheck("12", false, 0, true, 9, "Página", value), "Não é permitido valor maior que 9.");
    EXPECT_FALSE(ExIntDlgCheck("x", false, 0, false, 0, "Página", value).isEmpty());
    // The edit check takes text, required flag, pattern and caption. An empty pattern imposes
    // nothing, and an empty text passes when it is not required. A text that fails the pattern
    // gets the message naming the caption.
    EXPECT_EQ(ExEditDlgCheck("", true, "", "Nome"), "Não é permitido deixar em branco.");
    EXPECT_EQ(ExEditDlgCheck("", false, "", "Nome"), "");
    EXPECT_EQ(ExEditDlgCheck("ab1", true, "^[a-z]+$", "Nome"), "Valor inválido para o campo 'Nome'.");
    EXPECT_EQ(ExEditDlgCheck("abc", true, "^[a-z]+$", "Nome"), "");
}

TEST(DialogRules, OptionDialogPreselectsTheGivenOrTheFirstEnabledOption)
{
    // The given option is found regardless of case. A text that matches no option gives -1.
    EXPECT_EQ(ExRadioDlgItemIndex({"Nuvem", "Arquivo local"}, "arquivo local"), 1);
    EXPECT_EQ(ExRadioDlgItemIndex({"Nuvem", "Arquivo local"}, "outro"), -1);
    // The given index is kept when it is in range and enabled; otherwise the first enabled option
    // is taken. With no option enabled, the given index is kept as it is (1 stays 1).
    struct
    {
        int index;
        QList<bool> enabled;
        int selected;
    } cases[] = {
        {1, {true, true}, 1},
        {-1, {true, true}, 0},
        {0, {false, true}, 1},
        {5, {false, true, true}, 1},
        {1, {false, false}, 1},
    };
    for (const auto &c : cases)
        EXPECT_EQ(ExRadioDlgSelection(c.index, c.enabled), c.selected) << c.index;
    // Digit keys pick options from 1, returning a zero-based index, so Key_2 gives 1. A digit past
    // the option count, or a key that is not a digit, gives -1.
    EXPECT_EQ(ExRadioDlgDigitOption(Qt::Key_2, false, 2), 1);
    EXPECT_EQ(ExRadioDlgDigitOption(Qt::Key_3, false, 2), -1);
    EXPECT_EQ(ExRadioDlgDigitOption(Qt::Key_A, false, 2), -1);
}

TEST(DialogRules, OrderAsStringAndPreselection)
{
    EXPECT_EQ(ExOrderAsString({"Nome", "Cidade desc"}, ','), "Nome,Cidade desc");
    // Pieces are trimmed after splitting. A trailing empty piece is dropped, but an empty piece in
    // the middle is kept in place.
    EXPECT_EQ(ExOrderFromString("a.nome, a.cidade", ','), (QStringList{"a.nome", "a.cidade"}));
    EXPECT_EQ(ExOrderFromString("a,", ','), (QStringList{"a"}));
    EXPECT_EQ(ExOrderFromString("a,,b", ','), (QStringList{"a", "", "b"}));

    const QStringList items{"Nome", "Cidade", "Código"}, fields{"a.nome", "a.cidade"};
    // An entry matches a field regardless of case ("A.NOME" gives 0), or else an item's text
    // ("Código" gives 2, which has no field). The list has one slot per item, padded with -1. The
    // first entry that matches nothing leaves every slot at -1, even when later entries would
    // match.
    EXPECT_EQ(ExOrderPreselection({"A.NOME", "a.cidade"}, fields, items), (QList<int>{0, 1, -1}));
    EXPECT_EQ(ExOrderPreselection({"Código", "Nome"}, fields, items), (QList<int>{2, 0, -1}));
    EXPECT_EQ(ExOrderPreselection({"outro", "a.nome"}, fields, items), (QList<int>{-1, -1, -1}));
    // Item 2 has no field, so its text is used; item 0 gives its field "a.nome".
    EXPECT_EQ(ExOrderResult({2, 0}, fields, items), (QStringList{"Código", "a.nome"}));
    EXPECT_TRUE(ExOrderResult({}, fields, items).isEmpty());
}

TEST(DialogRules, DateRangeCheck)
{
    // The clock stays fixed for every case below.
    FixedClock clock(QDateTime(QDate(2024, 5, 20), QTime(8, 0)));
    struct
    {
        const char *from, *to;
        bool acceptNull;
        const char *error;
    } cases[] = {
        {"", "05/05/2024", false, "Não são aceitas datas nulas"},
        {"10/05/2024", "05/05/2024", false, "Período inválido"},
        {"05/05/2024", "05/05/2024", false, ""},
        {"", "", true, ""},
    };
    for (const auto &c : cases) {
        QDate from, to;
        EXPECT_EQ(ExDateRangeCheck(c.from, c.to, c.acceptNull, from, to), QString::fromUtf8(c.error)) << c.from;
    }
    // Accepted empty dates come back as invalid QDates, not as today.
    QDate from, to;
    EXPECT_EQ(ExDateRangeCheck("", "", true, from, to), "");
    EXPECT_FALSE(from.isValid());
    EXPECT_FALSE(to.isValid());
}

TEST(DialogRules, FolderReadsWithItsDelimiterAndEmptyStaysEmpty)
{
    EXPECT_EQ(ExDirWithDelimiter("/home/dados"), "/home/dados/");
    EXPECT_EQ(ExDirWithDelimiter("/home/dados/"), "/home/dados/");
    EXPECT_EQ(ExDirWithDelimiter(""), "");
}

// Buttons are ordered Yes, OK, Cancel, however the flags are combined. The default is the
// requested button when it is present, and otherwise the first in that order (Yes for Yes|No). The
// cancel button is No when present, or the only button left.
TEST(DialogRules, DataSetDialogButtonsComeInThePlatformOrder)
{
    EXPECT_EQ(ExDataSetDlgButtons(mbCancel | mbOK | mbYes), (QList<TMsgDlgBtn>{mbYes, mbOK, mbCancel}));
    EXPECT_EQ(ExDataSetDlgDefault(mbOK | mbCancel, mbYes), mbOK);
    EXPECT_EQ(ExDataSetDlgDefault(mbYes | mbNo, mbNo), mbNo);
    EXPECT_EQ(ExDataSetDlgDefault(mbYes | mbNo, mbOK), mbYes);
    EXPECT_EQ(ExDataSetDlgCancel(mbYes | mbNo), mbNo);
    EXPECT_EQ(ExDataSetDlgCancel(mbOK), mbOK);
}
