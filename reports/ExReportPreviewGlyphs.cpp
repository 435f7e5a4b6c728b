/*
 * Draws the preview's button pictures in code. PreviewGlyph looks the name up in a table of
 * painting functions that is built once, and Draw runs the chosen function on a transparent
 * 32-pixel pixmap with antialiasing and wraps the result in an icon. Each painting function works
 * in the same 32 x 32 coordinates and sets its own pen and brush, so none relies on what another
 * left in the painter.
 */
#include "ExReportPreviewGlyphs.h"

#include <QHash>
#include <QPainter>
#include <QPixmap>
#include <functional>

namespace {

// The side of every glyph in pixels. All the coordinates in the painting functions assume this
// size.
constexpr int kSize = 32;
const QColor kInk(0x30, 0x30, 0x30);
const QColor kPaper(0xFF, 0xFF, 0xFF);
const QColor kBlue(0x2A, 0x5D, 0xB0);

// Round caps and joins soften line ends at this small size. The width defaults to two pixels.
QPen Pen(const QColor &color, double width = 2)
{
    return QPen(color, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

void PrintOut(QPainter &p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 3, 14, 10));                       // the sheet going in
    p.setBrush(QColor(0x9A, 0xA4, 0xB0));
    p.drawRoundedRect(QRectF(3, 12, 26, 11), 2, 2);         // the body
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 19, 14, 10));                      // the printed sheet
    p.drawLine(QPointF(12, 23), QPointF(20, 23));
    p.drawLine(QPointF(12, 26), QPointF(18, 26));
}

void Save(QPainter &p)
{
    p.setPen(Pen(kInk));
    p.setBrush(kBlue);
    p.drawPolygon(QPolygonF({QPointF(4, 4), QPointF(24, 4), QPointF(28, 8), QPointF(28, 28), QPointF(4, 28)}));
    p.setBrush(kPaper);
    p.drawRect(QRectF(9, 4, 13, 8));   // the shutter
    p.drawRect(QRectF(8, 17, 16, 11)); // the label
}

void SendMail(QPainter &p)
{
    p.setPen(Pen(kInk));
    p.setBrush(QColor(0xF4, 0xE6, 0xB8));
    p.drawRect(QRectF(3, 8, 26, 17));
    p.setBrush(Qt::NoBrush);
    p.drawPolyline(QPolygonF({QPointF(3, 8), QPointF(16, 18), QPointF(29, 8)}));
}

// A triangle pointing left or right, with a bar at its tip for the first and last page.
void Arrow(QPainter &p, bool right, bool bar)
{
    p.setPen(Pen(kBlue));
    p.setBrush(kBlue);
    // Tip and base swap with the direction: pointing right, the base is at x 10 and the tip at 22;
    // pointing left, it is the reverse.
    const double tip = right ? 22 : 10;
    const double base = right ? 10 : 22;
    p.drawPolygon(QPolygonF({QPointF(base, 7), QPointF(tip, 16), QPointF(base, 25)}));
    if (bar) {
        // The bar stands just beyond the tip, at 25 or 7, so it stays clear of the triangle's
        // point.
        const double x = right ? 25 : 7;
        p.setPen(Pen(kBlue, 3));
        p.drawLine(QPointF(x, 7), QPointF(x, 25));
    }
}

void Close(QPainter &p)
{
    p.setPen(Pen(QColor(0xB0, 0x20, 0x20), 4));
    p.drawLine(QPointF(8, 8), QPointF(24, 24));
    p.drawLine(QPointF(24, 8), QPointF(8, 24));
}

QIcon Draw(const std::function<void(QPainter &)> &draw)
{
    QPixmap pixmap(kSize, kSize);
    // The transparent fill means only the drawn shapes show on the button.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    draw(painter);
    // Painting is finished before the pixmap is handed to the icon.
    painter.end();
    return QIcon(pixmap);
}

} // namespace

QIcon PreviewGlyph(const QString &name)
{
    // Built on the first call. For the four page buttons, lambdas fix each arrow's direction and
    // whether it has a bar.
    static const QHash<QString, std::function<void(QPainter &)>> painters{
        {QStringLiteral("ExPrintOut"), PrintOut},
        {QStringLiteral("ExSave"), Save},
        {QStringLiteral("ExSendMail"), SendMail},
        {QStringLiteral("ExFirstPage"), [](QPainter &p) { Arrow(p, false, true); }},
        {QStringLiteral("ExPriorPage"), [](QPainter &p) { Arrow(p, false, false); }},
        {QStringLiteral("ExNextPage"), [](QPainter &p) { Arrow(p, true, false); }},
        {QStringLiteral("ExLastPage"), [](QPainter &p) { Arrow(p, true, true); }},
        {QStringLiteral("ExClose"), Close},
    };
    const auto painter = painters.constFind(name);
    // An unknown name returns an empty icon without painting anything.
    if (painter == painters.constEnd())
        return QIcon();
    return Draw(*painter);
}
