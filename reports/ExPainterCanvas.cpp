/*
 * Sets up the canvas for the on-screen preview. The resolution is the device's logical DPI scaled
 * by the zoom, and the work area is the page less the margins. Each new document or page is
 * cleared and, when stripes are on, banded by character row. BeginDoc sizes the character cell
 * from the work area before painting stripes, because the bands use the row height.
 */
#include "ExPainterCanvas.h"

#include <QPainter>

void TExPainterCanvas::CalcDPI()
{
    CheckStarted();
    const QPaintDevice *device = Canvas()->device();
    // Zoom 2 on a 96 dpi device gives 192 dpi, so every pixel size derived from the DPI doubles.
    SetDPI(RoundHalfEven(device->logicalDpiX() * m_zoom), RoundHalfEven(device->logicalDpiY() * m_zoom));
    CalcWorkArea();
}

void TExPainterCanvas::CalcWorkArea()
{
    SetWorkArea(MarginWorkArea());
}

void TExPainterCanvas::BeginDoc()
{
    TExPainterCanvasCustom::BeginDoc();
    SetColWidthDefault(double(WorkArea().Width()) / Columns());
    SetRowHeightDefault(double(WorkArea().Height()) / Rows());
    if (m_previewStripes)
        PaintStripes();
}

void TExPainterCanvas::NewPage()
{
    TExPainterCanvasCustom::NewPage();
    ClearPage();
    if (m_previewStripes)
        PaintStripes();
}

void TExPainterCanvas::Abort()
{
    TExPainterCanvasCustom::Abort();
    ClearPage();
}

void TExPainterCanvas::ApplyFont()
{
    // Point sizes follow the zoom: the font's inch is the painter's, not the bitmap's.
    const int deviceDpi = Canvas()->device()->logicalDpiY();
    // With zoom 2 (DPIY 192 on a 96 dpi device), a 10 point font is set at 20 points; a device
    // reporting 0 dpi keeps the size as it is.
    ApplyFontAt(deviceDpi > 0 ? FontSize() * double(DPIY()) / deviceDpi : FontSize());
}

void TExPainterCanvas::PaintStripes()
{
    const double height = RowHeightDefault();
    // A zero row height would leave every band top at 0 and the loop would never end, so nothing
    // is painted then.
    if (!(height > 0))
        return;
    const QColor stripe = ColorToQColor(PreviewStripeColor);
    for (int i = 0;; ++i) {
        // Tops are rounded from the exact multiple so errors don't build up: height 12.5 gives
        // tops 0, 12, 25, 38.
        const int top = RoundHalfEven(i * height);
        if (top >= PageHeightPixels())
            break;
        Canvas()->fillRect(0, top, PageWidthPixels(), RoundHalfEven(height), i % 2 == 0 ? stripe : QColor(Qt::white));
    }
}
