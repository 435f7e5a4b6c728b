/*
 * Draws the three-dot glyph for combo edit buttons and sets up a button that never takes the focus
 * and shows a pointing cursor.
 */
#include "ExComboButton.h"

#include <QPainter>

QPixmap ExEllipsisGlyph()
{
    QPixmap glyph(12, 2);
    glyph.fill(Qt::transparent);
    QPainter painter(&glyph);
    for (const int x : {1, 5, 9})
        painter.fillRect(x, 0, 2, 2, Qt::black);
    return glyph;
}

TExComboButton::TExComboButton(QWidget *parent) : QToolButton(parent)
{
    setFocusPolicy(Qt::NoFocus);
    setCursor(Qt::PointingHandCursor);
    setToolButtonStyle(Qt::ToolButtonIconOnly);
}
