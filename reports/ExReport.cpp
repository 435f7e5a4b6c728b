/*
 * Drives a report's pages to one device at a time. Execute chooses the installed preview entry or
 * Print. Print picks the raw dot-matrix painter or the graphic printer painter by the dialog's
 * mode and builds the page list from the dialog's range. Both paths go through PaintPages, which
 * brackets painting with BeginDoc and then EndDoc or Abort. The preview choice, printer index,
 * mode and left/right margins persist in the optional settings store under section-prefixed keys;
 * they are loaded by SetConfig and saved by the destructor.
 */
#include "ExReport.h"

#include "ExConfig.h"
#include "ExDialogs.h"
#include "ExPainterCanvasPrinter.h"
#include "ExPainterPDF.h"
#include "ExPainterRaw.h"
#include "ExPrinter.h"

#include <algorithm>

namespace {

// This is the same upper bound the print dialog clamps copies to when it is accepted unseen.
constexpr int kMaxCopies = 9999;

TExReportPreviewFunc &PreviewFunc()
{
    // The entry is empty until SetReportPreviewFunc installs one; Preview raises while it is
    // empty.
    static TExReportPreviewFunc func;
    return func;
}

int ClampedCopies(int copies)
{
    return std::clamp(copies, 1, kMaxCopies);
}

} // namespace

TExReportPreviewFunc SetReportPreviewFunc(TExReportPreviewFunc func)
{
    // Returns the old entry, which a caller can reinstall later.
    return std::exchange(PreviewFunc(), std::move(func));
}

TExReport::TExReport()
{
    // The dialog itself defaults to no preview; a report starts with preview on, and LoadConfig
    // may change it.
    m_printDialog.SetShowPreview(true);
}

TExReport::~TExReport()
{
    try {
        SaveConfig();
    } catch (...) {
        // A settings file that cannot be written loses the choices of this print
        // only; a destructor never throws.
    }
}

void TExReport::SetRawMargins(quint8 left, quint8 top, quint8 right, quint8 bottom)
{
    // The parameters come in left, top, right, bottom order, but the struct's fields are Left,
    // Right, Top, Bottom, so the braces follow the struct's order.
    m_rawMargins = {left, right, top, bottom};
}

void TExReport::SetConfig(TExConfig *config)
{
    // Setting the same store again does not reload, so choices made since the last load survive.
    if (config == m_config)
        return;
    m_config = config;
    LoadConfig();
}

void TExReport::SetConfigSection(const QString &value)
{
    m_configSection = value.trimmed();
    if (m_configSection.isEmpty())
        m_configSection = QStringLiteral("Relatorio");
}

QString TExReport::Key(const QString &name) const
{
    // For example, "Relatorio" and "ShowPreview" give "Relatorio|ShowPreview".
    return m_configSection + QLatin1Char('|') + name;
}

void TExReport::LoadConfig()
{
    if (!m_config)
        return;
    // When a key is missing, the defaults are preview on, printer 0 and both margins 5.
    m_printDialog.SetShowPreview(m_config->ReadBoolDef(Key(QStringLiteral("ShowPreview")), true));
    m_printDialog.SetPrinterIndex(m_config->ReadIntegerDef(Key(QStringLiteral("PrinterIndex")), 0));
    // Any stored value other than pmGraphic or pmDraft leaves the current mode unchanged.
    const int model = m_config->ReadIntegerDef(Key(QStringLiteral("PrinterModel")), 0);
    if (model == pmGraphic || model == pmDraft)
        m_printDialog.SetPrinterMode(quint8(model));
    m_margins.SetLeft(m_config->ReadIntegerDef(Key(QStringLiteral("MarginLeft")), 5));
    m_margins.SetRight(m_config->ReadIntegerDef(Key(QStringLiteral("MarginRight")), 5));
}

