/*
 * Checks the raw painter that turns report text into dot-matrix printer bytes. The fixture's
 * MemoryDevices keeps each device the painter makes and the bytes sent to it, and tests compare
 * those bytes with sequences built from the raw helpers (PageSetUp, Font, Blanks, LF, FF).
 * ColumnOf starts a document and reads the column of the single written text from the painter's
 * DotPrinter document, so alignment is checked without printing. Other tests cover font bytes,
 * Abort, an error box raised at EndDoc, accent removal into a file, and drawing calls that are
 * refused.
 */
#include "ErrorOf.h"
#include "ExPainterRaw.h"
#include "MessageBoxRecorder.h"
#include "RawBytes.h"
#include "TestFiles.h"
#include "TestProgramDir.h"

#include <QImage>

namespace {

using namespace raw;

class PainterRawTest : public ::testing::Test
{
protected:
    // The column where Text lands in the painter's current state.
    int ColumnOf(double x, const QString &text)
    {
        // Each call starts a document and never ends it. It expects exactly one text on page 0, so
        // a call that found leftovers from an earlier case would return -1.
        painter.BeginDoc();
        painter.TextOut(x, 0, text);
        const TWrittenTextList &texts = painter.DotPrinter().Document().Page(0).Texts();
        return texts.Count() == 1 ? texts.Items(0).Col() : -1;
    }

    TestProgramDir programDir;
    MemoryDevices devices;
    TExPainterRaw painter;
};

TEST_F(PainterRawTest, AlignmentPlacesTheTextByItsPitch)
{
    struct Case
    {
        TAlignment Alignment;
        int FontSize;
        double X;
        QString Text;
        int Column;
    };
    // When centred, the text moves back half its width in columns. At 10 cpi, five characters give
    // 2.5, which rounds to 2, so the column is 38. At 5 cpi each character takes two columns, so
    // the text moves back 5 and the column is 35.
    const Case cases[] = {
        {taRightJustify, 10, 70, QStringLiteral("123456"), 65},
        {taRightJustify, 20, 70, QStringLiteral("123456"), 68},  // 0.5 x 5 = 2.5 rounds to 2
        {taRightJustify, 12, 70, QStringLiteral("123456"), 66},  // 5 / 1.2 = 4.17
        {taCenter, 10, 40, QStringLiteral("12345"), 38},
        {taCenter, 5, 40, QStringLiteral("12345"), 35},
        {taLeftJustify, 17, 40, QStringLiteral("12345"), 40},
        {taLeftJustify, 10, 40.5, QStringLiteral("a"), 40},  // X rounds half to even
        {taLeftJustify, 10, 41.5, QStringLiteral("a"), 42},
        // Wider than its anchor: column 0, not a column near 255.
        {taRightJustify, 10, 3, QStringLiteral("1234567890"), 0},
        {taCenter, 10, 2, QStringLiteral("1234567890"), 0},
    };
    for (const Case &c : cases) {
        painter.SetAlignment(c.Alignment);
        painter.SetFontSize(c.FontSize);
        EXPECT_EQ(ColumnOf(c.X, c.Text), c.Column) << c.Alignment << " " << c.FontSize << " " << c.X;
    }
}

TEST_F(PainterRawTest, TheFontByteCarriesStyleAndPitch)
{
    // 20 cpi has only a font bit and no k constant; 8 cpi matches no pitch, so the font byte is 0.
    const std::pair<int, TMatrixFonts> sizes[] = {{5, k05}, {10, k10}, {12, k12}, {17, k17}, {20, MatrixFontBit(mfCPI20)},
                                                  {8, 0}};
    for (const auto &[size, pitch] : sizes) {
        painter.SetFontSize(size);
        EXPECT_EQ(painter.TextFont(), pitch) << size;
    }
    painter.SetFontSize(10);
    // Strike-out has no matrix bit, so it is absent from the expected byte.
    painter.SetFontStyle(fsBold | fsItalic | fsUnderline | fsStrikeOut);
    EXPECT_EQ(painter.TextFont(),
              k10 | MatrixFontBit(mfBold) | MatrixFontBit(mfItalic) | MatrixFontBit(mfUnderline));
}

TEST_F(PainterRawTest, ADocumentIsPrintedAtEndDocWithThePageLengthOfItsRows)
{
    painter.SetRows(33);
    painter.SetEightLinesPerInch(true);
    painter.SetFontSize(10);
    painter.SetTitle(QStringLiteral("Pedido"));
    painter.SetLog(true);  // only the graphic printer keeps a log
    painter.BeginDoc();
    painter.TextOut(2, 0, QStringLiteral("um"));
    painter.NewPage();
    painter.SetFontStyle(fsBold);
    painter.TextOut(0, 1, QStringLiteral("dois"));
    EXPECT_TRUE(devices.Made.empty()) << "nothing before EndDoc";
    painter.EndDoc();

    ASSERT_EQ(devices.Made.size(), 1u);
    EXPECT_EQ(devices.Made[0]->Title, QStringLiteral("Pedido"));
    const TMatrixFonts bold = k10 | MatrixFontBit(mfBold);
    // Each page starts with the page setup for 33 rows at eight lines per inch and the 10 cpi
    // font. Each row ends with LF and each page with FF. The empty row 0 of the second page is a
    // bare LF, and the bold word switches the font and then back.
    EXPECT_EQ(devices.Bytes(), PageSetUp(33, true) + Font(k10) + Blanks(2) + "um" + LF + FF + PageSetUp(33, true) +
                                   Font(k10) + LF + Font(bold) + "dois" + Font(k10) + LF + FF);
    // After EndDoc the pages are emptied and the painter is no longer started.
    EXPECT_EQ(painter.DotPrinter().Paginas(), 0);
    EXPECT_FALSE(painter.Started());
    // SetLog leaves no Report.log in the program directory.
    EXPECT_FALSE(QFile::exists(programDir.File(QStringLiteral("Report.log"))));
}

TEST_F(PainterRawTest, AbortPrintsNothingAndEmptiesThePages)
{
    painter.BeginDoc();
    painter.TextOut(0, 0, QStringLiteral("x"));
    painter.Abort();
    EXPECT_TRUE(devices.Made.empty());
    EXPECT_EQ(painter.DotPrinter().Paginas(), 0);
    EXPECT_FALSE(painter.Started());
}

TEST_F(PainterRawTest, ARowOutsideThePageIsRefusedWhenPrinted)
{
    MessageBoxRecorder boxes;
    painter.SetRows(66);
    painter.BeginDoc();
    // TextOut accepts row -1; the refusal comes only when the page is printed at EndDoc.
    painter.TextOut(0, -1, QStringLiteral("acima"));
    painter.EndDoc();
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests()[0].DlgType, mtError);
    // The device made for the job is marked as aborted.
    EXPECT_EQ(devices.Made.back()->Aborted, 1);
}

