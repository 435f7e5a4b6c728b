#pragma once

#include <QApplication>

// The application object: delivers every event inside the guard, so an exception that
// an event handler lets out reaches the application's exception handler instead of
// crossing Qt's event loop.
class TExApplication : public QApplication
{
    Q_OBJECT
public:
    TExApplication(int &argc, char **argv);

    bool notify(QObject *receiver, QEvent *event) override;
};
