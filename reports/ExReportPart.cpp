/*
 * Turns a banded character report into the pages of a TExReport and then previews, prints or
 * exports it. Execute creates the report, copies the part's settings into it (Prepare), lays the
 * bands out (BuildPages) and runs the print dialog. TFree destroys the report on every way out.
 * Layout moves a TLayout cursor down the rows. OpenPage places the page number and the headers and
 * reserves room for the footers. Details go one after another, and when a band does not fit,
 * NewPage prints the footers at the reserved bottom and opens the next page.
 */
#include "ExReportPart.h"

#include "ExPainterPDF.h"
#include "ExReport.h"
#include "ExString.h"

struct TExReportPart::TLayout
{
    TExReport &Report;
    TExReportPage *Page;
    int Number;  // of the current page, from 1
    int Line;    // the current row, 0-based
    int Bottom;  // the first row of the footers
};

TExReportPart::TExReportPart() : m_pageHeaders(this), m_details(this), m_pageFooters(this) {}

TExReportPart::~TExReportPart() = default;

void TExReportPart::Execute(quint8 mode)
{
    // The report is reachable through Report() while Execute runs, which lets SaveToPDF export the
    // open report from within its preview.
    m_report = std::make_unique<TExReport>();
    // The report goes whatever happens, saving its settings as it goes.
    struct TFree
    {
        std::unique_ptr<TExReport> &Report;
        ~TFree() { Report.reset(); }
    } free{m_report};

    TExReport &report = *m_report;
    report.SetConfigSection(m_configSection);
    report.SetConfig(m_config);
    Prepare(report);
    BuildPages(report);
    // PDF mode only writes the file and never shows a preview.
    if (mode != rmPDF)
        report.SetShowPreview(true);
    // If the print dialog is cancelled, nothing is output and TFree still frees the report.
    if (!report.SetupPrint())
        return;
    if (mode == rmPDF) {
        ExportPDF(report);
    } else {
        report.SetRawMargins(5, 5, 5, 5);
        report.Execute();
    }
}

void TExReportPart::SaveToPDF(const QString &fileName, quint8 option)
{
    // During Execute the live report is written to the new file name, and m_fileName keeps that
    // name afterwards.
    if (m_report) {
        m_fileName = fileName;
        ExportPDF(*m_report);
        return;
    }
    // The previous file name and option come back when Execute returns, even if it raises.
    struct TRestore
    {
        TExReportPart &Part;
        QString FileName;
        quint8 Option;
        ~TRestore()
        {
            Part.m_fileName = FileName;
            Part.m_option = Option;
        }
    } restore{*this, m_fileName, m_option};
    m_fileName = fileName;
    m_option = option;
    Execute(rmPDF);
}

void TExReportPart::ExportPDF(TExReport &report)
{
    TExPainterPDF painter;
    painter.SetFileName(m_fileName);
    report.PaintAll(painter);
}

void TExReportPart::Prepare(TExReport &report)
{
    const QString title = EnsureUTF8(m_title).trimmed();
    report.SetTitle(title.isEmpty() ? QStringLiteral("Relatório") : title);
    report.SetRemoveAccents(m_removeAccents);
    report.SetEightLinesPerInch(m_eightLinesPerInch);
    report.SetPreviewStripes(m_previewStripes);
    TExPainterMargins &margins = report.Margins();
    margins.SetLeft(m_margins.Left());
    margins.SetTop(m_margins.Top());
    margins.SetRight(m_margins.Right());
    margins.SetBottom(m_margins.Bottom());
    // 66 rows give a 216 by 279 page, 33 rows one about half as high (216 by 140), and any other
    // count 210 by 297.
    if (m_rows == 66) {
        report.SetPageWidth(216);
        report.SetPageHeight(279);
    } else if (m_rows == 33) {
        report.SetPageWidth(216);
        report.SetPageHeight(140);
    } else {
        report.SetPageWidth(210);
        report.SetPageHeight(297);
    }
    report.SetColumns(m_columns);
    report.SetRows(m_rows);
    // The preview offers the e-mail only where somebody sends it.
    report.OnSendMail = nullptr;
    if (OnSendMail)
        report.OnSendMail = [this](TExReport *) {
            // Checked again at click time, because the part's handler may have been cleared after
            // Prepare ran.
            if (OnSendMail)
                OnSendMail(this);
        };
}