TEST_F(PainterRawTest, AccentsAreRemovedWhenAsked)
{
    painter.SetRemoveAccents(true);
    painter.SetToFile(true);
    painter.SetFileName(programDir.File(QStringLiteral("sem.txt")));
    painter.BeginDoc();
    painter.TextOut(0, 0, QStringLiteral("Ação Ñandu"));
    painter.EndDoc();
    // Written to a file, the output holds only the row text and its line end, without the setup,
    // font or form-feed bytes of the device output.
    EXPECT_EQ(ReadBytes(programDir.File(QStringLiteral("sem.txt"))), QByteArray("Acao Nandu\n"));
}

TEST_F(PainterRawTest, OnlyTextCanBeDrawn)
{
    painter.BeginDoc();
    const QString message = QStringLiteral("Recurso não implementado");
    // Every graphic call raises the same message while a document is open, and Abort then ends
    // that document.
    EXPECT_EQ(ErrorOf([&] { painter.Line(0, 0, 1, 1); }), message);
    EXPECT_EQ(ErrorOf([&] { painter.Rectangle({0, 0, 1, 1}); }), message);
    EXPECT_EQ(ErrorOf([&] { painter.Draw(0, 0, QImage()); }), message);
    EXPECT_EQ(ErrorOf([&] { painter.StretchDraw({0, 0, 1, 1}, QImage()); }), message);
    EXPECT_EQ(ErrorOf([&] { painter.TextRect({0, 0, 1, 1}, QStringLiteral("a"), 0, 0, taLeftJustify, true); }),
              message);
    EXPECT_EQ(ErrorOf([&] { painter.TextWidth(QStringLiteral("a")); }), message);
    EXPECT_EQ(ErrorOf([&] { painter.TextHeight(QStringLiteral("a")); }), message);
    painter.Abort();
}

} // namespace
