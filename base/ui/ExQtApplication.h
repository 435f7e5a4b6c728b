#pragma once

#include <QApplication>

// The application object: delivers every event inside the guard, so an exception that
// an event handler lets out reaches the application's exception handler instead of
// crossing Qt's event loop. The keys and clicks the user gives ahead of what the program
// shows reach the window they were given in once it can take them (ExTypeAhead).
class TExApplication : public QApplication
{
    Q_OBJECT
public:
    TExApplication(int &argc, char **argv);
    ~TExApplication() override;

    bool notify(QObject *receiver, QEvent *event) override;
};
