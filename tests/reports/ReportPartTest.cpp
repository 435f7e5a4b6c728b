/*
 * Checks how TExReportPart lays bands of text onto pages. Tests add detail, header and footer
 * bands, then Build runs Prepare and BuildPages on a TExReport and reads the first page back as
 * lines of position and text. The default page has rows 0 to 65, with the page number
 * right-aligned on row 0, so bands start on row 1. The tests cover page filling and breaks, which
 * pages get which bands, how text splits and is shifted, and the page size and title. The Execute
 * tests go through the print dialog with ModalAnswer, check written PDFs with pdfinfo, and swap
 * the preview function.
 */
#include "ErrorOf.h"
#include "ExReport.h"
#include "ExReportPart.h"
#include "MapConfig.h"
#include "Poppler.h"
#include "ReportPages.h"
#include "SeamOverrides.h"
#include "TestProgramDir.h"

#include <QDialog>
#include <QFile>

namespace {

// A detail band of Height rows, its first row reading Text.
void AddDetail(TExReportPart &part, const QString &text, int height = 1)
{
    // Add returns a reference to the new band owned by the part; text goes on row 1, column 1 of
    // it.
    TExReportDetailBand &band = part.Details().Add();
    band.AddText(1, 1, text);
    // A second text on row Height makes the band Height rows tall. For example, a height of 5
    // gives rows 1 and 5, which print as "bloco" and "fim bloco" four rows apart.
    if (height > 1)
        band.AddText(height, 1, QStringLiteral("fim ") + text);
}

class ReportPartTest : public ::testing::Test
{
protected:
    // Prepare must come before BuildPages; only the first page's lines are returned, and the other
    // pages are read through report.
    QStringList Build()
    {
        part.Prepare(report);
        part.BuildPages(report);
        return PageItems(report, 0);
    }

