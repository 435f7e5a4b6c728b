#pragma once

#include "ExPainterCanvasCustom.h"

#include <QPageLayout>
#include <QPainter>

// The graphic printer: pages are drawn with QPrinter on a sheet of the page's own
// size (full page: device coordinates start at the paper's corner) into a private
// PDF file, which goes to the selected printer as one job when the document ends.
// An aborted document sends nothing. The printer's paper is changed for the job
// and restored at EndDoc and Abort.
class TExPainterCanvasPrinter : public TExPainterCanvasCustom
{
public:
    TExPainterCanvasPrinter();
    ~TExPainterCanvasPrinter() override;

    // Made by the print service; 0 or less makes one.
    int Copies() const { return m_copies; }
    void SetCopies(int value) { m_copies = value; }
    // Index in the printer list of ExPrinter().
    int PrinterIndex() const { return m_printerIndex; }
    void SetPrinterIndex(int value) { m_printerIndex = value; }

    void BeginDoc() override;
    void EndDoc() override;
    void Abort() override;
    void NewPage() override;

    // The work area in paper coordinates: the margins, or the unprintable border of
    // the paper where that is larger. Paper and Printable are device pixels.
    static TExRect PrinterWorkArea(const TExRect &paper, const TExRect &printable, const TExPainterMargins &margins,
                                   int pageWidthPixels, int pageHeightPixels);

protected:
    void CalcWorkArea() override;

private:
    void SetPrinterPaper();
    void RestorePaper() noexcept;
    void LogPaper(const QString &title, const QPageSize &size);
    void SendToPrinter();
    void Discard() noexcept;

    int m_copies = 1;
    int m_printerIndex = 0;
    QPainter m_painter;
    QString m_printerName;
    QString m_outputFile;
    QPageLayout m_savedLayout;
    bool m_savedFullPage = false;
    bool m_paperChanged = false;
    TExRect m_paper;
    TExRect m_printable;
};
