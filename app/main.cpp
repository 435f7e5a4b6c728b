#include "ExFirebirdApi.h"
#include "ExQtApplication.h"
#include "uConfigLocal.h"
#include "uErro.h"
#include "uMainBlock.h"

int main(int argc, char *argv[])
{
    int exitCode;
    {
        TExApplication app(argc, argv);
        TErro erro;  // the application's exception handler while the program runs
        exitCode = RunMainBlock();
        LiberarConfigLocal();
    }
    // The application object took the data module and its connection with it.
    ExFb::Shutdown();
    return exitCode;
}
