#pragma once

#include "DotPrintFastDevice.h"
#include "ExCupsJob.h"

// Sends a raw document to a printer queue of the print service, unfiltered. The
// job prints only when the document ends: an aborted one prints nothing.
class TFastDeviceSpool : public IFastDevice
{
public:
    void StartDoc() override;
    void StartPage() override {}
    int GetPrinterIndex() const override { return m_printerIndex; }
    QString GetTitle() const override { return m_title; }
    void SendCommand(const QByteArray &bytes) override { Write(bytes); }
    void SetPrinterIndex(int index) override { m_printerIndex = index; }
    void SetTitle(const QString &text) override { m_title = text; }
    void Write(const QByteArray &text) override;
    void WriteLn(const QByteArray &text) override;
    void EndPage() override {}
    void EndDoc() override;
    void AbortDoc() override;

private:
    void Flush();

    QString m_title;
    int m_printerIndex = 0;
    TExCupsJob m_job;
    QByteArray m_buffer;  // sent in large blocks, not a request per byte
};
