#include "ExDBUpdateConfirmDlg.h"
#include "ExFirebirdApi.h"
#include "ExQtApplication.h"
#include "ExReportPreview.h"
#include "ExTerminationSignals.h"
#include "ExTranslation.h"
#include "ExValueBlock.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uErro.h"
#include "uMainBlock.h"

int main(int argc, char *argv[])
{
    // SIGTERM and SIGINT wait for the main block, which takes them over once the
    // database client (which takes them for itself) is attached; no thread made
    // meanwhile ever receives them.
    ExHoldTerminationSignals();
    ExKeepFreedHeap();  // a reopened data set reuses the pages of the one closed
    int exitCode = 1;
    {
        TExApplication app(argc, argv);
        // Library texts in Portuguese before any window exists, then the handler
        // that shows every error nothing else caught.
        ExInstallDBUpdateConfirmDlg();
        ExInstallReportPreview();
        if (ExInitLibraryTranslations()) {
            TErro erro;
            exitCode = RunMainBlock();
            LiberarConfigGlobal();
            LiberarConfigLocal();
        }
    }
    // The application object took the data module and its connection with it.
    ExFb::Shutdown();
    return exitCode;
}
