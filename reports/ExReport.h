#pragma once

#include "ExPainterMargins.h"
#include "ExPrintersDlgs.h"
#include "ExReportItems.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TExConfig;
class TExPainter;
class TExPainterCanvasPrinter;
class TExPainterPDF;
class TExPainterRaw;

// Millimetres of white border that the preview draws around the page image.
struct TExRawMargins
{
    quint8 Left = 5;
    quint8 Right = 5;
    quint8 Top = 5;
    quint8 Bottom = 5;
};

// The document of every print-out: pages of positioned text items, the page
// geometry, the print dialog with the user's choices, the graphic margins and
// the settings that keep those choices. The builders place every item at its
// final position; the report sends its pages to one device at a time (preview,
// printer, dot-matrix printer, PDF or text file), painting them again each time.
//
// Its settings are read from and written to the store it is given, under the
// keys ConfigSection + "|" + "ShowPreview", "PrinterIndex", "PrinterModel",
// "MarginLeft" and "MarginRight".
class TExReport
{
public:
    TExReport();
    // Saves the settings first.
    virtual ~TExReport();
    TExReport(const TExReport &) = delete;
    TExReport &operator=(const TExReport &) = delete;

    TExReportPages &Pages() { return m_pages; }
    const TExReportPages &Pages() const { return m_pages; }
    QString Title() const { return m_title; }
    void SetTitle(const QString &value) { m_title = value; }
    int PageWidth() const { return m_pageWidth; }  // millimetres
    void SetPageWidth(int value) { m_pageWidth = value; }
    int PageHeight() const { return m_pageHeight; }
    void SetPageHeight(int value) { m_pageHeight = value; }
    int Columns() const { return m_columns; }
    void SetColumns(int value) { m_columns = value; }
    int Rows() const { return m_rows; }
    void SetRows(int value) { m_rows = value; }
    bool RemoveAccents() const { return m_removeAccents; }
    void SetRemoveAccents(bool value) { m_removeAccents = value; }
    bool EightLinesPerInch() const { return m_eightLinesPerInch; }
    void SetEightLinesPerInch(bool value) { m_eightLinesPerInch = value; }
    quint8 UnitOfMeasure() const { return m_unitOfMeasure; }
    void SetUnitOfMeasure(quint8 value) { m_unitOfMeasure = value; }
    bool PreviewStripes() const { return m_previewStripes; }
    void SetPreviewStripes(bool value) { m_previewStripes = value; }
    const TExRawMargins &RawMargins() const { return m_rawMargins; }
    void SetRawMargins(quint8 left, quint8 top, quint8 right, quint8 bottom);
    TExPrintDialog &PrintDialog() { return m_printDialog; }
    TExPainterMargins &Margins() { return m_margins; }
    const TExPainterMargins &Margins() const { return m_margins; }
    TExConfig *Config() const { return m_config; }
    // A store other than the current one is kept (not owned) and the settings are
    // loaded from it.
    void SetConfig(TExConfig *config);
    QString ConfigSection() const { return m_configSection; }
    // Trimmed; blank becomes "Relatorio".
    void SetConfigSection(const QString &value);
    // The devices' logging switch.
    bool Log() const { return m_log; }
    void SetLog(bool value) { m_log = value; }
    bool ShowPreview() const { return m_printDialog.ShowPreview(); }
    void SetShowPreview(bool value) { m_printDialog.SetShowPreview(value); }

    // Raised by the preview's e-mail button, which shows only while this is set.
    std::function<void(TExReport *Sender)> OnSendMail;

    // The builders' entry: the preview when it was chosen, else the print.
    void Execute();
    // The print dialog for the whole page range; false when the user cancels.
    bool SetupPrint();
    // Prints with the dialog's choices, without a preview.
    void Print();
    // Opens the preview window on the report and returns when it closes.
    void Preview();
    void SaveToPDF(const QString &fileName);
    void SaveToText(const QString &fileName);

    // The one road from the pages to a device: BeginDoc, the pages, EndDoc; Abort
    // when anything fails after BeginDoc, and the error travels on.
    void PaintAll(TExPainter &painter);
    void PaintPages(TExPainter &painter, const QList<int> &indexes);

    // The pages a print covers: the dialog's range clamped to the pages there are
    // (a range whose last page is below its first runs to the last page).
    QList<int> PrintPageList();

    void LoadConfig();
    void SaveConfig();

protected:
    // The devices of a print (tests put their own in place).
    virtual std::unique_ptr<TExPainterRaw> NewRawPainter();
    virtual std::unique_ptr<TExPainterCanvasPrinter> NewPrinterPainter();

private:
    void AssignPainter(TExPainter &painter) const;
    void SetPrintRange();
    void PrintDraft();
    void PrintGraphic();
    QString Key(const QString &name) const;

    TExReportPages m_pages;
    QString m_title = QStringLiteral("Relatório");
    int m_pageWidth = 210;
    int m_pageHeight = 297;
    int m_columns = 80;
    int m_rows = 66;
    bool m_removeAccents = false;
    bool m_eightLinesPerInch = false;
    quint8 m_unitOfMeasure = umCharacters;
    bool m_previewStripes = false;
    TExRawMargins m_rawMargins;
    TExPrintDialog m_printDialog;
    TExPainterMargins m_margins;
    TExConfig *m_config = nullptr;
    QString m_configSection = QStringLiteral("Relatorio");
    bool m_log = false;
};

// The preview window's entry: shows the report until the window is closed. The
// preview installs it; until then previewing is refused with a message.
using TExReportPreviewFunc = std::function<void(TExReport &report)>;
// Returns the previous entry.
TExReportPreviewFunc SetReportPreviewFunc(TExReportPreviewFunc func);
