#pragma once

#include "ExPainterMargins.h"
#include "ExReportPartBands.h"

#include <QString>
#include <functional>
#include <memory>

class TExConfig;
class TExReport;
class TExReportPage;

// Execute modes: print or preview through the print dialog, or a PDF file.
enum : quint8 { rmPrint = 0, rmPrintAlso = 1, rmPDF = 2 };

// A banded report on a grid of character cells (80 columns and 66 rows at 10
// characters per inch and 6 lines per inch unless told). The caller fills page
// header, detail and page footer bands; Execute pours them into the pages of a
// report: the page number and the headers at the top of every page, the details
// one after another with a new page when a band does not fit, the footers at the
// bottom; then the print dialog and the preview, the printer or the PDF file.
class TExReportPart
{
public:
    TExReportPart();
    ~TExReportPart();
    TExReportPart(const TExReportPart &) = delete;
    TExReportPart &operator=(const TExReportPart &) = delete;

    TExPainterMargins &Margins() { return m_margins; }
    // The report being executed; none outside Execute.
    TExReport *Report() const { return m_report.get(); }
    TExConfig *Config() const { return m_config; }
    void SetConfig(TExConfig *value) { m_config = value; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &value) { m_title = value; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    QString ConfigSection() const { return m_configSection; }
    void SetConfigSection(const QString &value) { m_configSection = value; }
    bool EightLinesPerInch() const { return m_eightLinesPerInch; }
    void SetEightLinesPerInch(bool value) { m_eightLinesPerInch = value; }
    quint8 Rows() const { return m_rows; }
    void SetRows(quint8 value) { m_rows = value; }
    quint8 Columns() const { return m_columns; }
    void SetColumns(quint8 value) { m_columns = value; }
    // First row used on a page (0-based).
    quint8 TopLines() const { return m_topLines; }
    void SetTopLines(quint8 value) { m_topLines = value; }
    // Rows kept free at the bottom of a page.
    quint8 BottomLines() const { return m_bottomLines; }
    void SetBottomLines(quint8 value) { m_bottomLines = value; }
    // Columns added to the column of every band item.
    quint8 LeftColumn() const { return m_leftColumn; }
    void SetLeftColumn(quint8 value) { m_leftColumn = value; }
    bool RemoveAccents() const { return m_removeAccents; }
    void SetRemoveAccents(bool value) { m_removeAccents = value; }
    bool PreviewStripes() const { return m_previewStripes; }
    void SetPreviewStripes(bool value) { m_previewStripes = value; }
    // "Página: %d" at the top right of every page.
    bool PageNumbers() const { return m_pageNumbers; }
    void SetPageNumbers(bool value) { m_pageNumbers = value; }
    TExReportPartFont &PageNumberFont() { return m_pageNumberFont; }
    TExReportPageBands &PageHeaders() { return m_pageHeaders; }
    TExReportDetailBands &Details() { return m_details; }
    TExReportPageBands &PageFooters() { return m_pageFooters; }

    // After each new page is opened (not for the first).
    std::function<void(TExReportPart *Sender)> OnNewPage;
    // May change the text of every band item before it is placed.
    std::function<void(TExReportPart *Sender, QString &Text)> OnPrintText;
    // The preview's e-mail button, with this part as sender; a part without it shows
    // no e-mail button.
    std::function<void(TExReportPart *Sender)> OnSendMail;

    // rmPrint (and rmPrintAlso, which acts the same) preview or print as chosen in
    // the print dialog; rmPDF writes FileName once the dialog is confirmed.
    void Execute(quint8 mode);
    // While a report is being executed (its preview is open) writes it to FileName
    // at once; otherwise runs Execute(rmPDF) for that file.
    void SaveToPDF(const QString &fileName, quint8 option = 0);
    // Writes the whole report to FileName as PDF.
    void ExportPDF(TExReport &report);

    // Sets up the report's title, flags, margins and page size from the part and
    // lays the bands out on its pages.
    void Prepare(TExReport &report);
    void BuildPages(TExReport &report);

private:
    struct TLayout;
    void OpenPage(TLayout &layout);
    void NewPage(TLayout &layout);
    void PrintFooters(TLayout &layout);
    void PrintBand(TLayout &layout, const TExReportBand &band);
    void PlaceItem(TExReportPage &page, int x, int y, const QString &text, const TExReportPartFont &font,
                   TAlignment alignment);

    TExPainterMargins m_margins;
    std::unique_ptr<TExReport> m_report;
    TExConfig *m_config = nullptr;
    QString m_title;
    QString m_fileName;
    QString m_configSection;
    quint8 m_option = 0;  // kept during SaveToPDF for the callers' sake
    bool m_eightLinesPerInch = false;
    quint8 m_rows = 66;
    quint8 m_columns = 80;
    quint8 m_topLines = 0;
    quint8 m_bottomLines = 0;
    quint8 m_leftColumn = 0;
    bool m_removeAccents = false;
    bool m_previewStripes = false;
    bool m_pageNumbers = true;
    TExReportPartFont m_pageNumberFont;
    TExReportPageBands m_pageHeaders;
    TExReportDetailBands m_details;
    TExReportPageBands m_pageFooters;
};
