#pragma once

#include <QObject>
#include <exception>
#include <functional>

// The application's exception handler: where every exception that a slot or event
// handler lets out ends. No exception may cross Qt's event loop, so handlers that can
// throw run inside ExGuard, and TExApplication::notify guards every event.

// (sender, exception): the handler may change the exception's message before showing it.
using TExExceptionEvent = std::function<void(QObject *sender, std::exception &e)>;

// Installs the handler (an empty one restores the default: the application's own
// exception display); returns the previous one.
TExExceptionEvent ExSetApplicationExceptionHandler(TExExceptionEvent handler);

// Passes the exception to the handler; the silent abort is never shown.
void ExHandleException(QObject *sender, std::exception &e);

// Runs fn; whatever it throws goes to the application's exception handler.
void ExGuard(QObject *sender, const std::function<void()> &fn);
inline void ExGuard(const std::function<void()> &fn)
{
    ExGuard(nullptr, fn);
}
