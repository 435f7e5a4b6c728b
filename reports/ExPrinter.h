#pragma once

#include <QMarginsF>
#include <QPageSize>
#include <QString>
#include <QStringList>
#include <memory>

class QPrinter;

// The printers of this computer as the print dialog, the printer painter and the
// raw spool device all see them: one list by name from the print service, read
// once and again on Refresh, with one selected index, and the raw-mode flag of
// the dot-matrix print mode.
class TExPrinter
{
public:
    TExPrinter();
    ~TExPrinter();
    TExPrinter(const TExPrinter &) = delete;
    TExPrinter &operator=(const TExPrinter &) = delete;

    // Reads the list again; the selected printer stays selected while it is still
    // there, else the default printer is selected.
    void Refresh();

    const QStringList &Printers() const { return m_printers; }
    // -1 when there is no printer.
    int PrinterIndex() const { return m_printerIndex; }
    // -1 selects the default printer (the first when the service names none); an
    // index outside the list raises.
    void SetPrinterIndex(int index);
    // The selected printer's name; empty when there is none.
    QString PrinterName() const { return PrinterNameAt(m_printerIndex); }
    // Empty for an index outside the list.
    QString PrinterNameAt(int index) const;
    // The printer the service names as default; -1 when none.
    int DefaultIndex() const { return m_defaultIndex; }

    bool RawMode() const { return m_rawMode; }
    void SetRawMode(bool value) { m_rawMode = value; }

    // The graphic printer: documents are drawn on it as PDF and handed to the
    // selected printer when they end (TExPainterCanvasPrinter).
    QPrinter &Device();

    // The borders (millimetres) of a sheet of PageSize that the selected printer cannot print on.
    QMarginsF UnprintableMargins(const QPageSize &pageSize) const;

private:
    QStringList m_printers;
    int m_printerIndex = -1;
    int m_defaultIndex = -1;
    bool m_rawMode = false;
    std::unique_ptr<QPrinter> m_device;
};

// The one printer state, created on first use.
TExPrinter &ExPrinter();
// Frees it (at exit; tests start again with another print service).
void ExFreePrinter();
