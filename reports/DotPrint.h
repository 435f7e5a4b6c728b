#pragma once

#include "DotPrintDocument.h"
#include "DotPrintTypes.h"

#include <QString>
#include <functional>

// Prints text on dot-matrix printers in their own command language instead of
// through a graphic driver: a page is a grid of character cells, each text is
// written at a row and a 10-cpi column with a font byte, and printing sends the
// rows of every page with the printer's font, spacing and page-length commands
// to a printer queue as raw data, or to a text file.
class TDotPrinter
{
public:
    TDotPrinter();

    quint8 PageContinuousJump() const { return m_document.PageContinuousJump(); }
    void SetPageContinuousJump(quint8 value) { m_document.SetPageContinuousJump(value); }
    TPageSize PageSize() const { return m_document.PageSize(); }
    void SetPageSize(TPageSize value) { m_document.SetPageSize(value); }
    quint8 PageLength() const { return m_document.PageLength(); }
    void SetPageLength(quint8 value) { m_document.SetPageLength(value); }
    TPrinterModel FastPrinter() const { return m_fastPrinter; }
    // Stores the model and loads its command set (the Epson set for every model).
    void SetFastPrinter(TPrinterModel value);
    TMatrixFonts FastFont() const { return m_document.FastFont(); }
    void SetFastFont(TMatrixFonts value) { m_document.SetFastFont(value); }
    quint8 Columnas() const { return m_columnas; }
    int Paginas() const { return m_document.PageCount(); }
    QString Title() const { return m_document.Title(); }
    void SetTitle(const QString &value) { m_document.SetTitle(value); }
    int Copies() const { return m_document.Copies(); }
    void SetCopies(int value) { m_document.SetCopies(value); }
    bool Transliterate() const { return m_document.Transliterate(); }
    void SetTransliterate(bool value) { m_document.SetTransliterate(value); }
    bool PrintInFile() const { return m_printInFile; }
    void SetPrintInFile(bool value) { m_printInFile = value; }
    TLineSpace LineSpace() const { return m_lineSpace; }
    void SetLineSpace(TLineSpace value) { m_lineSpace = value; }
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    // Index in the printer list of ExPrinter().
    int PrinterIndex() const { return m_printerIndex; }
    void SetPrinterIndex(int value) { m_printerIndex = value; }
    void SetLinesPerPage(quint8 value) { m_document.SetLinesPerPage(value); }

    // Kept for the component's users; never raised.
    std::function<void(TDotPrinter *Sender)> OnPrinterError;

    // Selects the model of that exact name (case matters); any other name
    // changes nothing.
    void SetPrinterName(const QString &name);

    // Empties the pages and opens page 1.
    void BeginDoc();
    void NewPage();
    // Empties the pages (no current page).
    void Clear();
    // Adds a text to the current page. Leading blanks become a column offset in
    // 10-cpi cells by the text's pitch; the text is stored without them.
    void Write(quint8 row, quint8 col, TMatrixFonts font, const QString &text);

    // Prints the page of that 1-based number, or every page when 0. The pages stay.
    bool Print(int pageNumber);
    bool PrintAll() { return Print(0); }
    bool EndDoc() { return PrintAll(); }

    const TDocument &Document() const { return m_document; }

private:
    TDocument m_document;
    quint8 m_columnas = 80;
    TPrinterModel m_fastPrinter = Epson_FX;
    bool m_printInFile = false;
    TLineSpace m_lineSpace = lsLPI6;
    QString m_fileName;
    int m_printerIndex = 0;
};
