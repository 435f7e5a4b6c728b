/*
 * Checks that reports saved through the PDF painter come out right by reading the written file
 * back with poppler-utils (pdfinfo, pdffonts, pdftotext, pdftoppm, pdfimages) and by inflating its
 * content streams. Most tests place character-grid text items on the fixture's report with
 * AddText, save to a file in the test's own program directory, and then check the page count, page
 * size, font operators, word boxes in points, rendered pixels or the error message. Some tests
 * drive TExPainterPDF directly through BeginDoc, drawing calls and EndDoc or Abort. The geometry
 * checks rely on a margin of about 14 points (5 mm), 7.2-point cells at 10 cpi, and rows of 12 or
 * 9 points.
 */
#include "ErrorOf.h"
#include "ExPainterPDF.h"
#include "ExReport.h"
#include "Poppler.h"
#include "TestFiles.h"
#include "TestProgramDir.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QRegularExpression>

namespace {

// A character text item of a report page.
void AddText(TExReportPage &page, int x, int y, const QString &text, int cpi = 10, TFontStyles style = 0,
             TAlignment alignment = taLeftJustify)
{
    // Items().Add() returns a reference to the new item, which is filled in place. X and Y are a
    // column and a row. The value stored in Font.Size is read as a pitch in characters per inch,
    // as the pitch test shows.
    TExReportItemText &item = page.Items().Add();
    item.X = x;
    item.Y = y;
    item.Text = text;
    item.Font.Size = cpi;
    item.Font.Style = style;
    item.Alignment = alignment;
}

// The page content streams of a PDF, inflated.
QByteArray ContentStreams(const QByteArray &pdf)
{
    QByteArray streams;
    // Matches the end of a Flate-compressed stream's dictionary and the stream keyword with its
    // line end, so capturedEnd is the first compressed byte. Streams that are not Flate-compressed
    // are skipped.
    static const QRegularExpression stream(QStringLiteral("/FlateDecode[^>]*>>\\s*stream\\r?\\n"));
    qsizetype from = 0;
    // Latin-1 maps each byte to exactly one character, so offsets into text equal offsets into
    // pdf, and capturedEnd can index the raw bytes.
    const QString text = QString::fromLatin1(pdf);
    for (auto it = stream.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        from = m.capturedEnd();
        // A stream without an endstream stops the scan, keeping whatever was inflated so far.
        const qsizetype end = pdf.indexOf("endstream", from);
        if (end < 0)
            break;
        QByteArray deflated = pdf.mid(from, end - from);
        // qUncompress takes the expected size first; the zlib data follow.
        deflated.prepend(QByteArray::fromHex("00100000"));
        // Streams are concatenated without separators, so a search may span two pages. A stream
        // that qUncompress cannot inflate adds an empty array.
        streams += qUncompress(deflated);
    }
    return streams;
}

// Each test gets a fresh program directory and report. The title carries an accented letter so
// that pdfinfo's Title check also covers the encoding of the metadata.
class PainterPDFTest : public ::testing::Test
{
protected:
    PainterPDFTest() { report.SetTitle(QStringLiteral("Relatório de teste")); }

    // Empty when pdfinfo is missing or fails, which makes every regex check on it fail.
    QString Info() const { return Poppler(QStringLiteral("pdfinfo"), {file}); }

    TestProgramDir programDir;
    TExReport report;
    // Members are built in declaration order, so programDir already exists when this initializer
    // calls its File().
    const QString file = programDir.File(QStringLiteral("relatorio.pdf"));
};

TEST_F(PainterPDFTest, EveryPageBecomesAPageOfThePageSize)
{
    for (int n = 1; n <= 3; ++n)
        AddText(report.Pages().Add(), 0, 0, QStringLiteral("Página %1").arg(n));
    report.SaveToPDF(file);

    const QString info = Info();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+3\\n")))) << info.toStdString();
    // 595 x 842 points is A4 (210 x 297 mm).
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+595 x 842 pts")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Title:\\s+Relatório de teste\\n"))))
        << info.toStdString();
    // pdftotext splits "Página n" into two words, so the number alone is looked up, and it is
    // found only on its own page n.
    for (int n = 1; n <= 3; ++n)
        EXPECT_TRUE(PdfWord(file, n, QString::number(n)).has_value()) << n;
}

