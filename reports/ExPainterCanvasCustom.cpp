/*
 * Draws report items on a borrowed QPainter. Each call first runs the base class's start check,
 * which also applies the font for text. It then turns report units into device pixels and draws.
 * Pen and brush are rebuilt from the current settings before shapes, text and images. The text
 * colour is captured when the font is applied and set as the pen by the text calls. A null painter
 * makes CheckStarted clear the started flag and raise.
 */
#include "ExPainterCanvasCustom.h"

#include "ExDialogs.h"
#include "ExPainterFont.h"
#include "ExString.h"

#include <QFontMetricsF>
#include <QImage>
#include <QPainter>

namespace {

// Any pen style not listed here draws a solid line.
Qt::PenStyle QtPenStyle(TPenStyle style)
{
    switch (style) {
    case psDash: return Qt::DashLine;
    case psDot: return Qt::DotLine;
    case psDashDot: return Qt::DashDotLine;
    case psDashDotDot: return Qt::DashDotDotLine;
    case psClear: return Qt::NoPen;
    default: return Qt::SolidLine;
    }
}

// Brush styles not listed here fill nothing.
Qt::BrushStyle QtBrushStyle(TBrushStyle style)
{
    switch (style) {
    case bsSolid: return Qt::SolidPattern;
    case bsHorizontal: return Qt::HorPattern;
    case bsVertical: return Qt::VerPattern;
    case bsFDiagonal: return Qt::FDiagPattern;
    case bsBDiagonal: return Qt::BDiagPattern;
    case bsCross: return Qt::CrossPattern;
    case bsDiagCross: return Qt::DiagCrossPattern;
    default: return Qt::NoBrush;
    }
}

// Only the horizontal flag is chosen here; TextRect adds the vertical and wrapping flags.
int AlignmentFlags(TAlignment alignment)
{
    switch (alignment) {
    case taRightJustify: return Qt::AlignRight;
    case taCenter: return Qt::AlignHCenter;
    default: return Qt::AlignLeft;
    }
}

} // namespace

void TExPainterCanvasCustom::BeginDoc()
{
    TExPainterGraphic::BeginDoc();
    ClearPage();
}

void TExPainterCanvasCustom::NewPage()
{
    TExPainterGraphic::NewPage();
    ClearPage();
}

void TExPainterCanvasCustom::ClearPage()
{
    // Without a canvas there is nothing to clear, so this returns quietly instead of raising as
    // CheckStarted would.
    if (m_canvas)
        m_canvas->fillRect(0, 0, PageWidthPixels(), PageHeightPixels(), Qt::white);
}

void TExPainterCanvasCustom::ApplyPenAndBrush()
{
    QPen pen(ColorToQColor(PenColor()));
    pen.setWidth(PenWidth());
    pen.setStyle(QtPenStyle(PenStyle()));
    m_canvas->setPen(pen);
    m_canvas->setBrush(QBrush(ColorToQColor(BrushColor()), QtBrushStyle(BrushStyle())));
}

void TExPainterCanvasCustom::CheckStarted()
{
    // A missing canvas clears the started flag before raising, so the document is not left marked
    // as running.
    if (!m_canvas) {
        SetStarted(false);
        RaiseError(QStringLiteral("Objeto canvas não está atribuído."));
    }
    if (!Started())
        RaiseError(QStringLiteral("Documento não foi iniciado."));
}

void TExPainterCanvasCustom::CalcDPI()
{
    CheckStarted();
    // Uses the painter's device logical DPI; the base CalcDPI then copies it into the margins and
    // recomputes the work area.
    SetDPI(m_canvas->device()->logicalDpiX(), m_canvas->device()->logicalDpiY());
    Log(QStringLiteral("Calcula DPI:"));
    Log(QStringLiteral("- DPIX: %1").arg(DPIX()));
    Log(QStringLiteral("- DPIY: %1").arg(DPIY()));
    TExPainterGraphic::CalcDPI();
}

void TExPainterCanvasCustom::ApplyFont()
{
    ApplyFontAt(FontSize());
}

void TExPainterCanvasCustom::ApplyFontAt(double pointSize)
{
    // Font kind 1 uses the named font at the point size. Any other kind gets a cell font one row
    // high and one column wide at the current pitch, so pointSize is ignored there. Zero cell
    // sizes give a 1-pixel unstretched font.
    if (FontKind() == 1) {
        m_canvas->setFont(PainterNamedFont(FontName(), pointSize, FontStyle()));
    } else {
        const int height = RoundHalfEven(RowHeightDefault());
        const int width = RoundHalfEven(ColWidthDefault() * PitchFactor(FontSize()));
        m_canvas->setFont(CellFont(height, width, FontStyle()));
    }
    // Kept for TextOut and TextRect, which set it as the pen after ApplyPenAndBrush has set the
    // shape pen.
    m_textColor = ColorToQColor(FontColor());
}

