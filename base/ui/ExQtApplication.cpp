#include "ExQtApplication.h"

#include "ExGuard.h"

TExApplication::TExApplication(int &argc, char **argv) : QApplication(argc, argv) {}

bool TExApplication::notify(QObject *receiver, QEvent *event)
{
    bool handled = false;
    ExGuard(receiver, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
