#include "ExFirebirdApi.h"
#include "ExTranslation.h"
#include "uMainBlock.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    int exitCode;
    {
        QApplication app(argc, argv);
        // Library texts in Portuguese before any window exists.
        exitCode = ExInitLibraryTranslations() ? RunMainBlock() : 1;
    }
    // The application object took the data module and its connection with it.
    ExFb::Shutdown();
    return exitCode;
}
