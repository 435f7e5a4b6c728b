#include "uMainBlock.h"

#include "ExApplication.h"
#include "ExCallWait.h"
#include "ExGuard.h"
#include "ExTerminationSignals.h"
#include "ExVCLUtil.h"
#include "uAtualizacao.h"
#include "uDM.h"
#include "uExporta.h"
#include "uFormBase.h"
#include "uFormConfigLocalDlg.h"
#include "uFormPrincipal.h"
#include "uFormSenhaDlg.h"
#include "uGanchos.h"
#include "uImportaExporta.h"

#include <QApplication>
#include <QPointer>
#include <memory>
#include <optional>

const char *const kApplicationTitle = "Corvalind Zelpar";

namespace {

TMainLoopFunc &MainLoop()
{
    static TMainLoopFunc loop;
    return loop;
}

bool g_endedBySignal = false;

// The desktop's logout (SIGTERM) or Ctrl+C (SIGINT) closes the program as its closed
// main window does, but asks nothing: every edit in progress is dropped (what was
// posted is stored already) and every event loop ends; the start-up then frees the
// windows, the data module and its connection, and the program ends with status 0.
void EndBySignal()
{
    g_endedBySignal = true;
    for (QWidget *form : ExForms())
        EncerrarJanelaSemPerguntar(form);  // its edits, and what its close would not keep, go
    ExApplicationTerminate();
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
    g_endedBySignal = false;
    std::optional<TExTerminationSignals> terminationSignals;
    // An error anywhere in the start (the main window's construction included) is
    // shown, and the program ends in order: what was made is freed on the way out.
    int code = 1;
    ExGuard([&] {
        new TDM(QCoreApplication::instance());  // the module is DM from its first handler on
        // The database client takes both signals for itself (it would stop its engine
        // under the running program and leave it running): ours come after it.
        // Inside a wait for a server's answer the end is only noted: it runs from the
        // event loop once the work that waits has ended.
        terminationSignals.emplace([](int) { TExCallWait::WhenNoCallWaits(EndBySignal); });
        if (!ExecutarLogin() || ExApplicationTerminated()) {
            code = ExApplicationTerminated() ? 1 : 0;
            return;
        }
        auto principal = std::make_unique<TFormPrincipal>();
        principal->show();
        code = MainLoop() ? MainLoop()(*principal) : QApplication::exec();
    });
    return g_endedBySignal ? 0 : code;
}
