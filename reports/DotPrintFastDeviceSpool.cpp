/*
 * Buffers the raw bytes of a document and passes them to a print job in blocks of at least 64 KiB,
 * handing over the remainder when the document ends.
 */
#include "DotPrintFastDeviceSpool.h"

#include "ExDialogs.h"
#include "ExPrinter.h"

#include <cups/cups.h>

namespace {

constexpr qsizetype kSpoolBlockSize = 64 * 1024;

} // namespace

void TFastDeviceSpool::StartDoc()
{
    const QString printer = ExPrinter().PrinterNameAt(m_printerIndex);
    if (printer.isEmpty())
        RaiseError(QStringLiteral("Nenhuma impressora disponível para a impressão."));
    // Leftover bytes from an earlier document are dropped before the new job starts.
    m_buffer.clear();
    m_job.Start(printer, m_title, CUPS_FORMAT_RAW);
}

void TFastDeviceSpool::Write(const QByteArray &text)
{
    m_buffer.append(text);
    // The check runs after appending, so one large Write is sent whole rather than split into 64
    // KiB pieces.
    if (m_buffer.size() >= kSpoolBlockSize)
        Flush();
}

void TFastDeviceSpool::WriteLn(const QByteArray &text)
{
    Write(text);
    Write(QByteArrayLiteral("\n"));
}

void TFastDeviceSpool::EndDoc()
{
    Flush();
    m_job.Finish();
}

void TFastDeviceSpool::AbortDoc()
{
    m_buffer.clear();
    m_job.Cancel();
}

void TFastDeviceSpool::Flush()
{
    if (m_buffer.isEmpty())
        return;
    m_job.Write(m_buffer);
    m_buffer.clear();
}
