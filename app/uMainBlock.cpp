#include "uMainBlock.h"

#include "ExApplication.h"
#include "ExGuard.h"
#include "ExVCLUtil.h"
#include "uAtualizacao.h"
#include "uDM.h"
#include "uExporta.h"
#include "uFormConfigLocalDlg.h"
#include "uFormPrincipal.h"
#include "uFormSenhaDlg.h"
#include "uGanchos.h"
#include "uImportaExporta.h"

#include <QApplication>
#include <QPointer>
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

void LigarCamadas()
{
    TGanchos &ganchos = Ganchos();
    ganchos.ExecutarConfigLocal = [](int pagina) {
        const QPointer<TFormPrincipal> principal = FindFormByClass<TFormPrincipal>();
        return ExecutarConfigLocal(pagina, [principal](bool ligado) {
            if (principal)
                principal->LigarTimerNovosArquivos(ligado);
        });
    };
    ganchos.VerificarAtualizacao = [](bool silencioso) { VerificarAtualizacao(silencioso); };
    ganchos.ConfigGlobalCarregada = [] {
        if (auto *principal = FindFormByClass<TFormPrincipal>())
            principal->AtualizarControles();
    };
    ganchos.ServicoNuvemDisponivel = [] { return ServicoNuvemDisponivel(); };
    ganchos.ExportarNuvem = [] { TExporta::ExecutarNuvem(); };
}

int RunMainBlock()
{
    ExSetApplicationTitle(QString::fromUtf8(kApplicationTitle));
    LigarCamadas();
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
