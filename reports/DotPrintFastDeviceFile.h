#pragma once

#include "DotPrintFastDevice.h"

#include <QSaveFile>
#include <memory>

// Writes a raw document as a plain text file with LF line ends, dropping every
// printer command. The file is replaced only when the document ends: an aborted
// one leaves no partial file.
class TFastDeviceFile : public IFastDevice
{
public:
    void StartDoc() override;
    void StartPage() override {}
    int GetPrinterIndex() const override { return 0; }
    QString GetTitle() const override { return m_fileName; }
    void SendCommand(const QByteArray &) override {}
    void SetPrinterIndex(int) override {}
    void SetTitle(const QString &text) override { m_fileName = text; }
    void Write(const QByteArray &text) override;
    void WriteLn(const QByteArray &text) override;
    void EndPage() override {}
    void EndDoc() override;
    void AbortDoc() override;

private:
    [[noreturn]] void Fail();

    QString m_fileName;
    std::unique_ptr<QSaveFile> m_file;
};
