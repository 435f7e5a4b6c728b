#pragma once

#include "ExException.h"
#include "ExPainter.h"
#include "ExPainterCanvasPrinter.h"
#include "ExPainterRaw.h"

#include <QStringList>

// A device that writes down what it is asked to do instead of doing it: one line
// per call ("BeginDoc", "TextOut 3,10 17 [texto]", "NewPage", "EndDoc",
// "Abort"). A text equal to FailOn raises, as a device that fails midway.
template <typename Base> class RecordingPainter : public Base
{
public:
    explicit RecordingPainter(QStringList &log) : m_log(log) {}

    QString FailOn;

    void BeginDoc() override
    {
        m_log << QStringLiteral("BeginDoc");
        this->SetStarted(true);
    }
    void EndDoc() override
    {
        m_log << QStringLiteral("EndDoc");
        this->SetStarted(false);
    }
    void Abort() override
    {
        m_log << QStringLiteral("Abort");
        this->SetStarted(false);
    }
    void NewPage() override { m_log << QStringLiteral("NewPage"); }
    void TextOut(double x, double y, const QString &text) override
    {
        if (!FailOn.isEmpty() && text == FailOn)
            throw Exception(QStringLiteral("Falha do dispositivo"));
        m_log << QStringLiteral("TextOut %1,%2 %3 [%4]").arg(x).arg(y).arg(this->FontSize()).arg(text);
    }

private:
    QStringList &m_log;
};

using RecordingDevice = RecordingPainter<TExPainter>;
using RecordingRawPainter = RecordingPainter<TExPainterRaw>;
using RecordingPrinterPainter = RecordingPainter<TExPainterCanvasPrinter>;
