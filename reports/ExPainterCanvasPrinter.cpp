/*
 * Prints a document by drawing it with QPrinter into a temporary PDF and sending that file to the
 * chosen printer as one CUPS job. BeginDoc selects the printer, sets a page layout of the report's
 * paper size and opens the painter. EndDoc closes the painter, restores the printer's earlier
 * layout and streams the PDF. Discard is the shared cleanup for abort, failure and destruction: it
 * ends the painter, restores the paper, deletes the file and clears the started flag.
 * m_paperChanged records whether the printer's layout still needs restoring.
 */
#include "ExPainterCanvasPrinter.h"

#include "ExCupsJob.h"
#include "ExDialogs.h"
#include "ExPrinter.h"
#include "ExSysUtil.h"

#include <QFile>
#include <QPrinter>
#include <algorithm>
#include <cups/cups.h>

namespace {

// The PDF is sent in 64 KiB blocks, so the whole file is never held in memory.
constexpr qint64 kPdfBlockSize = 64 * 1024;

TExRect FromQRect(const QRect &r)
{
    // Right is left plus width and bottom is top plus height: x 10 and width 100 give Left 10,
    // Right 110.
    return {r.x(), r.y(), r.x() + r.width(), r.y() + r.height()};
}

QString Tenths(double millimetres)
{
    // Turns millimetres into whole tenths for the log: 210.0 mm gives 2100.
    return QString::number(RoundHalfEven(millimetres * 10));
}

} // namespace

TExPainterCanvasPrinter::TExPainterCanvasPrinter() : TExPainterCanvasCustom(nullptr)
{
    // The printer's canvas is always there; it draws between BeginDoc and EndDoc.
    SetCanvas(&m_painter);
    SetKeepsLog(true);
}

TExPainterCanvasPrinter::~TExPainterCanvasPrinter()
{
    // An open painter or a paper change still in force at destruction is cleaned up, so the
    // printer does not keep the report's layout.
    if (m_painter.isActive() || m_paperChanged)
        Discard();
}

TExRect TExPainterCanvasPrinter::PrinterWorkArea(const TExRect &paper, const TExRect &printable,
                                                 const TExPainterMargins &margins, int pageWidthPixels,
                                                 int pageHeightPixels)
{
    TExRect area;
    // Each edge takes the larger of the margin and the unprintable border. A left margin of 50 px
    // with printable left 70 gives 70. A right margin of 50 px on a 2480 px page whose printable
    // right is 2420 gives 2420.
    area.Left = std::max(margins.LeftPixels(), printable.Left);
    area.Top = std::max(margins.TopPixels(), printable.Top);
    area.Right = pageWidthPixels - std::max(margins.RightPixels(), paper.Right - printable.Right);
    area.Bottom = pageHeightPixels - std::max(margins.BottomPixels(), paper.Bottom - printable.Bottom);
    return area;
}

void TExPainterCanvasPrinter::CalcWorkArea()
{
    SetWorkArea(PrinterWorkArea(m_paper, m_printable, Margins(), PageWidthPixels(), PageHeightPixels()));
}

void TExPainterCanvasPrinter::LogPaper(const QString &title, const QPageSize &size)
{
    const QSizeF mm = size.size(QPageSize::Millimeter);
    Log(title);
    Log(QStringLiteral("-- Size: %1").arg(size.windowsId()));
    Log(QStringLiteral("-- Width: ") + Tenths(mm.width()));
    Log(QStringLiteral("-- Height: ") + Tenths(mm.height()));
}

void TExPainterCanvasPrinter::SetPrinterPaper()
{
    QPrinter &printer = ExPrinter().Device();
    // ExactMatch keeps the report's size even when it is close to a standard size.
    const QPageSize pageSize(QSizeF(PageWidth(), PageHeight()), QPageSize::Millimeter, QString(),
                             QPageSize::ExactMatch);
    if (!pageSize.isValid())
        RaiseErrorFmt(QStringLiteral("Tamanho de papel inválido: %1 x %2 mm."), PageWidth(), PageHeight());
    const QMarginsF unprintable = ExPrinter().UnprintableMargins(pageSize);

    // Saved before the change so RestorePaper can put it back; m_paperChanged is set only once the
    // new layout is accepted.
    m_savedLayout = printer.pageLayout();
    m_savedFullPage = printer.fullPage();
    const QPageLayout layout(pageSize, QPageLayout::Portrait, unprintable, QPageLayout::Millimeter);
    if (!printer.setPageLayout(layout))
        RaiseErrorFmt(QStringLiteral("Não foi possível alterar o papel da impressora para %1 x %2 mm."), PageWidth(),
                      PageHeight());
    // Full page makes device coordinates start at the paper's corner, which the paper and
    // printable rectangles below rely on.
    printer.setFullPage(true);
    m_paperChanged = true;

    const int dpi = printer.resolution();
    // Both rectangles are in device pixels at the printer's resolution.
    m_paper = FromQRect(layout.fullRectPixels(dpi));
    m_printable = FromQRect(layout.paintRectPixels(dpi));

    Log(QString());
    Log(QStringLiteral("Alteração de Papel:"));
    LogPaper(QStringLiteral("- Papel Antigo:"), m_savedLayout.pageSize());
    Log(QString());
    LogPaper(QStringLiteral("- Papel Novo:"), pageSize);
    Log(QString());
    Log(QStringLiteral("Propriedades do papel:"));
    Log(QStringLiteral("- Physical Paper:"));
    Log(QStringLiteral("-- Width:%1").arg(m_paper.Width()));
    Log(QStringLiteral("-- Height:%1").arg(m_paper.Height()));
    Log(QString());
    Log(QStringLiteral("- Work Paper System:"));
    Log(QStringLiteral("-- Width:%1").arg(m_printable.Width()));
    Log(QStringLiteral("-- Height:%1").arg(m_printable.Height()));
    Log(QStringLiteral("-- Left:%1").arg(m_printable.Left));
    Log(QStringLiteral("-- Top:%1").arg(m_printable.Top));
}

