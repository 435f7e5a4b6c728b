/*
 * Checks TExPainterCanvas drawing on a 100-dpi A4 image, the way the preview draws. It covers the
 * work area inside the margins, position conversions in each unit, and 8 lines per inch at several
 * zooms. It also covers text alignment, the margin minimum, the printer work area, preview
 * stripes, colours, zoom-independent text widths, and the guards and abort that need a started
 * document. The fixture builds the image, a QPainter on it and the canvas in that order, and its
 * destructor ends a started document before they are destroyed.
 */
#include "ErrorOf.h"
#include "ExPainterCanvas.h"
#include "ExPainterCanvasPrinter.h"
#include "TestProgramDir.h"

#include <QImage>
#include <QPainter>

namespace {

// A page bitmap of 100 dots per inch, as the preview draws it.
QImage PageImage(double zoom = 1.0)
{
    // A4 is 210 x 297 mm. At 100 dpi that is 826.77 x 1169.29 dots, rounded to 827 x 1169; at zoom
    // 1.5 it is 1240 x 1754.
    QImage image(RoundHalfEven(210 / 25.4 * 100 * zoom), RoundHalfEven(297 / 25.4 * 100 * zoom),
                 QImage::Format_ARGB32);
    image.setDotsPerMeterX(3937);  // 100 dpi
    image.setDotsPerMeterY(3937);
    // The image starts black, so any white or striped pixel seen later must have been painted by
    // BeginDoc.
    image.fill(Qt::black);
    return image;
}

class PainterGraphicTest : public ::testing::Test
{
protected:
    PainterGraphicTest() : image(PageImage()), canvas(&image), painter(&canvas) {}
    ~PainterGraphicTest() override
    {
        if (painter.Started())
            painter.EndDoc();
    }

