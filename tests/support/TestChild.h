#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <memory>

class QProcess;

// Part of a test that runs in another process of the same test executable, for what
// only a process of its own shows (what a kill leaves behind). A child is a function
// registered under a name at start-up; RunTestChild starts the executable again,
// whose main runs that function instead of the tests, and waits for it to end.
using TestChildFunc = std::function<int(const QStringList &args)>;

// For a namespace-scope initialiser: `const bool x = RegisterTestChild(...);`.
bool RegisterTestChild(const QString &name, TestChildFunc func);

struct TestChildEnd
{
    bool Finished = false;  // ended within the time allowed
    bool Crashed = false;   // ended by a signal
    int Code = 0;           // the exit code, or the signal's number
    QString Output;         // standard output and error
};
TestChildEnd RunTestChild(const QString &name, const QStringList &args, int timeoutMs = 120000);
// The same child started and left running: the test talks to it through its standard
// input and output (error goes with output) and waits for its end itself.
std::unique_ptr<QProcess> StartTestChild(const QString &name, const QStringList &args);

// In main: when this process was started as a child, runs it and returns true with
// its exit code.
bool RunRequestedTestChild(int &code);