    TestProgramDir programDir;
    TExReportPart part;
    TExReport report;
};

// The two-line footer takes the last rows, 64 and 65, so details fill rows 1 to 63. The first page
// holds 1 + 63 + 2 items, and items 64 to 70 go to page 2.
TEST_F(ReportPartTest, DetailsFillThePageUpToTheFooterAtTheBottomRows)
{
    TExReportPageBand &footer = part.PageFooters().Add();
    footer.AddLine(QStringLiteral("rodapé 1"));
    footer.AddLine(QStringLiteral("rodapé 2"));
    for (int i = 1; i <= 70; ++i)
        AddDetail(part, QStringLiteral("item %1").arg(i));
    const QStringList first = Build();

    ASSERT_EQ(report.Pages().Count(), 2);
    EXPECT_EQ(first.first(), QStringLiteral("0,79 Página: 1"));
    EXPECT_EQ(ItemAt(report, 0, 0).Alignment, taRightJustify);
    EXPECT_EQ(first[1], QStringLiteral("1,0 item 1"));
    EXPECT_TRUE(first.contains(QStringLiteral("63,0 item 63"))) << "details up to row 63";
    EXPECT_TRUE(first.contains(QStringLiteral("64,0 rodapé 1")));
    EXPECT_TRUE(first.contains(QStringLiteral("65,0 rodapé 2")));
    EXPECT_EQ(first.size(), 1 + 63 + 2);
    const QStringList second = PageItems(report, 1);
    EXPECT_EQ(second[0], QStringLiteral("0,79 Página: 2"));
    EXPECT_EQ(second[1], QStringLiteral("1,0 item 64"));
    // The last page is not full, but its footer still sits on the bottom rows, 64 and 65, not
    // right after the last detail.
    EXPECT_EQ(second.last(), QStringLiteral("65,0 rodapé 2")) << "the last page's footer at the bottom too";
}

TEST_F(ReportPartTest, ABandThatDoesNotFitStartsTheNextPageWithItsNumberAndHeaders)
{
    // Twenty rows means rows 0 to 19: page number on row 0, header on row 1, and the 14 details on
    // rows 2 to 15.
    part.SetRows(20);
    part.PageHeaders().Add().AddLine(QStringLiteral("cabeçalho"));
    for (int i = 1; i <= 14; ++i)
        AddDetail(part, QStringLiteral("item %1").arg(i));
    AddDetail(part, QStringLiteral("bloco"), 5);  // rows 16 to 20 of 20: only 4 left
    Build();

    // On page 2 the number and header come first, so the five-row block takes rows 2 to 6.
    ASSERT_EQ(report.Pages().Count(), 2);
    EXPECT_EQ(PageItems(report, 0).last(), QStringLiteral("15,0 item 14"));
    EXPECT_EQ(PageItems(report, 1), (QStringList{QStringLiteral("0,79 Página: 2"), QStringLiteral("1,0 cabeçalho"),
                                                 QStringLiteral("2,0 bloco"), QStringLiteral("6,0 fim bloco")}));
}

TEST_F(ReportPartTest, PageBreaksBeforeAndAfterBandsButNoEmptyPageAtTheEnd)
{
    AddDetail(part, QStringLiteral("um"));
    // Page breaks are set after adding the bands, through Items(index), since Add hands back only
    // the newest band.
    part.Details().Items(0).PageBreak = pbAfter;
    AddDetail(part, QStringLiteral("dois"));
    AddDetail(part, QStringLiteral("três"));
    part.Details().Items(2).PageBreak = pbBefore;
    AddDetail(part, QStringLiteral("quatro"));
    part.Details().Items(3).PageBreak = pbAfter;
    int newPages = 0;
    part.OnNewPage = [&](TExReportPart *sender) {
        EXPECT_EQ(sender, &part);
        ++newPages;
    };
    Build();

    // The breaks after "um" and before "três" open pages 2 and 3. The break after the last band
    // opens none, so there are three pages and OnNewPage fires twice, never for the first page.
    ASSERT_EQ(report.Pages().Count(), 3);
    EXPECT_EQ(newPages, 2);
    EXPECT_EQ(PageItems(report, 0).last(), QStringLiteral("1,0 um"));
    EXPECT_EQ(PageItems(report, 1).last(), QStringLiteral("1,0 dois"));
    // "três" and "quatro" share page 3 on rows 1 and 2.
    EXPECT_EQ(PageItems(report, 2).last(), QStringLiteral("2,0 quatro"));
}

TEST_F(ReportPartTest, AddTextSplitsLinesBelowTheBandsContent)
{
    TExReportBand &band = part.Details().Add();
    // CRLF and a lone CR both split lines; each line gets the same pitch, style and alignment.
    band.AddText(0, 0, QStringLiteral("primeira\r\nsegunda\rterceira"), rpCPI17, fsBold, taRightJustify);
    ASSERT_EQ(band.Items().Count(), 3);
    for (int i = 0; i < 3; ++i) {
        // A row of 0 puts the first line on the next free row, row 1 in an empty band; the column
        // 0 is stored as 1.
        EXPECT_EQ(band.Items().Items(i).Row, i + 1);
        EXPECT_EQ(band.Items().Items(i).Col, 1);
        EXPECT_EQ(band.Items().Items(i).Font.Pitch, rpCPI17);
        EXPECT_EQ(band.Items().Items(i).Font.Style, fsBold);
        EXPECT_EQ(band.Items().Items(i).Alignment, taRightJustify);
    }
    EXPECT_EQ(band.Height(), 3);

    band.AddText(2, 40, QStringLiteral("ao lado\nabaixo"));
    EXPECT_EQ(band.Items().Items(3).Row, 2);
    // Row 2 is taken as given for the first line, but its following line goes below the band's
    // content (row 4), not to row 3.
    EXPECT_EQ(band.Items().Items(4).Row, 4) << "below the band's content, not below the first line";
    EXPECT_EQ(band.Items().Items(4).Col, 40);

    // An empty text still occupies the next row, but the pitch, style and alignment passed with it
    // are not kept.
    band.AddText(0, 5, QString(), rpCPI05, fsItalic, taCenter);
    const TExReportPartItem &empty = band.Items().Items(5);
    EXPECT_EQ(empty.Row, 5) << "an empty text takes its row";
    EXPECT_EQ(empty.Text, QString());
    EXPECT_EQ(empty.Font.Pitch, rpCPI10);
    EXPECT_EQ(empty.Font.Style, 0);
    EXPECT_EQ(empty.Alignment, taLeftJustify);

    band.AddLine(QStringLiteral("fim\r\n"));
    // Six items before the call plus one: the trailing CRLF does not add an empty seventh line.
    EXPECT_EQ(band.Items().Count(), 7) << "a break at the end opens no line";
}

TEST_F(ReportPartTest, ItemsAreCharacterTextsAtTheirPitchShiftedByTheTopLinesAndLeftColumn)
{
    // Two top lines push every row down by two; the left column of 3 shifts band items but not the
    // page number.
    part.SetTopLines(2);
    part.SetLeftColumn(3);
    part.PageNumberFont().Pitch = rpCPI12;
    TExReportBand &band = part.Details().Add();
    const quint8 pitches[] = {rpCPI05, rpCPI10, rpCPI12, rpCPI17, rpCPI20, 9};
    for (const quint8 pitch : pitches)
        band.AddLine(QStringLiteral("p%1").arg(pitch), pitch, fsUnderline);
    // OnPrintText sees every item's text before it is placed, so the stored texts come out
    // upper-case.
    part.OnPrintText = [](TExReportPart *, QString &text) { text = text.toUpper(); };
    const QStringList items = Build();

    EXPECT_EQ(items[0], QStringLiteral("2,79 Página: 1")) << "the page number has no left column";
    EXPECT_EQ(ItemAt(report, 0, 0).Font.Size, 12);
    EXPECT_EQ(items[1], QStringLiteral("3,3 P0"));
    // The font size equals each pitch's characters per inch, and the unknown pitch 9 falls back to
    // size 10.
    const int sizes[] = {5, 10, 12, 17, 20, 10};
    for (int i = 0; i < 6; ++i) {
        const TExReportItemText &item = ItemAt(report, 0, i + 1);
        EXPECT_EQ(item.Font.Size, sizes[i]);
        EXPECT_EQ(item.FontKind, 0);
        EXPECT_EQ(item.Font.Style, fsUnderline);
        EXPECT_EQ(item.Font.Color, 0u);
    }
}

TEST_F(ReportPartTest, PageBandsPrintOnTheirPagesOnly)
{
    part.SetRows(10);
    // With no page numbers, row 0 is free and the first header takes it.
    part.SetPageNumbers(false);
    TExReportPageBand &customer = part.PageHeaders().Add();
    customer.AddLine(QStringLiteral("cliente"));
    // The customer header prints on page 1 only, the continuation header only on later pages, and
    // the footer is skipped on page 1.
    customer.PrintOnOtherPages = false;
    TExReportPageBand &more = part.PageHeaders().Add();
    more.AddLine(QStringLiteral("continuação"));
    more.PrintOnFirstPage = false;
    TExReportPageBand &footer = part.PageFooters().Add();
    footer.AddLine(QStringLiteral("rodapé"));
    footer.PrintOnFirstPage = false;
    for (int i = 1; i <= 12; ++i)
        AddDetail(part, QStringLiteral("item %1").arg(i));
    Build();

    ASSERT_EQ(report.Pages().Count(), 2);
    EXPECT_EQ(PageItems(report, 0).first(), QStringLiteral("0,0 cliente"));
    // Page 1 has no footer, so details run through row 9 and take nine items; items 10 to 12
    // follow on page 2 with the footer on its last row.
    EXPECT_EQ(PageItems(report, 0).last(), QStringLiteral("9,0 item 9")) << "no footer: the page is full";
    EXPECT_EQ(PageItems(report, 1), (QStringList{QStringLiteral("0,0 continuação"), QStringLiteral("1,0 item 10"),
                                                 QStringLiteral("2,0 item 11"), QStringLiteral("3,0 item 12"),
                                                 QStringLiteral("9,0 rodapé")}));
}

TEST_F(ReportPartTest, ThePageSizeFollowsTheRowsAndTheTitleIsTrimmed)
{
    struct Case
    {
        quint8 Rows;
        int Width;
        int Height;
    };
    // The page size in millimetres follows the row count: 66 and 33 rows keep a width of 216, and
    // 50 rows give 210 by 297.
    for (const Case c : {Case{66, 216, 279}, Case{33, 216, 140}, Case{50, 210, 297}}) {
        TExReport sized;
        part.SetRows(c.Rows);
        part.Prepare(sized);
        EXPECT_EQ(sized.PageWidth(), c.Width) << int(c.Rows);
        EXPECT_EQ(sized.PageHeight(), c.Height) << int(c.Rows);
        EXPECT_EQ(sized.Rows(), c.Rows);
        EXPECT_EQ(sized.Title(), QStringLiteral("Relatório"));
    }
    // The leading and trailing blanks are trimmed from the title.
    part.SetTitle(QStringLiteral("  Pedido nº 123 "));
    part.Margins().SetLeft(3);
    part.Margins().SetTop(9);
    part.Prepare(report);
    EXPECT_EQ(report.Title(), QStringLiteral("Pedido nº 123"));
    // A left margin of 3 comes out as 5, while the top margin of 9 is kept.
    EXPECT_EQ(report.Margins().Left(), 5);
    EXPECT_EQ(report.Margins().Top(), 9);
}

TEST_F(ReportPartTest, AReportWithoutDetailsIsOnePageWithItsNumberHeadersAndFooters)
{
    part.PageHeaders().Add().AddLine(QStringLiteral("cabeçalho"));
    part.PageFooters().Add().AddLine(QStringLiteral("rodapé"));
    // Even without details the report has a page, with the header on row 1 and the footer on the
    // bottom row 65.
    EXPECT_EQ(Build(), (QStringList{QStringLiteral("0,79 Página: 1"), QStringLiteral("1,0 cabeçalho"),
                                    QStringLiteral("65,0 rodapé")}));
}

// Execute through the print dialog, answered as the test says.
class ReportPartExecuteTest : public ReportPartTest
{
protected:
    ReportPartExecuteTest()
    {
        part.SetTitle(QStringLiteral("Pedido nº 5"));
        part.SetConfig(&config);
        // Eighty one-row details fill more than one 66-row page, so every output here has two
        // pages.
        for (int i = 1; i <= 80; ++i)
            AddDetail(part, QStringLiteral("item %1").arg(i));
    }

