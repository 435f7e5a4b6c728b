#include "uMainBlock.h"

#include "ExApplication.h"
#include "uDM.h"

#include <QCoreApplication>

const char *const kApplicationTitle = "Corvalind Zelpar";

int RunMainBlock()
{
    ExSetApplicationTitle(QString::fromUtf8(kApplicationTitle));
    DM = new TDM(QCoreApplication::instance());
    return ExApplicationTerminated() ? 1 : 0;
}
