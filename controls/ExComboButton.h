#pragma once

#include <QPixmap>
#include <QToolButton>

// What the button of a combo edit shows: the glyph assigned, or three dots.
enum TExComboButtonKind : quint8 { cbkCustom, cbkEllipsis };

// Three black 2 x 2 dots at x = 1, 5 and 9 on a transparent 12 x 2 picture.
QPixmap ExEllipsisGlyph();

// The button at the right edge of a combo edit; it never takes the focus.
class TExComboButton : public QToolButton
{
    Q_OBJECT
public:
    explicit TExComboButton(QWidget *parent = nullptr);
};
