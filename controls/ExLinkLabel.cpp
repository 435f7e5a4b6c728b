/*
 * Gives a label link behavior. Entering and leaving with the mouse switch m_hot, and ApplyState
 * then sets the matching font, background and text color. Click runs OnClick and then opens the
 * URL. A left release inside the label or its Alt accelerator triggers Click, and SetCaption
 * registers that accelerator again through ExGrabMnemonic.
 */
#include "ExLinkLabel.h"

#include "ExControlColors.h"
#include "ExGuard.h"
#include "ExMnemonic.h"
#include "ExShell.h"

#include <QApplication>
#include <QEvent>
#include <QMouseEvent>

TExLinkLabel::TExLinkLabel(QWidget *parent)
    : QLabel(parent), m_normalColor(TExColored::BtnFace()), m_hotColor(m_normalColor)
{
    setCursor(Qt::PointingHandCursor);
    m_normalFont = font();
    m_hotFont = font();
    // By default the hot font differs from the normal one only by its underline.
    m_hotFont.setUnderline(true);
    ApplyState();
}

void TExLinkLabel::SetCaption(const QString &caption)
{
    setText(caption);
    // The previous accelerator is released and the new caption's one is grabbed, so only the
    // current letter responds.
    m_shortcutId = ExGrabMnemonic(this, m_shortcutId, caption);
}

void TExLinkLabel::SetNormalColor(const QColor &color)
{
    m_normalColor = color;
    ApplyState();
}

void TExLinkLabel::SetHotColor(const QColor &color)
{
    m_hotColor = color;
    ApplyState();
}

void TExLinkLabel::SetNormalFont(const QFont &font)
{
    m_normalFont = font;
    ApplyState();
}

void TExLinkLabel::SetHotFont(const QFont &font)
{
    m_hotFont = font;
    ApplyState();
}

void TExLinkLabel::ApplyState()
{
    setFont(m_hot ? m_hotFont : m_normalFont);
    QPalette pal = palette();
    // The background uses the Window role; autoFill is turned on so that the color is actually
    // painted.
    pal.setColor(QPalette::Window, m_hot ? m_hotColor : m_normalColor);
    // The link's text is blue while hot, as the hot font of the original is.
    if (m_hot)
        pal.setColor(QPalette::WindowText, Qt::blue);
    else
        pal.setColor(QPalette::WindowText, QApplication::palette(this).color(QPalette::WindowText));
    setPalette(pal);
    setAutoFillBackground(true);
}

void TExLinkLabel::Click()
{
    // OnClick runs before the URL opens, both inside ExGuard; an empty URL opens nothing.
    ExGuard(this, [this] {
        if (OnClick)
            OnClick(this);
        if (!m_url.isEmpty())
            OpenURL(m_url);
    });
}

bool TExLinkLabel::event(QEvent *e)
{
    if (e->type() == QEvent::Shortcut && isEnabled() && isVisible()) {
        Click();
        // Returning true consumes the shortcut, so QLabel's buddy handling never runs for it.
        return true;
    }
    return QLabel::event(e);
}

void TExLinkLabel::enterEvent(QEnterEvent *e)
{
    QLabel::enterEvent(e);
    m_hot = true;
    ApplyState();
}

void TExLinkLabel::leaveEvent(QEvent *e)
{
    QLabel::leaveEvent(e);
    m_hot = false;
    ApplyState();
}

void TExLinkLabel::mouseReleaseEvent(QMouseEvent *e)
{
    QLabel::mouseReleaseEvent(e);
    if (e->button() == Qt::LeftButton && rect().contains(e->position().toPoint()))
        Click();
}
