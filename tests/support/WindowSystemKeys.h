#pragma once

#include <QString>
#include <QWindow>
#include <qpa/qwindowsysteminterface.h>

// A key pressed and released on the window as the window system reports it: queued for
// the GUI thread's event loop, and from any thread (a user's key arrives at any moment),
// where QTest's keys are sent to the widget at once. A null window stands for the window
// that has the focus when the key is taken from the queue, as X11 hands keys over.
inline void PressKeyFromWindowSystem(QWindow *window, Qt::Key key, Qt::KeyboardModifiers mods = Qt::NoModifier,
                                     const QString &text = QString())
{
    using Interface = QWindowSystemInterface;
    Interface::handleKeyEvent<Interface::AsynchronousDelivery>(window, QEvent::KeyPress, key, mods, text);
    Interface::handleKeyEvent<Interface::AsynchronousDelivery>(window, QEvent::KeyRelease, key, mods, text);
}

// Keys typed on the window in one go, as a barcode scanner or a fast typist gives them,
// all queued before the program takes the first: each character with its text, '\t'
// as Tab, '\n' as Enter and '\x1b' as Esc.
inline void TypeFromWindowSystem(QWindow *window, const QString &keys)
{
    for (const QChar c : keys) {
        if (c == QLatin1Char('\t'))
            PressKeyFromWindowSystem(window, Qt::Key_Tab, Qt::NoModifier, QStringLiteral("\t"));
        else if (c == QLatin1Char('\n'))
            PressKeyFromWindowSystem(window, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
        else if (c == QChar(0x1b))
            PressKeyFromWindowSystem(window, Qt::Key_Escape, Qt::NoModifier, QString(c));
        else
            PressKeyFromWindowSystem(window, static_cast<Qt::Key>(c.toUpper().unicode()), Qt::NoModifier, c);
    }
}
