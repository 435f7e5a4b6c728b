#include "ExQtApplication.h"
#include "ExSeams.h"
#include "TestChild.h"

#include <QDialog>
#include <gtest/gtest.h>

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    TExApplication app(argc, argv);
    if (int code = 0; RunRequestedTestChild(code))
        return code;
    ::testing::InitGoogleTest(&argc, argv);
    // No test waits for a person: a box or modal window that a test did not answer
    // fails it and is answered Cancel at once.
    ExSetMessageBoxSeam([](TExMessageBoxRequest &request) {
        ADD_FAILURE() << "unanswered message box: " << request.Text.toStdString();
        return int(mrCancel);
    });
    ExSetModalSeam([](QDialog &dialog) {
        ADD_FAILURE() << "unanswered modal window: " << dialog.windowTitle().toStdString();
        return int(QDialog::Rejected);
    });
    return RUN_ALL_TESTS();
}
