#pragma once

#include <QString>
#include <functional>

// Opening files, programs and web addresses with the desktop's handlers.

enum TExShowMode { swNormal, swMaximized, swMinimized, swHidden };

struct TExShellRequest
{
    QString Operation;   // "open"
    QString FileName;    // a file, a program or a web address
    QString Parameters;  // arguments of a program, split as a command line, never run by a shell
    QString Folder;      // working folder of a program
    TExShowMode ShowMode = swNormal;
};

// Performs the request; returns an empty text on success, else the system's text.
using TExShellFunc = std::function<QString(const TExShellRequest &)>;
TExShellFunc ExSetShellSeam(TExShellFunc func);
QString ExRealShell(const TExShellRequest &request);

// Raises "Não foi possível acessar o arquivo.\r%s.\r\r%s" when the request fails.
void ShellExec(const QString &operation, const QString &fileName, const QString &parameters,
               const QString &folder, TExShowMode showMode);
void ShellOpen(const QString &fileName);
void ShellOpenWithParams(const QString &fileName, const QString &parameters);
// "www." addresses get "http://" in front.
void OpenURL(const QString &address, TExShowMode showMode = swNormal);
// Opens the file's folder; the result is not checked.
void SelectFileInExplorerEx(const QString &fileName, TExShowMode showMode);
void SelectFileInExplorer(const QString &fileName);