    MapConfig config;
    // The PDF path lies in the test's program directory.
    const QString file = programDir.File(QStringLiteral("pedido.pdf"));
};

TEST_F(ReportPartExecuteTest, ThePdfModeWritesTheFileOnceTheDialogIsConfirmed)
{
    {
        // The rejecting answer lasts only for this block, so the second call below meets the
        // accepting one.
        ModalAnswer cancel(QDialog::Rejected);
        part.SaveToPDF(file);
    }
    EXPECT_FALSE(QFile::exists(file));
    // A cancelled dialog leaves no report behind and no remembered file name.
    EXPECT_EQ(part.Report(), nullptr);
    EXPECT_TRUE(part.FileName().isEmpty()) << "the file name is the call's only";

    ModalAnswer ok(QDialog::Accepted);
    part.SaveToPDF(file);
    ASSERT_TRUE(QFile::exists(file));
    const QString info = Poppler(QStringLiteral("pdfinfo"), {file});
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Pages:\\s+2\\n")))) << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Pedido nº 5"))) << info.toStdString();
    // Confirming the dialog stores the print settings under the default Relatorio section.
    EXPECT_TRUE(config.Values.contains(QStringLiteral("Relatorio|ShowPreview"))) << "the settings were saved";
}

TEST_F(ReportPartExecuteTest, PrintModesPreviewTheReportAndSaveToPdfWritesThePagesShown)
{
    part.SetConfigSection(QStringLiteral("Pedido"));
    // The stored setting says not to preview, but the print modes preview anyway and store -1
    // afterwards.
    config.Values[QStringLiteral("Pedido|ShowPreview")] = QStringLiteral("0");
    ModalAnswer ok([](QDialog &) { return int(QDialog::Accepted); });
    int previews = 0;
    const TExReportPreviewFunc previous = SetReportPreviewFunc([&](TExReport &shown) {
        ++previews;
        // While it is shown, the previewed report is the one that part.Report() returns, built
        // with the part's section, pages and margins.
        EXPECT_EQ(&shown, part.Report());
        EXPECT_EQ(shown.ConfigSection(), QStringLiteral("Pedido"));
        EXPECT_EQ(shown.Pages().Count(), 2);
        EXPECT_EQ(shown.RawMargins().Left, 5);
        EXPECT_FALSE(shown.PrintDialog().PreviewEnabled());
        // The e-mail button of the preview: the PDF of the pages shown, no dialog.
        ModalAnswer noDialog([](QDialog &) {
            ADD_FAILURE() << "no dialog while the preview is open";
            return int(QDialog::Rejected);
        });
        // The preview's mail action calls the part's OnSendMail, which here writes the shown pages
        // to the PDF file.
        shown.OnSendMail(&shown);
    });
    part.OnSendMail = [&](TExReportPart *sender) { sender->SaveToPDF(file); };

    part.Execute(rmPrint);
    part.Execute(rmPrintAlso);  // the same as printing
    SetReportPreviewFunc(previous);
    EXPECT_EQ(previews, 2) << "the print modes preview whatever the settings said";
    // After each Execute the part no longer holds a report.
    EXPECT_EQ(part.Report(), nullptr);
    EXPECT_TRUE(QFile::exists(file));
    EXPECT_EQ(config.Values.value(QStringLiteral("Pedido|ShowPreview")), QStringLiteral("-1"));
}

TEST_F(ReportPartExecuteTest, APartWithoutAMailHandlerGivesItsPreviewNone)
{
    ModalAnswer ok([](QDialog &) { return int(QDialog::Accepted); });
    QList<bool> offered;
    const TExReportPreviewFunc previous =
        SetReportPreviewFunc([&](TExReport &shown) { offered << bool(shown.OnSendMail); });
    part.Execute(rmPrint);
    part.OnSendMail = [](TExReportPart *) {};
    part.Execute(rmPrint);
    SetReportPreviewFunc(previous);
    EXPECT_EQ(offered, (QList<bool>{false, true}));
}

TEST_F(ReportPartExecuteTest, TheReportIsFreedWhenItsOutputFails)
{
    ModalAnswer ok(QDialog::Accepted);
    const TExReportPreviewFunc previous =
        SetReportPreviewFunc([](TExReport &) { throw Exception(QStringLiteral("Falha na visualização")); });
    EXPECT_EQ(ErrorOf([&] { part.Execute(rmPrint); }), QStringLiteral("Falha na visualização"));
    SetReportPreviewFunc(previous);
    EXPECT_EQ(part.Report(), nullptr);
}

} // namespace
