#pragma once

#include "DotPrintFastDevice.h"

#include <QByteArray>
#include <QStringList>

// A raw device that keeps in memory what a printer queue would receive: every
// command and text byte in order, line ends as LF. It also counts the documents.
class MemoryFastDevice : public IFastDevice
{
public:
    void StartDoc() override { ++Started; }
    void StartPage() override { ++Pages; }
    int GetPrinterIndex() const override { return PrinterIndex; }
    QString GetTitle() const override { return Title; }
    void SendCommand(const QByteArray &bytes) override { Bytes += bytes; }
    void SetPrinterIndex(int index) override { PrinterIndex = index; }
    void SetTitle(const QString &text) override { Title = text; }
    void Write(const QByteArray &text) override { Bytes += text; }
    void WriteLn(const QByteArray &text) override
    {
        Bytes += text;
        Bytes += '\n';
    }
    void EndPage() override {}
    void EndDoc() override { ++Ended; }
    void AbortDoc() override { ++Aborted; }

    QByteArray Bytes;
    QString Title;
    int PrinterIndex = -1;
    int Started = 0;
    int Pages = 0;
    int Ended = 0;
    int Aborted = 0;
};
