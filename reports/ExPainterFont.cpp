/*
 * Builds the QFonts used by the graphic painters. Named fonts are set at a point size, with some
 * family names swapped for metric-compatible faces. The character-cell font is a monospace face
 * sized in pixels so one line fills a row, and stretched so one character fills a column. Its
 * ratios are measured once and reused.
 */
#include "ExPainterFont.h"

#include <QFontMetricsF>
#include <algorithm>

namespace {

const QString kMono = QStringLiteral("Liberation Mono");

void ApplyStyle(QFont &font, TFontStyles style)
{
    font.setBold(style & fsBold);
    font.setItalic(style & fsItalic);
    font.setUnderline(style & fsUnderline);
    font.setStrikeOut(style & fsStrikeOut);
}

// Line height and character width of the cell font per pixel of its size.
struct TCellRatios
{
    double Height;
    double Width;
};

const TCellRatios &CellRatios()
{
    // Measured once at 1000 pixels, so rounding in the metrics has little effect on the ratios.
    static const TCellRatios ratios = [] {
        QFont font(kMono);
        font.setPixelSize(1000);
        const QFontMetricsF metrics(font);
        return TCellRatios{metrics.height() / 1000.0, metrics.horizontalAdvance(QLatin1Char('0')) / 1000.0};
    }();
    return ratios;
}

} // namespace

QString PainterFontFamily(const QString &name)
{
    if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return kMono;
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    // An empty or default name falls back to the platform's default family.
    if (name.isEmpty() || name.compare(QLatin1String("Default"), Qt::CaseInsensitive) == 0)
        return QFont().family();
    return name;
}

QFont PainterNamedFont(const QString &name, double pointSize, TFontStyles style)
{
    QFont font(PainterFontFamily(name));
    // A size of zero or less becomes 12 points.
    font.setPointSizeF(pointSize > 0 ? pointSize : 12);
    ApplyStyle(font, style);
    return font;
}

QFont MeasuringFont(quint8 fontKind, const QString &name, int fontSize, TFontStyles style)
{
    if (fontKind == 1)
        return PainterNamedFont(name, fontSize, style);
    // Every other kind is measured in the monospace font at 12 points, whatever the name and size.
    return PainterNamedFont(QStringLiteral("Courier New"), 12, style);
}

QFont CellFont(int cellHeight, int charWidth, TFontStyles style)
{
    const TCellRatios &ratios = CellRatios();
    QFont font(kMono);
    // A 24-pixel row with a height ratio of 1.2 gives 20 pixels; the size is never below 1.
    const int pixelSize = std::max(1, RoundHalfEven(cellHeight / ratios.Height));
    font.setPixelSize(pixelSize);
    const double natural = pixelSize * ratios.Width;
    if (natural > 0 && charWidth > 0)
        font.setStretch(std::clamp(RoundHalfEven(100 * charWidth / natural), 1, 4000));
    font.setStyleStrategy(QFont::PreferAntialias);
    ApplyStyle(font, style);
    return font;
}
