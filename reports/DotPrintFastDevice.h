#pragma once

#include <QByteArray>
#include <QString>
#include <functional>
#include <memory>

// Where the raw composer sends a document: a printer queue as raw data, or a
// text file that drops the printer commands.
class IFastDevice
{
public:
    virtual ~IFastDevice() = default;

    virtual void StartDoc() = 0;
    virtual void StartPage() = 0;
    virtual int GetPrinterIndex() const = 0;
    virtual QString GetTitle() const = 0;
    virtual void SendCommand(const QByteArray &bytes) = 0;
    virtual void SetPrinterIndex(int index) = 0;
    virtual void SetTitle(const QString &text) = 0;
    virtual void Write(const QByteArray &text) = 0;
    virtual void WriteLn(const QByteArray &text) = 0;
    virtual void EndPage() = 0;
    virtual void EndDoc() = 0;
    // Drops the document begun by StartDoc: nothing of it reaches the printer or
    // the file. Never throws.
    virtual void AbortDoc() = 0;
};

// Makes the device of one print: a file device when ToFile, else a spool device.
using TFastDeviceFactory = std::function<std::shared_ptr<IFastDevice>(bool toFile)>;
std::shared_ptr<IFastDevice> NewFastDevice(bool toFile);
// Installs a replacement (tests); an empty function restores the real devices.
// Returns the previous one.
TFastDeviceFactory SetFastDeviceFactory(TFastDeviceFactory factory);
