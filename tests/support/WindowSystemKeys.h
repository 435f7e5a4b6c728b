#pragma once

#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// A key pressed and released on the window as the window system reports it: queued for
// the GUI thread's event loop, and from any thread (a user's key arrives at any moment),
// where QTest's keys are sent to the widget at once.
inline void PressKeyFromWindowSystem(QWindow *window, Qt::Key key)
{
    using Interface = QWindowSystemInterface;
    Interface::handleKeyEvent<Interface::AsynchronousDelivery>(window, QEvent::KeyPress, key, Qt::NoModifier);
    Interface::handleKeyEvent<Interface::AsynchronousDelivery>(window, QEvent::KeyRelease, key, Qt::NoModifier);
}