TEST_F(PainterPDFTest, PitchesAreTheCellFontNarrowedByItsHorizontalScaling)
{
    TExReportPage &page = report.Pages().Add();
    AddText(page, 10, 5, QStringLiteral("ABCDEFGHIJKLMNOPQ"), 17);
    AddText(page, 10, 6, QStringLiteral("ABCDEFGHIJ"), 10);
    AddText(page, 10, 7, QStringLiteral("ABCDE"), 5);
    report.SaveToPDF(file);

    const QByteArray content = ContentStreams(ReadBytes(file));
    // Courier advances 0.6 em, so 12-point Courier gives the 7.2-point cell of 10 cpi. Other
    // pitches keep the 12-point size and scale horizontally with Tz.
    EXPECT_TRUE(content.contains(" 12 Tf")) << content.left(400).toStdString();
    // Tz is 100 x 10 / cpi: 17 cpi gives 58.8, which rounds to 59, and 5 cpi gives 200. At 10 cpi
    // the scale stays 100.
    EXPECT_TRUE(content.contains("59 Tz")) << "round(1000 / 17)";
    EXPECT_TRUE(content.contains("200 Tz"));
    // The trailing space keeps Courier-Bold and similar faces out of the count, so all three items
    // must share one plain Courier entry.
    EXPECT_EQ(Poppler(QStringLiteral("pdffonts"), {file}).count(QStringLiteral("Courier ")), 1);

    // Each text fills the same ten cells of 7.2 points, whatever its pitch.
    for (const QString &text : {QStringLiteral("ABCDEFGHIJKLMNOPQ"), QStringLiteral("ABCDEFGHIJ"),
                                QStringLiteral("ABCDE")}) {
        const std::optional<PdfWordBox> box = PdfWord(file, 1, text);
        ASSERT_TRUE(box.has_value()) << text.toStdString();
        // The left edge is the 14-point margin plus 10 columns of 7.2 points.
        EXPECT_NEAR(box->XMin, 14 + 72, 0.01) << text.toStdString();
        // The tolerance absorbs the rounding to 59%: 17 x 7.2 x 0.59 = 72.22 points.
        EXPECT_NEAR(box->XMax - box->XMin, 72, 0.3) << text.toStdString();
    }
}

TEST_F(PainterPDFTest, RowsOfA66RowA4PageAreASixthOrAnEighthOfAnInch)
{
    struct Case
    {
        bool EightLinesPerInch;
        int Row;
        double Below;  // points below row 0
    };
    // Six lines per inch gives 10 rows x 12 = 120 points; eight lines per inch gives 8 rows x 9 =
    // 72 points.
    for (const Case c : {Case{false, 10, 120}, Case{true, 8, 72}}) {
        report.SetEightLinesPerInch(c.EightLinesPerInch);
        TExReportPage &page = report.Pages().Add();
        AddText(page, 0, 0, QStringLiteral("zero"));
        AddText(page, 0, c.Row, QStringLiteral("abaixo"));
        // Saving again overwrites the file, and the report keeps the pages of earlier cases.
        report.SaveToPDF(file);
        // The page just added is the last one, so the second case reads page 2.
        const int n = report.Pages().Count();
        const std::optional<PdfWordBox> zero = PdfWord(file, n, QStringLiteral("zero"));
        const std::optional<PdfWordBox> below = PdfWord(file, n, QStringLiteral("abaixo"));
        ASSERT_TRUE(zero && below);
        EXPECT_NEAR(below->YMin - zero->YMin, c.Below, 0.01) << c.Row;
        // YMin follows the font's ascent rather than the exact top of the cell, hence the wider
        // tolerance.
        EXPECT_NEAR(zero->YMin, 14, 1.0) << "the text's top at the work area's top (5 mm)";
        EXPECT_NEAR(zero->XMin, 14, 0.01);
    }
}

