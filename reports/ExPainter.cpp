/*
 * Base painter with no output of its own: the drawing operations are empty, the measures return -1
 * to mean the device cannot measure, and only the started flag changes between BeginDoc and EndDoc
 * or Abort.
 */
#include "ExPainter.h"

#include "ExString.h"
#include "ExSysUtil.h"

TExPainter::TExPainter() = default;

TExPainter::~TExPainter() = default;

void TExPainter::BeginDoc()
{
    m_started = true;
}

void TExPainter::EndDoc()
{
    m_started = false;
}

void TExPainter::Abort()
{
    m_started = false;
}

void TExPainter::NewPage() {}

void TExPainter::Draw(double, double, const QImage &) {}

void TExPainter::Line(double, double, double, double) {}

void TExPainter::Rectangle(const TExRect &) {}

void TExPainter::StretchDraw(const TExRect &, const QImage &) {}

void TExPainter::TextOut(double, double, const QString &) {}

void TExPainter::TextRect(const TExRect &, const QString &, double, double, TAlignment, bool) {}

double TExPainter::TextHeight(const QString &)
{
    return -1;
}

double TExPainter::TextWidth(const QString &)
{
    return -1;
}

void TExPainter::Log(const QString &text)
{
    // Writes only when the Log switch and the device's SetKeepsLog are both on.
    if (!m_log || !m_keepsLog)
        return;
    // The name is set on each call, so every message goes to Report.log in the program folder.
    m_logFile.SetFileName(AppFile(QStringLiteral("Report.log")));
    m_logFile.WriteLogMsg(text);
}

QString TExPainter::PrepareText(const QString &text, bool removeAccents)
{
    return removeAccents ? StrRemoveAccents(text) : text;
}

double PitchFactor(int fontSize)
{
    // For example, 12 cpi gives 10 / 12, about 0.83 of a cell per character, and 5 cpi gives 2; a
    // size of zero or less gives 1 and avoids dividing by zero.
    return fontSize > 0 ? 10.0 / fontSize : 1.0;
}