    QImage image;
    QPainter canvas;
    TExPainterCanvas painter;
};

TEST_F(PainterGraphicTest, TheWorkAreaIsThePageLessTheMargins)
{
    painter.BeginDoc();
    EXPECT_EQ(painter.DPIX(), 100);
    EXPECT_EQ(painter.PageWidthPixels(), 827);
    EXPECT_EQ(painter.PageHeightPixels(), 1169);
    // The 5 mm margins are 19.7 pixels at 100 dpi, rounded to 20 on every side. That leaves 787 x
    // 1129 pixels, split into 80 columns and 66 rows.
    EXPECT_EQ(painter.WorkArea(), (TExRect{20, 20, 807, 1149}));
    EXPECT_DOUBLE_EQ(painter.ColWidthDefault(), 787 / 80.0);
    EXPECT_DOUBLE_EQ(painter.RowHeightDefault(), 1129 / 66.0);
}

TEST_F(PainterGraphicTest, PositionsInEveryUnitOfMeasure)
{
    painter.BeginDoc();
    struct Case
    {
        quint8 Unit;
        quint8 FontKind;
        double Value;
        int X;
        int Y;
    };
    const Case cases[] = {
        {umMillimeters, 1, 25.4, 120, 120},
        {umCentimeters, 1, 2.54, 120, 120},
        {umInches, 1, 1, 120, 120},
        {umInches, 1, 0.005, 20, 20},  // half a pixel rounds to even
        {umCharacters, 0, 10, 20 + 98, 20 + 171},  // trunc(10 x 9.8375); round(10 x 17.106)
        {umCharacters, 1, 6, 20 + 59, 20 + 100},  // named font: rows of 1/6 inch
        {umMillimeters, 0, 25.4, 120, 20 + 103},  // the character grid's inch: 6 rows
    };
    for (const Case &c : cases) {
        painter.SetUnitOfMeasure(c.Unit);
        painter.SetFontKind(c.FontKind);
        EXPECT_EQ(painter.XToDevice(c.Value), c.X) << int(c.Unit) << " " << c.Value;
        EXPECT_EQ(painter.YToDevice(c.Value), c.Y) << int(c.Unit) << " " << c.Value;
        // WidthToDevice converts the same way but adds no margin, so each width is X less 20.
        EXPECT_EQ(painter.WidthToDevice(c.Value), c.X - 20);
    }
    painter.SetUnitOfMeasure(4);
    // Unit 4 matches no unit, and both axes raise the same error.
    EXPECT_EQ(ErrorOf([&] { painter.XToDevice(1); }), QStringLiteral("Unidade de medida inválida"));
    EXPECT_EQ(ErrorOf([&] { painter.YToDevice(1); }), QStringLiteral("Unidade de medida inválida"));
}

TEST_F(PainterGraphicTest, EightLinesPerInchPutRowEightOneInchBelowRowZeroAtAnyZoom)
{
    for (const double zoom : {0.75, 1.0, 1.25, 1.5}) {
        QImage zoomed = PageImage(zoom);
        QPainter zoomedCanvas(&zoomed);
        TExPainterCanvas preview(&zoomedCanvas);
        preview.SetZoom(zoom);
        preview.SetUnitOfMeasure(umCharacters);
        preview.SetFontKind(0);
        preview.SetEightLinesPerInch(true);
        preview.BeginDoc();
        // At zoom 1.25, DPIY is 125; eight rows at 8 lines per inch must span exactly that many
        // pixels.
        EXPECT_EQ(preview.DPIY(), RoundHalfEven(100 * zoom));
        EXPECT_EQ(preview.YToDevice(8) - preview.YToDevice(0), preview.DPIY()) << zoom;
        preview.EndDoc();
    }
}

TEST_F(PainterGraphicTest, AlignmentInCharactersAndInUnits)
{
    painter.SetAlignment(taRightJustify);
    painter.SetFontSize(10);
    // Right-aligned character widths leave out the first character: at 10 cpi, 70 - 5 = 65. At 20
    // cpi the five others take half a cell each, so 70 - 2.5 = 67.5.
    EXPECT_DOUBLE_EQ(painter.AlignX(70, 6, true), 65);
    painter.SetFontSize(20);
    EXPECT_DOUBLE_EQ(painter.AlignX(70, 6, true), 67.5);
    painter.SetFontSize(17);
    EXPECT_DOUBLE_EQ(painter.AlignX(20, 18, true), 10);  // 17 characters after the first fill 10 cells
    painter.SetAlignment(taCenter);
    painter.SetFontSize(10);
    EXPECT_DOUBLE_EQ(painter.AlignX(40, 5, true), 38);
    EXPECT_DOUBLE_EQ(painter.AlignX(40, 5, false), 38);
    painter.SetAlignment(taRightJustify);
    // Right alignment in units subtracts the whole width: 40 - 5.5 = 34.5. Left alignment returns
    // the anchor unchanged.
    EXPECT_DOUBLE_EQ(painter.AlignX(40, 5.5, false), 34.5);
    painter.SetAlignment(taLeftJustify);
    EXPECT_DOUBLE_EQ(painter.AlignX(40, 5, true), 40);

    // Wider than its anchor allows: from column 0, never before the page.
    painter.SetAlignment(taCenter);
    painter.SetFontSize(5);
    EXPECT_DOUBLE_EQ(painter.AlignX(39, 50, true), 0);  // 50 characters at 5 cpi fill 100 cells
    EXPECT_DOUBLE_EQ(painter.AlignX(39, 38, true), 1);
    painter.SetAlignment(taRightJustify);
    painter.SetFontSize(10);
    // Ten characters right-aligned at column 5 would start at -4; the result is held at 0.
    EXPECT_DOUBLE_EQ(painter.AlignX(5, 10, true), 0);
}

TEST(PainterMarginsTest, MarginsOfFiveMillimetresOrLessAreIgnored)
{
    TExPainterMargins margins;
    margins.SetLeft(3);
    margins.SetTop(5);
    margins.SetRight(12);
    margins.SetBottom(6);
    EXPECT_EQ(margins.Left(), 5);
    EXPECT_EQ(margins.Top(), 5);
    EXPECT_EQ(margins.Right(), 12);
    EXPECT_EQ(margins.Bottom(), 6);
    margins.SetRight(5);
    EXPECT_EQ(margins.Right(), 12) << "a stored 5 keeps what is held";
    margins.SetDPIX(300);
    // Values of 5 mm or less are dropped, so Left and Top stay at 5. At 300 dpi, 5 mm is 59.06
    // pixels (59) and 12 mm is 141.7 (142).
    EXPECT_EQ(margins.LeftPixels(), 59);  // 59.06
    EXPECT_EQ(margins.RightPixels(), 142);  // 141.7
}

TEST(PainterPrinterTest, AnUnprintableBorderWiderThanTheMarginWins)
{
    TExPainterMargins margins;  // 5 mm each side
    margins.SetDPIX(300);
    margins.SetDPIY(300);
    const TExRect paper{0, 0, 2480, 3508};
    // 6 mm unprintable on the left (71 pixels), 4 mm on the right (47), none above
    // and below.
    const TExRect printable{71, 0, 2480 - 47, 3508};
    const TExRect area = TExPainterCanvasPrinter::PrinterWorkArea(paper, printable, margins, 2480, 3508);
    // Each side is the larger of the margin (59 pixels) and the printer's unprintable border. Only
    // the left border of 71 is wider.
    EXPECT_EQ(area.Left, 71) << "at the printable edge";
    EXPECT_EQ(area.Top, 59);
    EXPECT_EQ(area.Right, 2480 - 59);
    EXPECT_EQ(area.Bottom, 3508 - 59);

    const TExRect narrow{0, 0, 2480, 3508};
    // When the printable area is the whole sheet, the margins alone set the work area.
    EXPECT_EQ(TExPainterCanvasPrinter::PrinterWorkArea(paper, narrow, margins, 2480, 3508),
              (TExRect{59, 59, 2480 - 59, 3508 - 59}));
}

TEST_F(PainterGraphicTest, StripesStartAtTheTopOfThePageAndAlternateByRow)
{
    painter.SetPreviewStripes(true);
    painter.BeginDoc();
    // Bands are round(1129 / 66) = round(17.1) = 17 pixels tall. The first band is coloured, the
    // second white, and the third (rows 34 to 50) coloured again, which y = 37 checks.
    const int band = RoundHalfEven(painter.RowHeightDefault());
    // The stripes begin at the top of the image, not at the top margin.
    EXPECT_EQ(image.pixelColor(400, 0), QColor(0xEB, 0xFA, 0xFF)) << "above the top margin too";
    EXPECT_EQ(image.pixelColor(0, band - 1), QColor(0xEB, 0xFA, 0xFF));
    EXPECT_EQ(image.pixelColor(400, band + 1), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(826, 2 * band + 3), QColor(0xEB, 0xFA, 0xFF));
    painter.NewPage();
    // NewPage paints the stripes again from the top of the page.
    EXPECT_EQ(image.pixelColor(400, 0), QColor(0xEB, 0xFA, 0xFF));
}

TEST_F(PainterGraphicTest, WithoutStripesThePageIsWhite)
{
    painter.BeginDoc();
    EXPECT_EQ(image.pixelColor(400, 0), QColor(Qt::white));
    // BeginDoc paints the whole page white, corners and margins too, over the black fill.
    EXPECT_EQ(image.pixelColor(826, 1168), QColor(Qt::white));
}

// The leftmost and rightmost columns with ink in the rows of one character line.
std::pair<int, int> InkColumns(const QImage &image, int top, int bottom)
{
    // If no pixel is darker than grey 160, the result stays {width, -1}, and the abort test relies
    // on that -1.
    int left = image.width();
    int right = -1;
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 160) {
                left = std::min(left, x);
                right = std::max(right, x);
            }
    return {left, right};
}