TEST_F(PainterPDFTest, TheLastRowAndTheFooterOfA66RowLetterPageStayOnThePage)
{
    // The order print-out's page: 216 x 279 mm, 66 rows of 80 columns.
    report.SetPageWidth(216);
    report.SetPageHeight(279);
    TExReportPage &page = report.Pages().Add();
    AddText(page, 0, 0, QStringLiteral("topo"));
    AddText(page, 0, 64, QString(80, QLatin1Char('-')));
    AddText(page, 0, 65, QStringLiteral("Gerado pelo Zelpar"), 17, fsItalic);
    AddText(page, 79, 65, QStringLiteral("www.exemplo.com.br"), 17, fsItalic, taRightJustify);
    report.SaveToPDF(file);

    // 216 x 279 mm is 612 x 790.9 points, which pdfinfo reports as 791.
    EXPECT_TRUE(Info().contains(QRegularExpression(QStringLiteral("Page size:\\s+612 x 791 pts"))));
    const std::optional<PdfWordBox> top = PdfWord(file, 1, QStringLiteral("topo"));
    const std::optional<PdfWordBox> footer = PdfWord(file, 1, QStringLiteral("Zelpar"));
    const std::optional<PdfWordBox> site = PdfWord(file, 1, QStringLiteral("www.exemplo.com.br"));
    ASSERT_TRUE(top && footer && site);
    // Rows of 763 / 66 points: the work area of 791 - 2 x 14 points holds all 66.
    EXPECT_NEAR(footer->YMin - top->YMin, 65 * 763.0 / 66, 0.6);
    EXPECT_LT(footer->YMax, 791 - 14 + 1) << "inside the bottom margin";
    // Right-aligned at column 79: 18 characters at 17 cpi start at column 69.
    EXPECT_NEAR(site->XMin, 14 + 496, 0.01);
    // 18 glyphs at the 7.2-point Courier advance, narrowed to 59% for 17 cpi, give about 76.5
    // points.
    EXPECT_NEAR(site->XMax, 14 + 496 + 18 * 7.2 * 0.59, 0.5);
    // The assertions pin RowHeightFor's rule. The nominal row (12, or 9 at eight lines per inch)
    // is kept while rows x nominal fits the height; otherwise the row is height / rows. For
    // example, 66 x 12 = 792 fits in 814 and keeps 12, and 100 x 9 = 900 exceeds 763 and gives
    // 7.63.
    EXPECT_EQ(TExPainterPDF::RowHeightFor(false, 763, 66), 763.0 / 66);
    EXPECT_EQ(TExPainterPDF::RowHeightFor(false, 814, 66), 12) << "A4 keeps rows of 12 points";
    EXPECT_EQ(TExPainterPDF::RowHeightFor(true, 814, 66), 9);
    EXPECT_DOUBLE_EQ(TExPainterPDF::RowHeightFor(true, 763, 100), 7.63);
}

TEST_F(PainterPDFTest, TheFooterOfA66RowLetterPageShowsWhenThePageIsRendered)
{
    report.SetPageWidth(216);
    report.SetPageHeight(279);
    TExReportPage &page = report.Pages().Add();
    for (int row = 0; row < 66; ++row)
        AddText(page, 0, row, QStringLiteral("linha %1").arg(row, 2, 10, QLatin1Char('0')));
    // Row 65 holds both "linha 65" and a full row of 80 '#', so the footer row has ink across the
    // width.
    AddText(page, 0, 65, QString(80, QLatin1Char('#')));
    report.SaveToPDF(file);

    const QString png = programDir.File(QStringLiteral("pagina"));
    // At 72 dpi one pixel is one point, so pixel rows compare directly with point positions. With
    // -singlefile, pdftoppm adds ".png" to the given root name.
    Poppler(QStringLiteral("pdftoppm"), {QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("72"),
                                         QStringLiteral("-singlefile"), file, png});
    const QImage image(png + QStringLiteral(".png"));
    ASSERT_EQ(image.size(), QSize(612, 791));
    // The last row of ink: the footer's, above the bottom margin.
    int lastInk = -1;
    // The break leaves only the inner loop, so lastInk ends as the lowest pixel row that has any
    // dark pixel.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 128) {
                lastInk = y;
                break;
            }
    // The lower bound puts the last ink within one 12-point row of the bottom margin.
    EXPECT_GT(lastInk, 791 - 14 - 12) << "row 65 is drawn";
    EXPECT_LT(lastInk, 791 - 14 + 1) << "inside the bottom margin";
    int inkInRow = 0;
    // Counts dark pixels four rows above the last ink. Eighty '#' glyphs give well over 80 there,
    // while a footer with only its top showing would not.
    for (int x = 0; x < image.width(); ++x)
        inkInRow += qGray(image.pixel(x, lastInk - 4)) < 128;
    EXPECT_GT(inkInRow, 80) << "the whole footer line, not its top only";
}