void TExPainterCanvasCustom::TextOut(double x, double y, const QString &text)
{
    TExPainterGraphic::TextOut(x, y, text);
    ApplyPenAndBrush();

    // In cell mode the width is a character count, which AlignX turns into columns; otherwise it
    // is the measured width in report units.
    const bool cells = FontKind() == 0;
    const double width = cells ? double(StrLengthUTF8(text)) : TextWidth(text);
    const int px = XToDevice(AlignX(x, width, cells));
    const int py = YToDevice(y);

    // save and restore undo the translation, rotation and pen change, so later calls start from
    // the painter's earlier state.
    m_canvas->save();
    m_canvas->setPen(m_textColor);
    const QFontMetricsF metrics(m_canvas->font(), m_canvas->device());
    if (!cells) {
        m_canvas->translate(px, py);
        // Rotating by -90 degrees about the anchor runs the text upward from it.
        if (Vertical())
            m_canvas->rotate(-90);
        // The anchor is the top of the text, so the baseline is moved down by the ascent.
        m_canvas->drawText(QPointF(0, metrics.ascent()), text);
    } else {
        // Each character advances one column at the current pitch, truncated to a pixel: a
        // 20.4-pixel column at factor 1 puts characters at px, px+20, px+40, px+61.
        const double step = ColWidthDefault() * PitchFactor(FontSize());
        // Split into code points, so a character outside the basic plane takes one cell, not two.
        const QList<uint> chars = PrepareText(text, RemoveAccents()).toUcs4();
        for (qsizetype k = 0; k < chars.size(); ++k) {
            const char32_t c = chars[k];
            m_canvas->drawText(QPointF(TruncInt(px + k * step), py + metrics.ascent()), QString::fromUcs4(&c, 1));
        }
    }
    m_canvas->restore();
}

void TExPainterCanvasCustom::TextRect(const TExRect &rect, const QString &text, double x, double y,
                                      TAlignment alignment, bool singleLine)
{
    TExPainterGraphic::TextRect(rect, text, x, y, alignment, singleLine);
    const TExRect area = RectToDevice(rect);
    const int px = XToDevice(rect.Left + x);
    const int py = YToDevice(rect.Top + y);

    m_canvas->save();
    // Text is clipped to the device rectangle, and the opaque background fills behind the glyphs
    // with the brush colour.
    m_canvas->setClipRect(QRect(area.Left, area.Top, area.Width(), area.Height()));
    m_canvas->setBackgroundMode(Qt::OpaqueMode);
    m_canvas->setBackground(ColorToQColor(BrushColor()));
    m_canvas->setPen(m_textColor);
    const int flags = AlignmentFlags(alignment) | Qt::AlignTop | (singleLine ? Qt::TextSingleLine : Qt::TextWordWrap);
    // The text box starts at the offset point inside the rectangle and runs to the rectangle's
    // right and bottom edges.
    m_canvas->drawText(QRect(px, py, area.Right - px, area.Bottom - py), flags, text);
    m_canvas->restore();
}

void TExPainterCanvasCustom::Line(double x1, double y1, double x2, double y2)
{
    TExPainterGraphic::Line(x1, y1, x2, y2);
    m_canvas->drawLine(XToDevice(x1), YToDevice(y1), XToDevice(x2), YToDevice(y2));
}

void TExPainterCanvasCustom::Rectangle(const TExRect &rect)
{
    TExPainterGraphic::Rectangle(rect);
    ApplyPenAndBrush();
    const TExRect r = RectToDevice(rect);
    // The canvas draws the outline on the edges; the right and bottom ones lie
    // outside the rectangle.
    m_canvas->drawRect(QRect(r.Left, r.Top, std::max(0, r.Width() - 1), std::max(0, r.Height() - 1)));
}

void TExPainterCanvasCustom::StretchDraw(const TExRect &rect, const QImage &graphic)
{
    TExPainterGraphic::StretchDraw(rect, graphic);
    const TExRect r = RectToDevice(rect);
    // The image is scaled to fill the whole device rectangle.
    m_canvas->drawImage(QRect(r.Left, r.Top, r.Width(), r.Height()), graphic);
}

void TExPainterCanvasCustom::Draw(double x, double y, const QImage &graphic)
{
    TExPainterGraphic::Draw(x, y, graphic);
    ApplyPenAndBrush();
    // ImageLeft shifts the picture left by its pixel width, or half of it, for alignment; the
    // vertical position is not aligned.
    m_canvas->drawImage(QPoint(ImageLeft(x, graphic.width()), YToDevice(y)), graphic);
}