void TExReport::SaveConfig()
{
    if (!m_config)
        return;
    m_config->WriteBool(Key(QStringLiteral("ShowPreview")), m_printDialog.ShowPreview());
    m_config->WriteInteger(Key(QStringLiteral("PrinterIndex")), m_printDialog.PrinterIndex());
    const quint8 mode = m_printDialog.PrinterMode();
    if (mode == pmGraphic || mode == pmDraft)
        m_config->WriteInteger(Key(QStringLiteral("PrinterModel")), mode);
    m_config->WriteInteger(Key(QStringLiteral("MarginLeft")), m_margins.Left());
    m_config->WriteInteger(Key(QStringLiteral("MarginRight")), m_margins.Right());
}

void TExReport::AssignPainter(TExPainter &painter) const
{
    painter.SetRemoveAccents(m_removeAccents);
    painter.SetPageWidth(m_pageWidth);
    painter.SetPageHeight(m_pageHeight);
    painter.SetColumns(m_columns);
    painter.SetRows(m_rows);
    painter.SetEightLinesPerInch(m_eightLinesPerInch);
    painter.SetUnitOfMeasure(m_unitOfMeasure);
    painter.SetTitle(m_title);
}

void TExReport::PaintAll(TExPainter &painter)
{
    AssignPainter(painter);
    painter.BeginDoc();
    // Abort runs only for failures after BeginDoc; a BeginDoc that throws is not aborted.
    try {
        m_pages.PaintAll(painter);
        painter.EndDoc();
    } catch (...) {
        painter.Abort();
        throw;
    }
}

void TExReport::PaintPages(TExPainter &painter, const QList<int> &indexes)
{
    AssignPainter(painter);
    painter.BeginDoc();
    try {
        m_pages.PaintList(painter, indexes);
        painter.EndDoc();
    } catch (...) {
        painter.Abort();
        throw;
    }
}

void TExReport::Execute()
{
    if (ShowPreview()) {
        // The print dialog that the preview opens shows its preview choice disabled.
        m_printDialog.SetPreviewEnabled(false);
        Preview();
    } else {
        Print();
    }
}

void TExReport::SetPrintRange()
{
    // Offers pages 1 to Count and sets ToPage to Count, so Print treats the range as already
    // chosen.
    m_printDialog.SetOptions(poPageNums | poWarning);
    m_printDialog.SetToPage(m_pages.Count());
    m_printDialog.SetFromPage(1);
    m_printDialog.SetMaxPage(m_printDialog.ToPage());
    m_printDialog.SetMinPage(m_printDialog.FromPage());
}

bool TExReport::SetupPrint()
{
    SetPrintRange();
    if (!m_printDialog.Execute())
        return false;
    TExPrinter &printers = ExPrinter();
    // ExPrinter raises when the dialog's index lies outside its list; -1 selects its default
    // printer.
    if (printers.PrinterIndex() != m_printDialog.PrinterIndex())
        printers.SetPrinterIndex(m_printDialog.PrinterIndex());
    return true;
}

void TExReport::Print()
{
    // A ToPage of 0 means there is no dialog result, so the whole report is printed.
    if (m_printDialog.ToPage() <= 0)
        SetPrintRange();
    // The next print without a dialog prints every page again, also after a failure.
    struct TResetRange
    {
        TExPrintDialog &Dialog;
        ~TResetRange() { Dialog.SetToPage(0); }
    } reset{m_printDialog};
    // Only pmDraft goes to the raw painter; any other mode value prints graphically.
    if (m_printDialog.PrinterMode() == pmDraft)
        PrintDraft();
    else
        PrintGraphic();
}

void TExReport::Preview()
{
    const TExReportPreviewFunc &preview = PreviewFunc();
    if (!preview)
        RaiseError(QStringLiteral("A visualização de relatórios não está disponível."));
    preview(*this);
}

