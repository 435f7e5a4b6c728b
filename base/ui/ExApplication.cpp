#include "ExApplication.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExSeams.h"

#include <QCoreApplication>
#include <QGuiApplication>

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
