/*
 * Opens files, programs and web addresses for the user. Each public call builds a TExShellRequest
 * and passes it to RunShell, which uses the function installed by ExSetShellSeam if there is one,
 * else ExRealShell. ExRealShell returns an empty text on success and a message otherwise.
 * ShellExec turns a non-empty message into a raised error naming the file. OpenURL reports a
 * failed web address by its host only, and SelectFileInExplorerEx swallows any error.
 */
#include "ExShell.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExSysUtil.h"

#include <QDesktopServices>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <unistd.h>

namespace {

// A function-local static is built on first use, so it is ready before any call. It stays empty
// until ExSetShellSeam sets it.
TExShellFunc &ShellSeam()
{
    static TExShellFunc seam;
    return seam;
}

bool IsAddress(const QString &name)
{
    const QUrl url(name);
    return url.isValid() && url.scheme().size() > 1;  // "C:" is a drive, not a scheme
}

bool IsWebAddress(const QString &name)
{
    const QString scheme = QUrl(name).scheme();
    return scheme.compare(QLatin1String("http"), Qt::CaseInsensitive) == 0
        || scheme.compare(QLatin1String("https"), Qt::CaseInsensitive) == 0;
}

// Performs the request through the seam or the desktop; the system's text on failure.
QString RunShell(const TExShellRequest &request)
{
    const auto &seam = ShellSeam();
    return seam ? seam(request) : ExRealShell(request);
}

bool IsProgram(const QFileInfo &info)
{
    return info.isFile() && info.isExecutable();
}

} // namespace

TExShellFunc ExSetShellSeam(TExShellFunc func)
{
    // Returns the previous function so a caller can put it back. An empty function sends requests
    // to ExRealShell again.
    return std::exchange(ShellSeam(), std::move(func));
}

QString ExRealShell(const TExShellRequest &request)
{
    if (IsAddress(request.FileName))
        return QDesktopServices::openUrl(QUrl(request.FileName)) ? QString()
                                                                 : QStringLiteral("Nenhum programa abre o endereço");
    const QByteArray path = QFile::encodeName(request.FileName);
    // A missing path is reported with the system's text for errno, such as ENOENT, before anything
    // is opened.
    if (::access(path.constData(), F_OK) != 0)
        return SysErrorText(errno);
    const QFileInfo info(request.FileName);
    // An executable regular file is started detached with Folder as its working folder. Its
    // parameters are split like a command line and never handed to a shell.
    if (IsProgram(info)) {
        const QStringList arguments = QProcess::splitCommand(request.Parameters);
        return QProcess::startDetached(info.absoluteFilePath(), arguments, request.Folder)
                   ? QString()
                   : QStringLiteral("O programa não pôde ser iniciado");
    }
    // Other files must be readable, so a permission failure reports the system's text rather than
    // the desktop's generic refusal.
    if (::access(path.constData(), R_OK) != 0)
        return SysErrorText(errno);
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))
               ? QString()
               : QStringLiteral("Nenhum programa abre o arquivo");
}

void ShellExec(const QString &operation, const QString &fileName, const QString &parameters, const QString &folder,
               TExShowMode showMode)
{
    const QString error = RunShell({operation, fileName, parameters, folder, showMode});
    if (!error.isEmpty())
        RaiseErrorFmt(QStringLiteral("Não foi possível acessar o arquivo.\r%1.\r\r%2"), error, fileName);
}

void ShellOpen(const QString &fileName)
{
    ShellExec(QStringLiteral("open"), fileName, QString(), QString(), swNormal);
}

void ShellOpenWithParams(const QString &fileName, const QString &parameters)
{
    ShellExec(QStringLiteral("open"), fileName, parameters, QString(), swNormal);
}

void OpenURL(const QString &address, TExShowMode showMode)
{
    const QString url = address.startsWith(QLatin1String("www."), Qt::CaseInsensitive)
                            ? QStringLiteral("http://") + address
                            : address;
    if (!IsWebAddress(url)) {
        // Anything else, such as a file path or a mailto address, fails with the file message
        // naming the full name.
        ShellExec(QStringLiteral("open"), url, QString(), QString(), showMode);
        return;
    }
    // A web page is not a file: the user is told which site the browser could not
    // open, without the path and the parameters the address carries.
    if (!RunShell({QStringLiteral("open"), url, QString(), QString(), showMode}).isEmpty())
        RaiseErrorFmt(QStringLiteral("Não foi possível abrir o navegador para o site %1."), QUrl(url).host());
}

void SelectFileInExplorerEx(const QString &fileName, TExShowMode showMode)
{
    try {
        // Opens the folder that holds the file, without selecting the file. A relative name is
        // resolved against the current folder.
        ShellExec(QStringLiteral("open"), QFileInfo(fileName).absolutePath(), QString(), QString(), showMode);
    } catch (const Exception &) {
        // Not checked: the folder view is a convenience.
    }
}

void SelectFileInExplorer(const QString &fileName)
{
    SelectFileInExplorerEx(fileName, swNormal);
}