QList<int> TExReport::PrintPageList()
{
    const int count = m_pages.Count();
    m_printDialog.SetMaxPage(count);
    QList<int> indexes;
    // MaxPage is updated even when there are no pages, and the list is then empty.
    if (count <= 0)
        return indexes;
    // For example, with 10 pages, From 0 and To 15, from clamps to 1 and to to 10. With From 4 and
    // To 2, to becomes 10, giving indexes 3..9.
    const int from = std::clamp(m_printDialog.FromPage(), 1, count);
    int to = std::min(m_printDialog.ToPage(), count);
    if (to < from)
        to = count;
    for (int page = from; page <= to; ++page)
        indexes << page - 1;
    return indexes;
}

std::unique_ptr<TExPainterRaw> TExReport::NewRawPainter()
{
    return std::make_unique<TExPainterRaw>();
}

std::unique_ptr<TExPainterCanvasPrinter> TExReport::NewPrinterPainter()
{
    return std::make_unique<TExPainterCanvasPrinter>();
}

void TExReport::PrintDraft()
{
    const std::unique_ptr<TExPainterRaw> painter = NewRawPainter();
    painter->SetTitle(m_title);
    painter->SetLog(m_log);
    painter->SetColumns(m_columns);
    painter->SetRows(m_rows);
    painter->SetEightLinesPerInch(m_eightLinesPerInch);
    painter->SetRemoveAccents(m_removeAccents);
    // The raw painter holds the printer index in one byte, so the index is clamped to 0..255.
    painter->SetPrinterIndex(quint8(std::clamp(m_printDialog.PrinterIndex(), 0, 255)));
    painter->SetUnitOfMeasure(umCharacters);
    const QList<int> indexes = PrintPageList();
    const int copies = ClampedCopies(m_printDialog.Copies());
    // Each copy is a separate document with its own BeginDoc and EndDoc, whereas the graphic
    // painter is given the copy count.
    for (int copy = 0; copy < copies; ++copy)
        PaintPages(*painter, indexes);
}

void TExReport::PrintGraphic()
{
    TExPrinter &printers = ExPrinter();
    if (printers.RawMode()) {
        // If the user declines, or the switch does not take, raw mode stays set and the print is
        // refused.
        if (Confirm(QStringLiteral("Este relatório não pode ser impresso com a impressora\r\nem modo rascunho. "
                                   "Deseja alterar para modo gráfico?")))
            printers.SetRawMode(false);
        if (printers.RawMode())
            RaiseError(QStringLiteral("Falha ao alterar modo de impressão."));
    }
    // A negative index means there was no printer to choose.
    if (m_printDialog.PrinterIndex() < 0)
        RaiseError(QStringLiteral("Nenhuma impressora disponível para a impressão."));

    const std::unique_ptr<TExPainterCanvasPrinter> painter = NewPrinterPainter();
    painter->SetTitle(m_title);
    TExPainterMargins &margins = painter->Margins();
    margins.SetLeft(m_margins.Left());
    margins.SetTop(m_margins.Top());
    margins.SetRight(m_margins.Right());
    margins.SetBottom(m_margins.Bottom());
    painter->SetLog(m_log);
    painter->SetCopies(ClampedCopies(m_printDialog.Copies()));
    printers.SetPrinterIndex(-1);
    painter->SetPrinterIndex(m_printDialog.PrinterIndex());
    PaintPages(*painter, PrintPageList());
}

void TExReport::SaveToPDF(const QString &fileName)
{
    TExPainterPDF painter;
    painter.SetTitle(m_title);
    painter.SetFileName(fileName);
    // PDF output always covers every page and ignores the dialog's range.
    PaintAll(painter);
}

void TExReport::SaveToText(const QString &fileName)
{
    const std::unique_ptr<TExPainterRaw> painter = NewRawPainter();
    // This is the same raw painter that draft printing uses, but it writes to the file instead of
    // a printer.
    painter->SetToFile(true);
    painter->SetFileName(fileName);
    PaintAll(*painter);
}
