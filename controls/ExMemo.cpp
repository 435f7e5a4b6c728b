#include "ExMemo.h"

#include <QEvent>

TExMemo::TExMemo(QWidget *parent) : QPlainTextEdit(parent), TExLabelled(this, poLeftTop)
{
    UpdateColor();
}

void TExMemo::SetDisabledColor(const QColor &color)
{
    m_colors.Disabled = color;
    UpdateColor();
}

void TExMemo::SetEnabledColor(const QColor &color)
{
    m_colors.Enabled = color;
    UpdateColor();
}

void TExMemo::changeEvent(QEvent *e)
{
    QPlainTextEdit::changeEvent(e);
    if (e->type() == QEvent::EnabledChange || e->type() == QEvent::ReadOnlyChange)
        UpdateColor();
}
