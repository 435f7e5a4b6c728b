#pragma once

#include "DotPrintFastDevice.h"
#include "DotPrintTypes.h"

#include <QString>
#include <memory>

class TDocument;
class TPage;

// Turns the pages of a raw document into the byte stream of an Epson ESC/P
// printer: set-up at the top of every page, font switches, blanks up to each
// text's column, the texts in the printer's code page, line ends and the page end.
// Columns are cells of 10 characters per inch; a text at another pitch is
// followed by what keeps the count in those cells.
class TFastMode
{
public:
    QString FileName() const { return m_fileName; }
    void SetFileName(const QString &value) { m_fileName = value; }
    int PrinterIndex() const { return m_printerIndex; }
    void SetPrinterIndex(int value) { m_printerIndex = value; }
    bool ToFile() const { return m_toFile; }
    void SetToFile(bool value) { m_toFile = value; }
    TLineSpace LineSpace() const { return m_lineSpace; }
    void SetLineSpace(TLineSpace value) { m_lineSpace = value; }
    quint8 Columns() const { return m_columns; }
    void SetColumns(quint8 value) { m_columns = value; }

    // Prints the page PageNumber (1-based), or every page when 0, once per copy of
    // the document. A page that cannot be composed is shown as an error and its
    // whole job is dropped, so no half page prints; no further copy follows.
    // Errors of starting or ending the job travel to the caller.
    void Print(TDocument &document, int pageNumber);

private:
    void PrintDocument(int pageNumber);
    bool PrintPage(int pageNumber);
    void ComposePage(const TPage &page);
    void PrintLine(const TPage &page, qsizetype &textIndex, int row, TMatrixFonts &font);
    void SelectFont(TMatrixFonts flags);
    void WriteBlanks(int &col, int upTo);
    QByteArray Encode(const QString &text) const;

    TDocument *m_document = nullptr;
    std::shared_ptr<IFastDevice> m_device;
    QString m_fileName;
    int m_printerIndex = 0;
    bool m_toFile = false;
    TLineSpace m_lineSpace = lsLPI6;
    quint8 m_columns = 80;
    int m_codePage = 0;
};
