/*
 * Converts stored 0x00BBGGRR colours to QColor and picks default colours by the primary screen's
 * depth. It also provides small rectangle helpers and text drawing that can measure instead of
 * draw. Without a primary screen the depth is 0, which selects the shallow-screen defaults.
 */
#include "ExGraphUtil.h"

#include <QGuiApplication>
#include <QPainter>
#include <QScreen>

int ScreenColorDepth()
{
    const QScreen *screen = QGuiApplication::primaryScreen();
    return screen ? screen->depth() : 0;
}

namespace {

bool DeepColor()
{
    return ScreenColorDepth() > 8;
}

TColor DefaultShade()
{
    return DeepColor() ? 0xE6E6E6 : 0xC0C0C0;
}

} // namespace

QColor ColorToQColor(TColor color)
{
    // Example: 0x0000FF has its low byte in red, giving QColor(255, 0, 0).
    return QColor(color & 0xFF, (color >> 8) & 0xFF, (color >> 16) & 0xFF);
}

TColor DefaultHighlightColor()
{
    return DeepColor() ? 0xC8FFFF : 0x00FFFF;
}

TColor DefaultShadeColor() { return DefaultShade(); }
TColor DefaultCurrentRowColor() { return DefaultHighlightColor(); }
TColor DefaultCalculatedColor() { return DefaultShade(); }
TColor DefaultReadOnlyColor() { return DefaultShade(); }
TColor DefaultZebraColor() { return DefaultShade(); }

int DrawTextUTF8(QPainter &painter, const QString &text, QRect &rect, int flags, bool calcOnly)
{
    // The text is measured even when it is drawn, so both paths return the same height.
    const QRect measured = painter.fontMetrics().boundingRect(rect, flags, text);
    if (calcOnly) {
        rect.setSize(measured.size());
        return measured.height();
    }
    painter.drawText(rect, flags, text);
    return measured.height();
}

int RectWidth(const QRect &r)
{
    return r.width();
}

int RectHeight(const QRect &r)
{
    return r.height();
}

QRect RectIntersection(const QRect &a, const QRect &b)
{
    const int left = std::max(a.left(), b.left());
    const int top = std::max(a.top(), b.top());
    // Right and bottom are exclusive edges (left + width). Example: (0,0,10,10) and (5,5,10,10)
    // give (5,5,5,5); rectangles that do not overlap give a negative width or height.
    const int right = std::min(a.left() + a.width(), b.left() + b.width());
    const int bottom = std::min(a.top() + a.height(), b.top() + b.height());
    return QRect(left, top, right - left, bottom - top);
}

QRect CenterRect(const QRect &bounds, const QRect &r)
{
    const int w = r.width();
    const int h = r.height();
    // Example: bounds (0,0,100,50) and a 30x20 rectangle give left (0+0+100-30)/2 = 35 and top
    // (0+0+50-20)/2 = 15.
    const int left = (bounds.left() + bounds.left() + bounds.width() - w) / 2;
    const int top = (bounds.top() + bounds.top() + bounds.height() - h) / 2;
    return QRect(left, top, w, h);
}

QRect CenterRectInside(const QRect &bounds, const QRect &r)
{
    // A rectangle larger than bounds is centred and then trimmed to bounds.
    return RectIntersection(bounds, CenterRect(bounds, r));
}
