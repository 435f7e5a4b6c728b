/*
 * Lets a test run its own executable again as a child process that runs one registered function.
 * StartTestChild passes the function's name in the ZELPAR_TEST_CHILD variable with stdout and
 * stderr merged. In the child, RunRequestedTestChild looks that name up in the registry filled by
 * RegisterTestChild and gives back the function's exit code.
 */
#include "TestChild.h"

#include <QCoreApplication>
#include <QHash>
#include <QProcess>

namespace {

const char *const kVariavel = "ZELPAR_TEST_CHILD";

QHash<QString, TestChildFunc> &Children()
{
    // A function-local static exists before first use, so registrations made during static
    // initialization of other files do not depend on initialization order.
    static QHash<QString, TestChildFunc> children;
    return children;
}

} // namespace

bool RegisterTestChild(const QString &name, TestChildFunc func)
{
    // A repeated name replaces the earlier function. Returning true lets a registration initialize
    // a static.
    Children().insert(name, std::move(func));
    return true;
}

std::unique_ptr<QProcess> StartTestChild(const QString &name, const QStringList &args)
{
    auto child = std::make_unique<QProcess>();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QString::fromLatin1(kVariavel), name);
    child->setProcessEnvironment(env);
    child->setProcessChannelMode(QProcess::MergedChannels);
    child->start(QCoreApplication::applicationFilePath(), args);
    return child;
}

TestChildEnd RunTestChild(const QString &name, const QStringList &args, int timeoutMs)
{
    const std::unique_ptr<QProcess> started = StartTestChild(name, args);
    QProcess &child = *started;
    TestChildEnd end;
    end.Finished = child.waitForFinished(timeoutMs);
    // When the wait times out, the child is killed and then waited for up to 10 s, so a killed
    // child reports a crash.
    if (!end.Finished) {
        child.kill();
        child.waitForFinished(10000);
    }
    end.Crashed = child.exitStatus() == QProcess::CrashExit;
    end.Code = child.exitCode();
    end.Output = QString::fromLocal8Bit(child.readAll());
    return end;
}

bool RunRequestedTestChild(int &code)
{
    const QString name = qEnvironmentVariable(kVariavel);
    if (name.isEmpty())
        return false;
    const TestChildFunc func = Children().value(name);
    // The program path is dropped from the arguments; a name with no registered function exits
    // with 127.
    code = func ? func(QCoreApplication::arguments().mid(1)) : 127;
    return true;
}
