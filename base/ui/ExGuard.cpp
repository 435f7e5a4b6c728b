/*
 * Keeps one replaceable application exception handler in a function-local static. Exceptions
 * caught by ExGuard, including non-standard ones wrapped in Exception, reach that handler or the
 * application's default display. EAbort is dropped silently.
 */
#include "ExGuard.h"

#include "ExApplication.h"
#include "ExException.h"

namespace {

TExExceptionEvent &Handler()
{
    static TExExceptionEvent handler;
    return handler;
}

} // namespace

TExExceptionEvent ExSetApplicationExceptionHandler(TExExceptionEvent handler)
{
    // The old handler is moved out before the new one is stored, so it can be returned intact.
    TExExceptionEvent previous = std::move(Handler());
    Handler() = std::move(handler);
    return previous;
}

void ExHandleException(QObject *sender, std::exception &e)
{
    if (dynamic_cast<const EAbort *>(&e))
        return;
    if (Handler())
        Handler()(sender, e);
    else
        ExShowApplicationException(e);
}

void ExGuard(QObject *sender, const std::function<void()> &fn)
{
    try {
        fn();
    } catch (std::exception &e) {
        ExHandleException(sender, e);
    } catch (...) {
        // Anything that is not a std::exception still reaches the handler, under a generic
        // message.
        Exception unknown(QStringLiteral("Erro desconhecido."));
        ExHandleException(sender, unknown);
    }
}
