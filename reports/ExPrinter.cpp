/*
 * Keeps one process-wide printer state: the destination list read from CUPS, the selected and
 * default indexes, the raw-mode flag and a PDF-format QPrinter made on first use. Refresh rebuilds
 * the list and finds the selection again by name, and SetPrinterIndex checks each explicit choice
 * against the list. ExPrinter creates the instance on its first call and has ExFreePrinter run
 * when the application object goes away.
 */
#include "ExPrinter.h"

#include "ExDialogs.h"

#include <QCoreApplication>
#include <QPageLayout>
#include <QPrinter>
#include <cups/cups.h>

namespace {

std::unique_ptr<TExPrinter> &Instance()
{
    static std::unique_ptr<TExPrinter> instance;
    return instance;
}

} // namespace

TExPrinter::TExPrinter()
{
    Refresh();
}

TExPrinter::~TExPrinter() = default;

void TExPrinter::Refresh()
{
    // The selection is saved by name before the list is cleared, so a reordered list still keeps
    // the same printer.
    const QString selected = PrinterName();
    m_printers.clear();
    m_defaultIndex = -1;

    cups_dest_t *dests = nullptr;
    const int count = cupsGetDests(&dests);
    for (int i = 0; i < count; ++i) {
        QString name = QString::fromUtf8(dests[i].name);
        // CUPS instances are listed as "name/instance".
        if (dests[i].instance)
            name += QLatin1Char('/') + QString::fromUtf8(dests[i].instance);
        // Only the first destination flagged as default counts.
        if (dests[i].is_default && m_defaultIndex < 0)
            m_defaultIndex = int(m_printers.size());
        m_printers << name;
    }
    cupsFreeDests(count, dests);

    const int kept = selected.isEmpty() ? -1 : int(m_printers.indexOf(selected));
    if (kept >= 0)
        m_printerIndex = kept;
    else
        SetPrinterIndex(-1);
}

void TExPrinter::SetPrinterIndex(int index)
{
    if (index == -1) {
        // With no default this selects the first printer; with an empty list it selects -1.
        m_printerIndex = m_defaultIndex >= 0 ? m_defaultIndex : (m_printers.isEmpty() ? -1 : 0);
        return;
    }
    if (index < 0 || index >= m_printers.size())
        RaiseErrorFmt(QStringLiteral("Impressora não encontrada (índice %1)."), index);
    m_printerIndex = index;
}

QString TExPrinter::PrinterNameAt(int index) const
{
    return index >= 0 && index < m_printers.size() ? m_printers.at(index) : QString();
}

QPrinter &TExPrinter::Device()
{
    if (!m_device) {
        m_device = std::make_unique<QPrinter>(QPrinter::HighResolution);
        m_device->setOutputFormat(QPrinter::PdfFormat);
    }
    return *m_device;
}

QMarginsF TExPrinter::UnprintableMargins(const QPageSize &pageSize) const
{
    const QString name = PrinterName();
    if (name.isEmpty())
        return {};
    QPrinter printer(QPrinter::HighResolution);
    printer.setPrinterName(name);
    // A printer that Qt does not drive natively yields no margins.
    if (printer.outputFormat() != QPrinter::NativeFormat)
        return {};
    printer.setPageSize(pageSize);
    QPageLayout layout = printer.pageLayout();
    layout.setUnits(QPageLayout::Millimeter);
    return layout.minimumMargins();
}

TExPrinter &ExPrinter()
{
    if (!Instance()) {
        Instance() = std::make_unique<TExPrinter>();
        // Its QPrinter must go before the application object does.
        static const bool registered = [] {
            qAddPostRoutine(ExFreePrinter);
            return true;
        }();
        Q_UNUSED(registered);
    }
    return *Instance();
}

void ExFreePrinter()
{
    Instance().reset();
}
