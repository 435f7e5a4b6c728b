/*
 * Paints its caption over the raised frame and turns two inputs into OnClick: the Shortcut event
 * for the caption's accelerator, and a left-button release inside the panel. SetCaption hands
 * ExGrabMnemonic the id it returned last time and keeps the new one. Errors raised by OnClick go
 * through ExGuard.
 */
#include "ExPanel.h"

#include "ExGuard.h"
#include "ExMnemonic.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>

TExCustomPanel::TExCustomPanel(QWidget *parent) : QFrame(parent)
{
    setFrameStyle(QFrame::Panel | QFrame::Raised);
}

void TExCustomPanel::SetCaption(const QString &caption)
{
    if (caption == m_caption)
        return;
    m_caption = caption;
    m_shortcutId = ExGrabMnemonic(this, m_shortcutId, caption);
    update();
}

void TExCustomPanel::SetAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

void TExCustomPanel::Click()
{
    if (OnClick)
        ExGuard(this, [this] { OnClick(this); });
}

bool TExCustomPanel::event(QEvent *e)
{
    // A shortcut reaching a hidden or disabled panel goes on to QFrame instead of clicking.
    if (e->type() == QEvent::Shortcut && isEnabled() && isVisible()) {
        Click();
        return true;
    }
    return QFrame::event(e);
}

void TExCustomPanel::paintEvent(QPaintEvent *e)
{
    QFrame::paintEvent(e);
    if (m_caption.isEmpty())
        return;
    QPainter painter(this);
    // TextShowMnemonic draws the caption's & as the accelerator's underline, not as text.
    painter.drawText(contentsRect(), static_cast<int>(m_alignment | Qt::TextShowMnemonic), m_caption);
}

void TExCustomPanel::mouseReleaseEvent(QMouseEvent *e)
{
    QFrame::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Click();
}
