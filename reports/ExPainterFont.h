#pragma once

#include "ExPainterTypes.h"

#include <QFont>
#include <QString>

// The fonts of the graphic devices. "Courier New" and "Arial" are drawn with their
// metric twins Liberation Mono and Liberation Sans.

QString PainterFontFamily(const QString &name);

// A named font at its point size.
QFont PainterNamedFont(const QString &name, double pointSize, TFontStyles style);

// The font text is measured in: the named font for font kind 1, else "Courier New"
// at 12 points.
QFont MeasuringFont(quint8 fontKind, const QString &name, int fontSize, TFontStyles style);

// The character-cell font: Liberation Mono whose line is CellHeight pixels high
// and whose characters are CharWidth pixels wide (the width set by stretching).
QFont CellFont(int cellHeight, int charWidth, TFontStyles style);
