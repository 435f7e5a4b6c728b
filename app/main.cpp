#include "ExFirebirdApi.h"
#include "uMainBlock.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    int exitCode;
    {
        QApplication app(argc, argv);
        exitCode = RunMainBlock();
    }
    // The application object took the data module and its connection with it.
    ExFb::Shutdown();
    return exitCode;
}
