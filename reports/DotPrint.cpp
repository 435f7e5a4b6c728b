/*
 * Collects written texts into the pages of a TDocument and, on each print, hands the whole
 * document with the printer settings to a TFastMode composer. The model only selects a command
 * set. Texts go to the current page, which BeginDoc or NewPage opens.
 */
#include "DotPrint.h"

#include "DotPrintFastMode.h"
#include "DotPrintUtils.h"
#include "ExDialogs.h"

#include <QHash>
#include <algorithm>

TDotPrinter::TDotPrinter()
{
    // Loads the command set at construction, so Commands is filled even when no model is ever
    // chosen.
    SetFastPrinter(Epson_FX);
}

void TDotPrinter::SetFastPrinter(TPrinterModel value)
{
    m_fastPrinter = value;
    m_document.Commands().LoadEpson();
}

void TDotPrinter::SetPrinterName(const QString &name)
{
    static const QHash<QString, TPrinterModel> models = {
        {QStringLiteral("Cannon F-60"), Cannon_F60},
        {QStringLiteral("Cannon laser"), Cannon_Laser},
        {QStringLiteral("Epson FX/LX/LQ"), Epson_FX},
        {QStringLiteral("Epson Stylus"), Epson_Stylus},
        {QStringLiteral("HP Deskjet"), HP_Deskjet},
        {QStringLiteral("HP Laserjet"), HP_Laserjet},
        {QStringLiteral("HP Thinkjet"), HP_Thinkjet},
        {QStringLiteral("IBM Color Jet"), IBM_Color_Jet},
        {QStringLiteral("IBM PC Graphics"), IBM_PC_Graphics},
        {QStringLiteral("IBM Proprinter"), IBM_Proprinter},
        {QStringLiteral("NEC 3500"), NEC_3500},
        {QStringLiteral("NEC Pinwriter"), NEC_Pinwriter},
        {QStringLiteral("Mp20Mi"), Mp20Mi},
    };
    // Lookup is exact: "epson fx/lx/lq" or a name with a trailing blank finds nothing, and the
    // current model stays.
    const auto it = models.constFind(name);
    if (it != models.constEnd())
        SetFastPrinter(it.value());
}

void TDotPrinter::BeginDoc()
{
    m_document.ClearPages();
    m_document.AddPage();
}

void TDotPrinter::NewPage()
{
    m_document.AddPage();
}

void TDotPrinter::Clear()
{
    m_document.ClearPages();
}

void TDotPrinter::Write(quint8 row, quint8 col, TMatrixFonts font, const QString &text)
{
    // After Clear, or whenever the document has no page, there is no current page to write into.
    if (m_document.CurrentPage() < 0)
        RaiseError(QStringLiteral("Documento não foi iniciado."));
    TWrittenText written;
    written.SetRow(row);
    written.SetFont(font);
    written.SetText(text);
    // Example: col 5 with an offset of 3 cells gives 8; col 250 with an offset of 10 gives 260,
    // stored as 255.
    const qsizetype blanks = LeadingBelow33(text);
    // A column past the last a byte holds stays there, where printing refuses it.
    const int column = col + (blanks == 0 ? 0 : LeadingBlankCells(int(blanks), font));
    written.SetCol(quint8(std::min(column, 255)));

    TPage &page = m_document.Page(m_document.CurrentPage());
    page.Texts().Add(std::move(written));
    // LastRow keeps the highest row written on the page, whatever the order of the writes.
    if (row > page.LastRow())
        page.SetLastRow(row);
}

bool TDotPrinter::Print(int pageNumber)
{
    // A new composer per call takes the settings as they are now; nothing is kept between prints.
    TFastMode composer;
    composer.SetLineSpace(m_lineSpace);
    composer.SetToFile(m_printInFile);
    composer.SetPrinterIndex(m_printerIndex);
    composer.SetColumns(m_columnas);
    composer.SetFileName(m_fileName);
    composer.Print(m_document, pageNumber);
    return true;
}
