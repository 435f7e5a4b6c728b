/*
 * Places and drives the caption label of the kit's controls. ExLabelPlacement finds the label's
 * corner from the control's rectangle. TExLabel resizes itself to its text on caption and font
 * changes while AutoSize is on, and calls OnClick on a left click or its accelerator.
 */
#include "ExLabel.h"

#include <QEvent>
#include <QMouseEvent>

QPoint ExLabelPlacement(TExPosition pos, const QRect &control, const QSize &label, int space)
{
    const int left = control.left(), top = control.top();
    const int w = control.width(), h = control.height();
    const int lw = label.width(), lh = label.height();
    switch (pos) {
    case poLeftTop: return {left - space - lw, top};
    // Control at (100,50) sized 80x20, label 40x14, space 2: x = 100-2-40 = 58, y = 50+(20-14)/2 =
    // 53.
    case poLeftCenter: return {left - space - lw, top + (h - lh) / 2};
    case poLeftBottom: return {left - space - lw, top + h - lh};
    case poRightTop: return {left + w + space, top};
    case poRightCenter: return {left + w + space, top + (h - lh) / 2};
    case poRightBottom: return {left + w + space, top + h - lh};
    case poTopLeft: return {left, top - space - lh};
    case poTopCenter: return {left + (w - lw) / 2, top - space - lh};
    case poTopRight: return {left + w - lw, top - space - lh};
    case poBottomLeft: return {left, top + h + space};
    case poBottomCenter: return {left + (w - lw) / 2, top + h + space};
    case poBottomRight: return {left + w - lw, top + h + space};
    }
    // Reached only for a value outside the twelve named positions; the control's own corner is
    // returned.
    return {left, top};
}

TExLabel::TExLabel(QWidget *parent) : QLabel(parent)
{
    // The text is still empty here, so the label starts at the size hint of an empty label.
    FitSize();
}

void TExLabel::SetAutoSize(bool value)
{
    m_autoSize = value;
    FitSize();
}

void TExLabel::SetCaption(const QString &caption)
{
    setText(caption);
    FitSize();
}

void TExLabel::FitSize()
{
    if (m_autoSize)
        resize(sizeHint());
}

bool TExLabel::event(QEvent *e)
{
    // The accelerator clicks the label (and, through the buddy, focuses its control).
    if (e->type() == QEvent::Shortcut && isEnabled() && !isHidden() && OnClick)
        OnClick(this);
    // The shortcut still goes on to QLabel, which focuses the buddy.
    return QLabel::event(e);
}

void TExLabel::changeEvent(QEvent *e)
{
    QLabel::changeEvent(e);
    if (e->type() == QEvent::FontChange) {
        // A new font changes the text's size, so the label is fitted again before its owner is
        // told.
        FitSize();
        if (OnFontChanged)
            OnFontChanged(this);
    }
}

void TExLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    // The click counts only if the button is released inside the label, so dragging out of it
    // cancels the click.
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()) && OnClick)
        OnClick(this);
}
