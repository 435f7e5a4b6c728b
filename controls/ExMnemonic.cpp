/*
 * Swaps the widget's grabbed Alt shortcut for the caption's mnemonic; a caption without one leaves
 * none and returns 0.
 */
#include "ExMnemonic.h"

#include <QKeySequence>
#include <QWidget>

int ExGrabMnemonic(QWidget *widget, int oldId, const QString &caption)
{
    if (oldId != 0)
        widget->releaseShortcut(oldId);
    const QKeySequence key = QKeySequence::mnemonic(caption);
    return key.isEmpty() ? 0 : widget->grabShortcut(key);
}
