/*
 * Holds the unit conversions and start checks shared by the graphic painters. Each drawing entry
 * point here only checks that the document is started, and applies the font for text; subclasses
 * do the drawing. Positions pass through unit-to-pixel conversion, the work-area offset and
 * alignment. SetDPI stores the resolution and sizes the page; CalcDPI then feeds the margins and
 * asks the subclass for the work area. The DPI must be set before conversions give real pixels.
 */
#include "ExPainterGraphic.h"

#include "ExDialogs.h"
#include "ExPainterFont.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

void TExPainterGraphic::BeginDoc()
{
    TExPainter::BeginDoc();
    CheckStarted();
    // The DPI and work area are worked out only after the start check passes.
    CalcDPI();
}

void TExPainterGraphic::NewPage()
{
    CheckStarted();
    TExPainter::NewPage();
}

void TExPainterGraphic::Draw(double, double, const QImage &)
{
    CheckStarted();
}

void TExPainterGraphic::Line(double, double, double, double)
{
    CheckStarted();
}

void TExPainterGraphic::Rectangle(const TExRect &)
{
    CheckStarted();
}

void TExPainterGraphic::StretchDraw(const TExRect &, const QImage &)
{
    CheckStarted();
}

void TExPainterGraphic::TextOut(double, double, const QString &)
{
    CheckStarted();
    ApplyFont();
}

void TExPainterGraphic::TextRect(const TExRect &, const QString &, double, double, TAlignment, bool)
{
    CheckStarted();
    ApplyFont();
}

double TExPainterGraphic::TextHeight(const QString &text)
{
    CheckStarted();
    QPainter *canvas = GetCanvas();
    const QFont font = MeasuringFont(FontKind(), FontName(), FontSize(), FontStyle());
    const QFontMetricsF metrics(font, canvas->device());
    Q_UNUSED(text);
    // The result depends only on the font, not the text: 19 px at 96 dpi is about 5.03 mm.
    return metrics.height() / canvas->device()->logicalDpiY() * 25.4;
}

double TExPainterGraphic::TextWidth(const QString &text)
{
    CheckStarted();
    QPainter *canvas = GetCanvas();
    const QFont font = MeasuringFont(FontKind(), FontName(), FontSize(), FontStyle());
    const QFontMetricsF metrics(font, canvas->device());
    return metrics.horizontalAdvance(text) / canvas->device()->logicalDpiX() * 25.4;
}

void TExPainterGraphic::SetDPI(int dpiX, int dpiY)
{
    m_dpiX = dpiX;
    m_dpiY = dpiY;
    m_margins.SetDPIX(dpiX);
    m_margins.SetDPIY(dpiY);
    // A 210 mm page at 96 dpi is 794 pixels (793.7 rounded).
    m_pageWidthPixels = RoundHalfEven(PageWidth() / 25.4 * dpiX);
    m_pageHeightPixels = RoundHalfEven(PageHeight() / 25.4 * dpiY);
}

void TExPainterGraphic::CalcDPI()
{
    m_margins.SetDPIX(m_dpiX);
    m_margins.SetDPIY(m_dpiY);
    CalcWorkArea();
}

double TExPainterGraphic::UnitToPixelsX(double x) const
{
    switch (UnitOfMeasure()) {
    case umMillimeters: return RoundHalfEven(x * m_dpiX / 25.4);
    case umCentimeters: return RoundHalfEven(x * m_dpiX / 2.54);
    case umInches: return RoundHalfEven(x * m_dpiX);
    // Characters count columns of the default width, truncated: 2.5 columns of 28.75 px is 71.
    case umCharacters: return TruncInt(x * m_colWidthDefault);
    default: RaiseError(QStringLiteral("Unidade de medida inválida"));
    }
}

double TExPainterGraphic::UnitToPixelsY(double y) const
{
    // In cell mode an inch is six rows of the cell height instead of the device DPI, so positions
    // follow the row grid. A character line is a sixth of that inch, or an eighth of an inch at
    // eight lines per inch.
    const double r = FontKind() == 0 ? 6 * m_rowHeightDefault : m_dpiY;
    switch (UnitOfMeasure()) {
    case umMillimeters: return RoundHalfEven(y * r / 25.4);
    case umCentimeters: return RoundHalfEven(y * r / 2.54);
    case umInches: return RoundHalfEven(y * r);
    case umCharacters:
        return EightLinesPerInch() ? RoundHalfEven(y * EightLinesRowHeight()) : RoundHalfEven(y * r / 6);
    default: RaiseError(QStringLiteral("Unidade de medida inválida"));
    }
}

int TExPainterGraphic::XToDevice(double x) const
{
    return int(UnitToPixelsX(x)) + m_workArea.Left;
}

int TExPainterGraphic::YToDevice(double y) const
{
    return int(UnitToPixelsY(y)) + m_workArea.Top;
}

int TExPainterGraphic::WidthToDevice(double width) const
{
    return int(UnitToPixelsX(width));
}

int TExPainterGraphic::HeightToDevice(double height) const
{
    return int(UnitToPixelsY(height));
}

double TExPainterGraphic::AlignX(double x, double width, bool characterMeasure) const
{
    if (characterMeasure) {
        const double factor = PitchFactor(FontSize());
        // A text wider than its anchor allows starts at column 0, as on the raw
        // device, rather than before the page's first column.
        if (Alignment() == taCenter)
            return std::max(x - factor * TruncInt(width / 2), std::min(x, 0.0));
        if (Alignment() == taRightJustify)
            return std::max(x - factor * (width - 1), std::min(x, 0.0));
        return x;
    }
    if (Alignment() == taCenter)
        return x - TruncInt(width / 2);
    if (Alignment() == taRightJustify)
        return x - width;
    return x;
}

int TExPainterGraphic::ImageLeft(double x, int width) const
{
    const int left = XToDevice(x);
    if (Alignment() == taRightJustify)
        return left - width;
    if (Alignment() == taCenter)
        return left - width / 2;
    return left;
}

TExRect TExPainterGraphic::MarginWorkArea() const
{
    return {m_margins.LeftPixels(), m_margins.TopPixels(), m_pageWidthPixels - m_margins.RightPixels(),
            m_pageHeightPixels - m_margins.BottomPixels()};
}

TExRect TExPainterGraphic::RectToDevice(const TExRect &rect) const
{
    TExRect out;
    // Only the left edge is aligned; the width stays in the unit of measure.
    out.Left = XToDevice(AlignX(rect.Left, rect.Width(), false));
    out.Top = YToDevice(rect.Top);
    // Right and bottom add the converted lengths to the converted origin, so the size does not
    // depend on where the rectangle starts.
    out.Right = out.Left + WidthToDevice(rect.Width());
    out.Bottom = out.Top + HeightToDevice(rect.Height());
    return out;
}