TEST_F(PainterGraphicTest, SeventeenCharactersAtSeventeenCpiFillTenColumns)
{
    painter.SetUnitOfMeasure(umCharacters);
    painter.SetFontKind(0);
    painter.BeginDoc();
    painter.SetFontSize(17);
    painter.TextOut(10, 3, QStringLiteral("MMMMMMMMMMMMMMMMM"));
    const int top = painter.YToDevice(3);
    const auto [left, right] = InkColumns(image, top, top + RoundHalfEven(painter.RowHeightDefault()));
    EXPECT_GE(left, painter.XToDevice(10) - 1);
    // One pixel of slack on each side; the ink must still reach past column 19, so the 17
    // characters really fill ten columns.
    EXPECT_LT(right, painter.XToDevice(20) + 1);
    EXPECT_GT(right, painter.XToDevice(19));
}

TEST_F(PainterGraphicTest, TextTakesTheFontColourAndShapesThePenAndBrushColours)
{
    painter.SetUnitOfMeasure(umCharacters);
    painter.SetFontKind(0);
    painter.BeginDoc();
    painter.SetFontSize(10);
    painter.SetFontStyle(fsBold);
    painter.SetFontColor(0x0000FF);  // red
    painter.TextOut(5, 5, QString(20, QChar(0x2588)));  // full blocks
    const int y = painter.YToDevice(5) + RoundHalfEven(painter.RowHeightDefault() / 2);
    const QColor ink = image.pixelColor(painter.XToDevice(10) + 2, y);
    // Colours here carry red in the low byte, as the comments name them. The middle of the bold
    // block row must show the red font colour.
    EXPECT_GT(ink.red(), 200);
    EXPECT_LT(ink.green(), 60);

    painter.SetBrushStyle(bsSolid);
    painter.SetBrushColor(0xFF0000);  // blue
    painter.SetPenColor(0x00FF00);  // green
    painter.Rectangle({10, 20, 30, 30});
    // A solid rectangle is filled with the brush colour inside and drawn with the pen colour on
    // its edge: row 20 is its top edge.
    EXPECT_EQ(image.pixelColor(painter.XToDevice(20), painter.YToDevice(25)), QColor(Qt::blue));
    EXPECT_EQ(image.pixelColor(painter.XToDevice(20), painter.YToDevice(20)), QColor(Qt::green));
}