void TExReportPart::BuildPages(TExReport &report)
{
    TLayout layout{report, &report.Pages().Add(), 1, 0, 0};
    OpenPage(layout);
    for (int i = 0; i < m_details.Count(); ++i) {
        const TExReportDetailBand &band = m_details.Items(i);
        if (band.PageBreak == pbBefore || band.Height() > layout.Bottom - layout.Line)
            NewPage(layout);
        PrintBand(layout, band);
        if (band.PageBreak == pbAfter && i < m_details.Count() - 1)
            NewPage(layout);
    }
    // The last page's footers sit at the reserved bottom, not just below the last detail.
    layout.Line = layout.Bottom;
    PrintFooters(layout);
}

void TExReportPart::OpenPage(TLayout &layout)
{
    layout.Line = m_topLines;
    // Only footers printing on this page number are reserved. For example, 66 rows, 2 bottom lines
    // and one 3-row footer give Bottom 61.
    layout.Bottom = m_rows - m_bottomLines;
    for (int i = 0; i < m_pageFooters.Count(); ++i)
        if (m_pageFooters.Items(i).PrintsOn(layout.Number))
            layout.Bottom -= m_pageFooters.Items(i).Height();
    if (m_pageNumbers) {
        // Right-justified at the last column, so the text ends at the page's right edge.
        PlaceItem(*layout.Page, m_columns - 1, layout.Line, QStringLiteral("Página: %1").arg(layout.Number),
                  m_pageNumberFont, taRightJustify);
        layout.Line += 1;
    }
    for (int i = 0; i < m_pageHeaders.Count(); ++i)
        if (m_pageHeaders.Items(i).PrintsOn(layout.Number))
            PrintBand(layout, m_pageHeaders.Items(i));
}

void TExReportPart::NewPage(TLayout &layout)
{
    layout.Line = layout.Bottom;
    PrintFooters(layout);
    layout.Page = &layout.Report.Pages().Add();
    // It runs with the new page already added, but before its number is advanced and its headers
    // are placed.
    if (OnNewPage)
        OnNewPage(this);
    layout.Number += 1;
    OpenPage(layout);
}

void TExReportPart::PrintFooters(TLayout &layout)
{
    for (int i = 0; i < m_pageFooters.Count(); ++i)
        if (m_pageFooters.Items(i).PrintsOn(layout.Number))
            PrintBand(layout, m_pageFooters.Items(i));
}

void TExReportPart::PrintBand(TLayout &layout, const TExReportBand &band)
{
    for (const TExReportPartItem &item : band.Items()) {
        QString text = item.Text;
        if (OnPrintText)
            OnPrintText(this, text);
        // Band rows and columns count from 1, while page cells count from 0. LeftColumn shifts
        // every item to the right.
        PlaceItem(*layout.Page, item.Col + m_leftColumn - 1, item.Row + layout.Line - 1, text, item.Font,
                  item.Alignment);
    }
    // The cursor moves by the band's declared height, whatever rows its items use.
    layout.Line += band.Height();
}

void TExReportPart::PlaceItem(TExReportPage &page, int x, int y, const QString &text, const TExReportPartFont &font,
                              TAlignment alignment)
{
    TExReportItemText &item = page.Items().Add();
    item.X = x;
    item.Y = y;
    item.Text = text;
    // Font kind 0 makes Size a pitch, so the band font's pitch goes in as characters per inch.
    item.FontKind = 0;
    item.Alignment = alignment;
    item.Font.Color = 0;
    item.Font.Style = font.Style;
    item.Font.Size = PitchCPI(font.Pitch);
}
