/*
 * Connects the toolbar button's clicked signal to OnClick and then to the virtual Clicked, running
 * both inside ExGuard; Showing also requires a visible parent.
 */
#include "ExButtons.h"

#include "ExGuard.h"

TExSpeedButton::TExSpeedButton(QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setFocusPolicy(Qt::NoFocus);
    connect(this, &QToolButton::clicked, this, [this] {
        ExGuard(this, [this] {
            if (OnClick)
                OnClick(this);
            Clicked();
        });
    });
}

bool TExSpeedButton::Showing() const
{
    return !isHidden() && parentWidget() && parentWidget()->isVisible();
}