TEST_F(PainterGraphicTest, NamedFontWidthsAreMillimetresWhateverTheZoom)
{
    painter.SetFontKind(1);
    painter.SetFontName(QStringLiteral("Arial"));
    painter.SetFontSize(12);
    painter.BeginDoc();
    const double atOne = painter.TextWidth(QStringLiteral("Zelpar Vendas"));
    painter.EndDoc();

    QImage zoomed = PageImage(1.5);
    QPainter zoomedCanvas(&zoomed);
    TExPainterCanvas preview(&zoomedCanvas);
    preview.SetZoom(1.5);
    preview.SetFontKind(1);
    preview.SetFontName(QStringLiteral("Arial"));
    preview.SetFontSize(12);
    preview.BeginDoc();
    // Named-font widths are in millimetres, so the width at zoom 1.5 matches the width at zoom 1
    // within 0.05.
    EXPECT_NEAR(preview.TextWidth(QStringLiteral("Zelpar Vendas")), atOne, 0.05);
    EXPECT_GT(atOne, 20);
    EXPECT_LT(atOne, 35);
    preview.EndDoc();
}

TEST_F(PainterGraphicTest, DrawingNeedsAStartedDocumentOnACanvas)
{
    EXPECT_EQ(ErrorOf([&] { painter.TextOut(0, 0, QStringLiteral("x")); }),
              QStringLiteral("Documento não foi iniciado."));
    EXPECT_EQ(ErrorOf([&] { painter.NewPage(); }), QStringLiteral("Documento não foi iniciado."));
    EXPECT_EQ(ErrorOf([&] { painter.TextWidth(QStringLiteral("x")); }),
              QStringLiteral("Documento não foi iniciado."));

    TExPainterCanvas orphan(nullptr);
    // A canvas built on a null QPainter refuses BeginDoc and stays not started.
    EXPECT_EQ(ErrorOf([&] { orphan.BeginDoc(); }), QStringLiteral("Objeto canvas não está atribuído."));
    EXPECT_FALSE(orphan.Started());
}

TEST_F(PainterGraphicTest, AbortLeavesAWhitePage)
{
    painter.SetUnitOfMeasure(umCharacters);
    painter.SetFontKind(0);
    painter.SetFontSize(10);
    painter.BeginDoc();
    painter.TextOut(0, 0, QString(10, QChar(0x2588)));
    painter.Abort();
    EXPECT_FALSE(painter.Started());
    // After Abort there is no ink anywhere in the image, and the document is no longer started.
    EXPECT_EQ(InkColumns(image, 0, image.height()).second, -1);
}

} // namespace
