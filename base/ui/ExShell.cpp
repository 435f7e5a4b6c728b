#include "ExShell.h"

#include "ExDialogs.h"
#include "ExException.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QProcess>
#include <QUrl>

#include <cerrno>
#include <cstring>

namespace {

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

bool IsProgram(const QFileInfo &info)
{
    return info.isFile() && info.isExecutable();
}

} // namespace

TExShellFunc ExSetShellSeam(TExShellFunc func)
{
    return std::exchange(ShellSeam(), std::move(func));
}

QString ExRealShell(const TExShellRequest &request)
{
    if (IsAddress(request.FileName))
        return QDesktopServices::openUrl(QUrl(request.FileName)) ? QString()
                                                                 : QStringLiteral("Nenhum programa abre o endereço");
    const QFileInfo info(request.FileName);
    if (!info.exists())
        return QString::fromLocal8Bit(std::strerror(ENOENT));
    if (IsProgram(info)) {
        const QStringList arguments = QProcess::splitCommand(request.Parameters);
        return QProcess::startDetached(info.absoluteFilePath(), arguments, request.Folder)
                   ? QString()
                   : QStringLiteral("O programa não pôde ser iniciado");
    }
    return QDesktopServices::openUrl(QUrl::fromLocalFile(info.absoluteFilePath()))
               ? QString()
               : QStringLiteral("Nenhum programa abre o arquivo");
}

void ShellExec(const QString &operation, const QString &fileName, const QString &parameters, const QString &folder,
               TExShowMode showMode)
{
    const TExShellRequest request{operation, fileName, parameters, folder, showMode};
    const auto &seam = ShellSeam();
    const QString error = seam ? seam(request) : ExRealShell(request);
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
    ShellExec(QStringLiteral("open"), url, QString(), QString(), showMode);
}

void SelectFileInExplorerEx(const QString &fileName, TExShowMode showMode)
{
    try {
        ShellExec(QStringLiteral("open"), QFileInfo(fileName).absolutePath(), QString(), QString(), showMode);
    } catch (const Exception &) {
        // Not checked: the folder view is a convenience.
    }
}

void SelectFileInExplorer(const QString &fileName)
{
    SelectFileInExplorerEx(fileName, swNormal);
}
