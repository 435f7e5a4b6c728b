#include "uMainBlock.h"

#include "ExApplication.h"
#include "ExGuard.h"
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
    // An error anywhere in the start (the main window's construction included) is
    // shown, and the program ends in order: what was made is freed on the way out.
    int code = 1;
    ExGuard([&] {
        new TDM(QCoreApplication::instance());  // the module is DM from its first handler on
        if (!ExecutarLogin() || ExApplicationTerminated()) {
            code = ExApplicationTerminated() ? 1 : 0;
            return;
        }
        auto principal = std::make_unique<TFormPrincipal>();
        principal->show();
        code = MainLoop() ? MainLoop()(*principal) : QApplication::exec();
    });
    return code;
}
