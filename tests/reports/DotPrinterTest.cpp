/*
 * Checks the document model that TDotPrinter builds in memory before anything is printed. It
 * covers the component's defaults, choosing a model by its exact name, and turning leading blanks
 * into a column offset by pitch. It also covers the truncated pitch quotients, the row-then-column
 * order of stored texts, opening and clearing pages, index checks on the text list, and clamping a
 * column at 255. TextsOf flattens one page's text list into Placed triples so a whole page can be
 * compared at once.
 */
#include "DotPrint.h"
#include "DotPrintUtils.h"
#include "ErrorOf.h"
#include "RawBytes.h"

namespace {

using raw::k10;

struct Placed
{
    int Row;
    int Col;
    QString Text;
    // The defaulted equality lets whole vectors of Placed be compared by EXPECT_EQ.
    bool operator==(const Placed &) const = default;
};

std::vector<Placed> TextsOf(const TDotPrinter &printer, int page = 0)
{
    std::vector<Placed> out;
    // The texts are read in stored order, so the comparisons also check the order the list keeps.
    const TWrittenTextList &texts = printer.Document().Page(page).Texts();
    for (qsizetype i = 0; i < texts.Count(); ++i)
        out.push_back({texts.Items(i).Row(), texts.Items(i).Col(), texts.Items(i).Text()});
    return out;
}

TEST(DotPrinterTest, AFreshComponentHasOneTenCpiFontEightyColumnsOneCopyAndTransliteration)
{
    TDotPrinter printer;
    EXPECT_EQ(printer.FastFont(), k10);
    EXPECT_EQ(printer.Columnas(), 80);
    EXPECT_EQ(printer.Copies(), 1);
    EXPECT_TRUE(printer.Transliterate());
    EXPECT_EQ(printer.PageSize(), pzLetter);
    EXPECT_EQ(printer.PageContinuousJump(), 5);
    EXPECT_EQ(printer.FastPrinter(), Epson_FX);
    EXPECT_EQ(printer.LineSpace(), lsLPI6);
    EXPECT_EQ(printer.Paginas(), 0);
    EXPECT_EQ(printer.Document().Commands().Reset, QByteArray("\x1B\x40"));
}

TEST(DotPrinterTest, PrinterNamesSelectTheirModelOnlyWhenSpelledExactly)
{
    TDotPrinter printer;
    // Matching is case-sensitive: the lowercase spelling leaves the default model in place.
    printer.SetPrinterName(QStringLiteral("epson stylus"));
    EXPECT_EQ(printer.FastPrinter(), Epson_FX);
    printer.SetPrinterName(QStringLiteral("Epson Stylus"));
    EXPECT_EQ(printer.FastPrinter(), Epson_Stylus);
    printer.SetPrinterName(QStringLiteral("Mp20Mi"));
    EXPECT_EQ(printer.FastPrinter(), Mp20Mi);
    printer.SetPrinterName(QStringLiteral("Epson LX"));
    // A name that matches no model leaves the previous choice (Mp20Mi) as it was; it does not
    // reset to the default.
    EXPECT_EQ(printer.FastPrinter(), Mp20Mi);
}

TEST(DotPrinterTest, LeadingBlanksBecomeAColumnOffsetByThePitch)
{
    struct Case
    {
        TMatrixFonts Font;
        int Blanks;
        int Col;
    };
    // 12 cpi: 2 / 1.2 = 1.67 -> 1; 17 cpi: 5 / 1.7 = 2.9 -> 2; 20 cpi: 3 * 0.5 -> 1.
    const Case cases[] = {
        {k10, 2, 12},
        {MatrixFontBit(mfCPI12), 2, 11},
        {MatrixFontBit(mfCPI17), 5, 12},
        {MatrixFontBit(mfCPI20), 3, 11},
        {MatrixFontBit(mfCPI05), 2, 14},
        {MatrixFontBit(mfBold), 4, 14},  // no pitch: one cell a blank
        {MatrixFontBit(mfCPI05) | MatrixFontBit(mfCPI12), 1, 12},  // the first pitch bit wins
    };
    for (const Case &c : cases) {
        TDotPrinter printer;
        printer.BeginDoc();
        // Trailing blanks and tabs are dropped from the stored text. The leading blanks move the
        // column instead: two blanks at 5 cpi are four cells, so the text lands at 10 + 4 = 14.
        printer.Write(0, 10, c.Font, QString(c.Blanks, QLatin1Char(' ')) + QStringLiteral("ABC \t"));
        EXPECT_EQ(TextsOf(printer), (std::vector<Placed>{{0, c.Col, QStringLiteral("ABC")}})) << int(c.Font);
    }
}

TEST(DotPrinterTest, PitchQuotientsAreTakenInExtendedPrecision)
{
    // These values pin the truncated quotient, which for some exact multiples is one less than the
    // decimal result: 18 gives 14 and 36 gives 29 at 12 cpi, while 6 gives 5. A change to the
    // arithmetic or to rounding would change them.
    const std::pair<int, int> at12[] = {{6, 5}, {12, 10}, {18, 14}, {30, 24}, {36, 29}, {2, 1}};
    for (const auto &[n, cells] : at12)
        EXPECT_EQ(CellsAt12(n), cells) << n;
    const std::pair<int, int> at17[] = {{17, 10}, {34, 20}, {5, 2}};
    for (const auto &[n, cells] : at17)
        EXPECT_EQ(CellsAt17(n), cells) << n;
}

TEST(DotPrinterTest, TextsAreKeptInRowThenColumnOrder)
{
    TDotPrinter printer;
    printer.BeginDoc();
    printer.Write(3, 40, k10, QStringLiteral("c"));
    printer.Write(1, 10, k10, QStringLiteral("a"));
    printer.Write(3, 5, k10, QStringLiteral("b"));
    // A second text in the same cell goes after the one already there, so equal positions keep the
    // order they were written in.
    printer.Write(3, 5, k10, QStringLiteral("b2"));  // same cell: after the one already there
    printer.Write(0, 79, k10, QStringLiteral("first"));
    EXPECT_EQ(TextsOf(printer), (std::vector<Placed>{{0, 79, QStringLiteral("first")},
                                                    {1, 10, QStringLiteral("a")},
                                                    {3, 5, QStringLiteral("b")},
                                                    {3, 5, QStringLiteral("b2")},
                                                    {3, 40, QStringLiteral("c")}}));
    // LastRow is the highest row written on the page, whatever order the writes came in.
    EXPECT_EQ(printer.Document().Page(0).LastRow(), 3);
}

TEST(DotPrinterTest, PagesOpenCloseAndRefuseWritesOutsideADocument)
{
    TDotPrinter printer;
    EXPECT_EQ(ErrorOf([&] { printer.Write(0, 0, k10, QStringLiteral("x")); }),
              QStringLiteral("Documento não foi iniciado."));
    printer.BeginDoc();
    printer.Write(0, 0, k10, QStringLiteral("one"));
    printer.NewPage();
    printer.Write(5, 0, k10, QStringLiteral("two"));
    EXPECT_EQ(printer.Paginas(), 2);
    EXPECT_EQ(TextsOf(printer, 1), (std::vector<Placed>{{5, 0, QStringLiteral("two")}}));
    // BeginDoc on a started document starts over with one empty page. Clear leaves no pages and no
    // started document, so writes are refused again.
    printer.BeginDoc();
    EXPECT_EQ(printer.Paginas(), 1);
    printer.Clear();
    EXPECT_EQ(printer.Paginas(), 0);
    EXPECT_EQ(ErrorOf([&] { printer.Write(0, 0, k10, QStringLiteral("x")); }),
              QStringLiteral("Documento não foi iniciado."));
}

TEST(DotPrinterTest, AnIndexOutsideTheTextListRaises)
{
    TWrittenTextList list;
    EXPECT_EQ(ErrorOf([&] { list.Items(0); }), QStringLiteral("Item não encontrado!"));
    list.Add(TWrittenText());
    // Both -1 and Count() are out of range; only 0 is valid after one Add.
    EXPECT_EQ(ErrorOf([&] { list.Items(-1); }), QStringLiteral("Item não encontrado!"));
    EXPECT_EQ(ErrorOf([&] { list.Items(1); }), QStringLiteral("Item não encontrado!"));
}

TEST(DotPrinterTest, AColumnPastTheLastByteStaysAtTheLast)
{
    TDotPrinter printer;
    printer.BeginDoc();
    // Five blanks at 5 cpi add ten cells, which gives column 260; it is clamped to 255.
    printer.Write(0, 250, MatrixFontBit(mfCPI05), QStringLiteral("     x"));
    EXPECT_EQ(TextsOf(printer), (std::vector<Placed>{{0, 255, QStringLiteral("x")}}));
}

TEST(DotPrinterTest, FillSpacesPadsToTheLength)
{
    QByteArray s("ab");
    TUtils::FillSpaces(s, 5);
    EXPECT_EQ(s, QByteArray("ab   "));
    // FillSpaces only pads on the right; a length shorter than the text leaves it untouched.
    TUtils::FillSpaces(s, 3);
    EXPECT_EQ(s, QByteArray("ab   "));
    EXPECT_EQ(TUtils::Min(3, -2), -2);
}

} // namespace
