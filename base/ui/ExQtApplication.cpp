#include "ExQtApplication.h"

#include "ExAcao.h"
#include "ExCallWait.h"
#include "ExGuard.h"
#include "ExTypeAhead.h"

TExApplication::TExApplication(int &argc, char **argv) : QApplication(argc, argv)
{
    TExCallWait::SetInputHolder(ExTypeAhead::WaitsEnded);
}

TExApplication::~TExApplication()
{
    TExCallWait::SetInputHolder(nullptr);
}

bool TExApplication::notify(QObject *receiver, QEvent *event)
{
    // Keys and clicks given ahead of a box, a wait or a write wait for their window.
    if (ExTypeAhead::Hold(receiver, event))
        return true;
    // Settings asked once per user action go by where this delivery stands.
    const TExEntregaEvento entrega(event);
    bool handled = false;
    ExGuard(receiver, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
