#include "uMainBlock.h"

#include "ExApplication.h"
#include "uDM.h"
#include "uFormPrincipal.h"
#include "uFormSenhaDlg.h"

#include <QApplication>
#include <memory>

const char *const kApplicationTitle = "Corvalind Zelpar";

namespace {

TMainLoopFunc &MainLoop()
{
    static TMainLoopFunc loop;
    return loop;
}

} // namespace

TMainLoopFunc SetMainLoopSeam(TMainLoopFunc loop)
{
    return std::exchange(MainLoop(), std::move(loop));
}

int RunMainBlock()
{
    ExSetApplicationTitle(QString::fromUtf8(kApplicationTitle));
    new TDM(QCoreApplication::instance());  // the module is DM from its first handler on
    if (!ExecutarLogin() || ExApplicationTerminated())
        return ExApplicationTerminated() ? 1 : 0;
    auto principal = std::make_unique<TFormPrincipal>();
    principal->show();
    const int code = MainLoop() ? MainLoop()(*principal) : QApplication::exec();
    return code;
}
