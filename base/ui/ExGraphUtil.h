#pragma once

#include <QColor>
#include <QRect>
#include <QString>

class QPainter;

// Colours stored as 0x00BBGGRR, the form the settings and grid properties keep.
using TColor = quint32;
QColor ColorToQColor(TColor color);

// Bits per pixel of the primary screen; 0 without one.
int ScreenColorDepth();

// Defaults that depend on the screen's colour depth (deep: more than 8 bits).
TColor DefaultHighlightColor();
TColor DefaultShadeColor();
TColor DefaultCurrentRowColor();
TColor DefaultCalculatedColor();
TColor DefaultReadOnlyColor();
TColor DefaultZebraColor();

// Draws Text in Rect with Qt's alignment flags, or with CalcOnly measures it and
// leaves the measured size in Rect; returns the text height.
int DrawTextUTF8(QPainter &painter, const QString &text, QRect &rect, int flags, bool calcOnly = false);

int RectWidth(const QRect &r);
int RectHeight(const QRect &r);
// Left and top the larger, right and bottom the smaller edge; not normalised
// when the rectangles do not overlap.
QRect RectIntersection(const QRect &a, const QRect &b);
// R's size centred on Bounds (integer halves truncated toward zero).
QRect CenterRect(const QRect &bounds, const QRect &r);
// CenterRect cut to Bounds.
QRect CenterRectInside(const QRect &bounds, const QRect &r);