TEST_F(PainterPDFTest, AccentedTextIsWrittenInWinAnsiAndReadsBackTheSame)
{
    const QString text = QStringLiteral("Ação Ñandú çÇãÃõéÉ nº 1,50€ «ok»");
    AddText(report.Pages().Add(), 0, 0, text);
    report.SaveToPDF(file);
    // pdftotext maps the WinAnsi codes back to Unicode, including € and «, so the whole string
    // compares equal.
    EXPECT_EQ(Poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")}).trimmed(), text);
    // Octal 347 and 343 are ç and ã in the single-byte code page, written as string escapes.
    EXPECT_TRUE(ContentStreams(ReadBytes(file)).contains("(A\\347\\343o"));

    // Characters outside the code page come out as their nearest letter (ź: z) or "?".
    AddText(report.Pages().Items(0), 0, 1, QStringLiteral("Łódź 中"));
    report.SaveToPDF(file);
    const QString folded = Poppler(QStringLiteral("pdftotext"), {file, QStringLiteral("-")});
    EXPECT_TRUE(folded.contains(QStringLiteral("?ódz ?"))) << folded.toStdString();
}

TEST_F(PainterPDFTest, WithoutAFileNameNothingIsWritten)
{
    AddText(report.Pages().Add(), 0, 0, QStringLiteral("texto"));
    // An empty name and a name of only spaces both raise the same message.
    for (const QString &name : {QString(), QStringLiteral("   ")})
        EXPECT_EQ(ErrorOf([&] { report.SaveToPDF(name); }), QStringLiteral("O arquivo selecionado é inválido."));
    // The directory stays empty, so no file was created under any name.
    EXPECT_EQ(QDir(programDir.Path()).entryList(QDir::Files), QStringList());
}

TEST_F(PainterPDFTest, AnAbortedDocumentLeavesNoFileAndKeepsAnOlderOne)
{
    // Writes one page, starts a second, and aborts. After Abort the painter is no longer started,
    // and any further drawing raises an error.
    const auto abortAfterAPage = [this] {
        TExPainterPDF painter;
        painter.SetFileName(file);
        painter.SetFontKind(0);
        painter.SetUnitOfMeasure(umCharacters);
        painter.BeginDoc();
        painter.TextOut(0, 0, QStringLiteral("meia página"));
        painter.NewPage();
        painter.Abort();
        EXPECT_FALSE(painter.Started());
        EXPECT_EQ(ErrorOf([&] { painter.TextOut(0, 0, QStringLiteral("depois")); }),
                  QStringLiteral("Documento não foi iniciado."));
    };
    abortAfterAPage();
    // An aborted first run leaves no file behind.
    EXPECT_FALSE(QFile::exists(file));

    QFile older(file);
    ASSERT_TRUE(older.open(QIODevice::WriteOnly));
    older.write("anterior");
    older.close();
    abortAfterAPage();
    // When a file already exists, an aborted run leaves its bytes as they were.
    EXPECT_EQ(ReadBytes(file), QByteArray("anterior"));

    report.Pages().Add();
    // An empty ErrorOf result means nothing was raised: a page with no items still yields a PDF.
    EXPECT_EQ(ErrorOf([&] { report.SaveToPDF(file); }), QString()) << "an empty page is a page";
    EXPECT_TRUE(ReadBytes(file).startsWith("%PDF"));
}

TEST_F(PainterPDFTest, AFileThatCannotBeWrittenOrAPageOfNoSizeIsAnErrorInPortuguese)
{
    AddText(report.Pages().Add(), 0, 0, QStringLiteral("texto"));
    report.SetPageHeight(0);
    // A zero height is refused before any file is written, and the message gives the page size in
    // millimetres.
    EXPECT_EQ(ErrorOf([&] { report.SaveToPDF(file); }), QStringLiteral("Tamanho de papel inválido: 210 x 0 mm."));
    EXPECT_FALSE(QFile::exists(file));
    // The height is restored so that the next failure comes only from the path.
    report.SetPageHeight(297);

    // The parent folder does not exist, so writing fails. Only the message's prefix is checked
    // because the reason after the colon varies.
    const QString missing = programDir.File(QStringLiteral("não existe/relatorio.pdf"));
    const QString error = ErrorOf([&] { report.SaveToPDF(missing); });
    EXPECT_TRUE(error.startsWith(QStringLiteral("Não foi possível gravar o arquivo \"%1\":").arg(missing)))
        << error.toStdString();
}

TEST_F(PainterPDFTest, StylesChooseTheCourierAndHelveticaFacesAndUnderlineDrawsALine)
{
    TExReportPage &page = report.Pages().Add();
    AddText(page, 0, 0, QStringLiteral("negrito"), 10, fsBold);
    AddText(page, 0, 1, QStringLiteral("itálico"), 10, fsItalic);
    AddText(page, 0, 2, QStringLiteral("sublinhado"), 10, fsUnderline);
    TExReportItemText &named = page.Items().Add();
    // FontKind 1 selects the Helvetica faces, and Font.Size 20 is then a point size rather than a
    // pitch, as the " 20 Tf" check shows.
    named.FontKind = 1;
    named.X = 0;
    named.Y = 4;
    named.Font.Size = 20;
    named.Font.Style = fsBold | fsItalic;
    named.Text = QStringLiteral("Helvética");
    report.SaveToPDF(file);

    const QString fonts = Poppler(QStringLiteral("pdffonts"), {file});
    for (const QString &face : {QStringLiteral("Courier-Bold "), QStringLiteral("Courier-Oblique "),
                                QStringLiteral("Courier "), QStringLiteral("Helvetica-BoldOblique ")})
        EXPECT_TRUE(fonts.contains(face)) << face.toStdString() << "\n" << fonts.toStdString();
    const QByteArray content = ContentStreams(ReadBytes(file));
    EXPECT_TRUE(content.contains(" 20 Tf"));
    // " l" is the PDF line-to operator; a single one means only the underlined item draws a line.
    EXPECT_EQ(content.count(" l\n"), 1) << "one line under the underlined text";
    const std::optional<PdfWordBox> helvetica = PdfWord(file, 1, QStringLiteral("Helvética"));
    ASSERT_TRUE(helvetica.has_value());
    // The word box spans Helvetica's ascent plus descent: 20 x (0.718 + 0.207) = 18.5 points.
    EXPECT_NEAR(helvetica->YMax - helvetica->YMin, 20 * (0.718 + 0.207), 1) << "at 20 points";
}

TEST_F(PainterPDFTest, RectanglesLinesAndPicturesAreDrawn)
{
    TExPainterPDF painter;
    painter.SetFileName(file);
    painter.SetUnitOfMeasure(umMillimeters);
    painter.BeginDoc();
    painter.SetBrushStyle(bsSolid);
    // The colour's low byte is red, which the PDF writes as the fill colour "1 0 0 rg".
    painter.SetBrushColor(0x0000FF);  // red
    painter.SetCornerRadius(4);
    painter.Rectangle({10, 10, 60, 30});
    painter.Line(10, 40, 60, 40);
    QImage picture(20, 10, QImage::Format_ARGB32);
    picture.fill(Qt::blue);
    painter.StretchDraw({10, 50, 50, 70}, picture);
    painter.Draw(100, 100, picture);
    painter.EndDoc();

    const QByteArray content = ContentStreams(ReadBytes(file));
    EXPECT_TRUE(content.contains("1 0 0 rg")) << content.toStdString();
    // " c" is the curve operator that the corner radius adds; " re" is a plain rectangle path.
    EXPECT_TRUE(content.contains(" c\n")) << "rounded corners";
    EXPECT_TRUE(content.contains(" re\n"));
    // StretchDraw and Draw each place the image with one Do operator.
    EXPECT_EQ(content.count(" Do\n"), 2);
    EXPECT_TRUE(Poppler(QStringLiteral("pdfimages"), {QStringLiteral("-list"), file}).contains(QStringLiteral("rgb")));
}

TEST_F(PainterPDFTest, ATextFileOfTheSameReportHoldsTheSameTexts)
{
    TExReportPage &page = report.Pages().Add();
    AddText(page, 2, 0, QStringLiteral("Pedido nº 9"));
    AddText(page, 79, 1, QStringLiteral("Total"), 10, 0, taRightJustify);
    report.SetRows(3);
    const QString text = programDir.File(QStringLiteral("relatorio.txt"));
    report.SaveToText(text);
    const QString lines = QString::fromLatin1(ReadBytes(text));
    // "nº" is written as one Latin-1 byte and read back with fromLatin1. Column 2 gives two
    // leading spaces.
    EXPECT_TRUE(lines.startsWith(QStringLiteral("  Pedido n\u00BA 9\n"))) << lines.toStdString();
    // Right-justified at column 79, the five letters of "Total" fill columns 75 to 79, after 75
    // spaces.
    EXPECT_TRUE(lines.contains(QString(75, QLatin1Char(' ')) + QStringLiteral("Total"))) << lines.toStdString();
}

} // namespace
