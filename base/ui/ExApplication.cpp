#include "ExApplication.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExSeams.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QThread>

namespace {
bool g_terminated = false;
}

void ExSetApplicationTitle(const QString &title)
{
    QGuiApplication::setApplicationDisplayName(title);
}

QString ExApplicationTitle()
{
    return QGuiApplication::applicationDisplayName();
}

void ExApplicationTerminate()
{
    g_terminated = true;
    // Only running loops are told to end: asked while none runs, Qt would keep the
    // request, and every later loop of the process (any modal window) would end at
    // once. The start-up checks the flag before its main loop instead.
    if (QThread::currentThread()->loopLevel() > 0)
        QCoreApplication::exit(0);
}

bool ExApplicationTerminated()
{
    return g_terminated;
}

void ExResetApplicationTerminated()
{
    g_terminated = false;
}

QString ExExceptionMessage(const std::exception &e)
{
    if (const auto *ex = dynamic_cast<const Exception *>(&e))
        return ex->Message();
    return QString::fromUtf8(e.what());
}

void ExShowApplicationException(const std::exception &e)
{
    QString text = ExExceptionMessage(e);
    if (!text.endsWith(QLatin1Char('.')))
        text += QLatin1Char('.');
    TExMessageBoxRequest request;
    request.Caption = ExApplicationTitle();
    request.Text = MsgDlgText(text);
    request.DlgType = mtError;
    request.Buttons = mbOK;
    ExShowMessageBox(request);
}
