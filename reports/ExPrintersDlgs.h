#pragma once

#include <QtGlobal>

// Options of the print dialog (bits of TExPrintDialog::Options).
enum : quint8 {
    poPrintToFile = 1 << 0,
    poPageNums = 1 << 1,  // a page range may be chosen
    poSelection = 1 << 2,
    poWarning = 1 << 3,
};
using TExPrintDialogOptions = quint8;

// Print modes.
enum : quint8 { pmGraphic = 0, pmDraft = 1 };

// The print dialog of every report: printer, print mode (graphic, or raw text
// for Epson-compatible dot-matrix printers), page range, copies and preview. It
// keeps the choices between runs; the window exists only while Execute runs.
class TExPrintDialog
{
public:
    int FromPage() const { return m_fromPage; }
    void SetFromPage(int value) { m_fromPage = value; }
    // 0: no dialog result to use.
    int ToPage() const { return m_toPage; }
    void SetToPage(int value) { m_toPage = value; }
    int MinPage() const { return m_minPage; }
    void SetMinPage(int value) { m_minPage = value; }
    int MaxPage() const { return m_maxPage; }
    void SetMaxPage(int value) { m_maxPage = value; }
    int Copies() const { return m_copies; }
    void SetCopies(int value) { m_copies = value; }
    // Index in the printer list of ExPrinter().
    int PrinterIndex() const { return m_printerIndex; }
    void SetPrinterIndex(int value) { m_printerIndex = value; }
    quint8 PrinterMode() const { return m_printerMode; }
    void SetPrinterMode(quint8 value) { m_printerMode = value; }
    // The preview check box can be changed.
    bool PreviewEnabled() const { return m_previewEnabled; }
    void SetPreviewEnabled(bool value) { m_previewEnabled = value; }
    bool ShowPreview() const { return m_showPreview; }
    void SetShowPreview(bool value) { m_showPreview = value; }
    TExPrintDialogOptions Options() const { return m_options; }
    void SetOptions(TExPrintDialogOptions value) { m_options = value; }

    // Shows the window; true when closed with OK, after the page range, the copies,
    // the preview choice and the printer were stored. With "Tudo" ticked the range
    // is the whole one offered. The mode is stored as soon as it is chosen, the
    // printer goes to ExPrinter() as soon as it is chosen, even when the user then
    // cancels.
    bool Execute();

private:
    int m_fromPage = 0;
    int m_toPage = 0;
    int m_minPage = 0;
    int m_maxPage = 0;
    int m_copies = 1;
    int m_printerIndex = 0;
    quint8 m_printerMode = pmGraphic;
    bool m_previewEnabled = true;
    bool m_showPreview = false;
    TExPrintDialogOptions m_options = 0;
};
