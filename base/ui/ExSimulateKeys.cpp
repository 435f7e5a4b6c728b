/*
 * Sends synthetic key presses and releases to the focused widget. Shift, Control and Alt are not
 * sent. They only update a static set of held modifiers that later keys carry, so a caller presses
 * the modifier down before the key and releases it after.
 */
#include "ExSimulateKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

namespace {

Qt::KeyboardModifiers &HeldModifiers()
{
    static Qt::KeyboardModifiers held;
    return held;
}

Qt::KeyboardModifier ModifierOf(int key)
{
    switch (key) {
    case Qt::Key_Shift: return Qt::ShiftModifier;
    case Qt::Key_Control: return Qt::ControlModifier;
    case Qt::Key_Alt: return Qt::AltModifier;
    default: return Qt::NoModifier;
    }
}

void SendKey(QEvent::Type type, int key)
{
    if (key == -1)
        return;
    const Qt::KeyboardModifier modifier = ModifierOf(key);
    if (modifier != Qt::NoModifier) {
        // A press sets the flag and a release clears it. Releasing a modifier never pressed just
        // leaves it clear.
        HeldModifiers().setFlag(modifier, type == QEvent::KeyPress);
        return;
    }
    QWidget *target = QApplication::focusWidget();
    // With no focused widget the key is dropped, but the held modifiers stay as they are.
    if (!target)
        return;
    Qt::KeyboardModifiers modifiers = HeldModifiers();
    // Qt spells Shift+Tab as its own key.
    if (key == Qt::Key_Tab && modifiers.testFlag(Qt::ShiftModifier))
        key = Qt::Key_Backtab;
    QKeyEvent event(type, key, modifiers);
    QApplication::sendEvent(target, &event);
}

} // namespace

void SimulateKeyDown(int key)
{
    SendKey(QEvent::KeyPress, key);
}

void SimulateKeyUp(int key)
{
    SendKey(QEvent::KeyRelease, key);
}