// Runs from Discard and the destructor as well; the flag keeps a second call from reapplying the
// saved layout.
void TExPainterCanvasPrinter::RestorePaper() noexcept
{
    if (!m_paperChanged)
        return;
    QPrinter &printer = ExPrinter().Device();
    printer.setPageLayout(m_savedLayout);
    printer.setFullPage(m_savedFullPage);
    m_paperChanged = false;
}

void TExPainterCanvasPrinter::BeginDoc()
{
    Log(QStringLiteral("TExPainterCanvasPrinter"));
    TExPrinter &state = ExPrinter();
    // The shared printer selection changes only when it differs from this painter's index.
    if (m_printerIndex != state.PrinterIndex())
        state.SetPrinterIndex(m_printerIndex);
    m_printerName = state.PrinterName();
    if (m_printerName.isEmpty())
        RaiseError(QStringLiteral("Nenhuma impressora disponível para a impressão."));

    // Any failure from the paper change on is undone through Discard before the exception is
    // rethrown.
    try {
        SetPrinterPaper();
        QPrinter &printer = ExPrinter().Device();
        printer.setCopyCount(1);  // the print service makes the copies
        Log(QStringLiteral("BeginDoc"));
        printer.setDocName(Title());
        // Each document gets its own PDF path, so the file can be deleted after sending.
        m_outputFile = UniqueTempFileName(QStringLiteral("pdf"));
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(m_outputFile);
        if (!m_painter.begin(&printer))
            RaiseError(QStringLiteral("Não foi possível iniciar a impressão."));

        // Needs the painter already open: it works out the DPI and work area from the printer
        // device and clears the page.
        TExPainterCanvasCustom::BeginDoc();
        const TExRect &area = WorkArea();
        // The cell size splits the work area evenly: 2300 px over 80 columns is 28.75 px.
        SetColWidthDefault(double(area.Width()) / Columns());
        SetRowHeightDefault(double(area.Height()) / Rows());
    } catch (...) {
        Discard();
        throw;
    }

    Log(QString());
    Log(QStringLiteral("Calcula ColWidthDefault: WorkWidth / Columns"));
    Log(QStringLiteral("- WorkWidth :%1").arg(WorkArea().Width()));
    Log(QStringLiteral("- Columns :%1").arg(Columns()));
    Log(QStringLiteral("-- ColWidthDefault: %1").arg(ColWidthDefault()));
    Log(QString());
    Log(QStringLiteral("Calcula RowHeightDefault: WorkHeight / Rows"));
    Log(QStringLiteral("- WorkHeight :%1").arg(WorkArea().Height()));
    Log(QStringLiteral("- Rows :%1").arg(Rows()));
    Log(QStringLiteral("-- RowHeightDefault: %1").arg(RowHeightDefault()));
}

void TExPainterCanvasPrinter::NewPage()
{
    CheckStarted();
    // The printer's page is advanced before the base class clears the new page.
    if (!ExPrinter().Device().newPage())
        RaiseError(QStringLiteral("Não foi possível iniciar uma nova página na impressora."));
    TExPainterCanvasCustom::NewPage();
}

void TExPainterCanvasPrinter::EndDoc()
{
    CheckStarted();
    Log(QStringLiteral("Finaliza Impressão"));
    // Ending the painter writes the PDF. Its result is checked only after the paper is restored
    // and the document stopped, so those happen even if writing failed.
    const bool written = m_painter.end();
    RestorePaper();
    SetStarted(false);
    try {
        if (!written)
            RaiseError(QStringLiteral("Não foi possível gerar o documento de impressão."));
        SendToPrinter();
    } catch (...) {
        Discard();
        throw;
    }
    // Discard runs after a successful send as well, deleting the sent file.
    Discard();
}

void TExPainterCanvasPrinter::Abort()
{
    // An abort sends nothing: the PDF is deleted unsent.
    Discard();
}

void TExPainterCanvasPrinter::Discard() noexcept
{
    if (m_painter.isActive())
        m_painter.end();
    RestorePaper();
    if (!m_outputFile.isEmpty()) {
        QFile::remove(m_outputFile);
        m_outputFile.clear();
    }
    SetStarted(false);
}

void TExPainterCanvasPrinter::SendToPrinter()
{
    QFile file(m_outputFile);
    if (!file.open(QIODevice::ReadOnly))
        RaiseErrorFmt(QStringLiteral("Não foi possível ler o documento de impressão:\r%1"), file.errorString());

    // The media option names the report's size in millimetres, for example Custom.210x297mm.
    const QByteArray media = QStringLiteral("Custom.%1x%2mm").arg(PageWidth()).arg(PageHeight()).toLatin1();
    TExCupsJob job;
    job.Start(m_printerName, Title(), CUPS_FORMAT_PDF,
              {{QByteArrayLiteral("copies"), QByteArray::number(std::max<int>(m_copies, 1))},
               {QByteArrayLiteral("media"), media}});
    while (!file.atEnd()) {
        const QByteArray block = file.read(kPdfBlockSize);
        // A read that returns nothing counts as a failure only when the file reports an error.
        if (block.isEmpty() && file.error() != QFileDevice::NoError)
            RaiseErrorFmt(QStringLiteral("Não foi possível ler o documento de impressão:\r%1"), file.errorString());
        job.Write(block);
    }
    job.Finish();
}
