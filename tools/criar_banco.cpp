// Creates an empty database (UTF8, dialect 3) with its settings table at the path given.
#include "BancoVazio.h"
#include "ExException.h"
#include "ExFirebirdApi.h"
#include "ExIBConnection.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <cstdio>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // Exactly one argument, the file; a wrong count exits with 2.
    if (args.size() != 2) {
        std::fprintf(stderr, "uso: zelpar-criar-banco <arquivo.fdb>\n");
        return 2;
    }
    const QString path = QFileInfo(args[1]).absoluteFilePath();
    int code = 0;
    // An existing file is never overwritten; this exits with 1.
    if (QFileInfo::exists(path)) {
        std::fprintf(stderr, "O arquivo já existe: %s\n", qPrintable(path));
        code = 1;
    } else {
        try {
            CriarBancoVazio(path, QStringLiteral("SYSDBA"), QString());
        } catch (const Exception &e) {
            std::fprintf(stderr, "%s\n", e.what());
            code = 1;
        }
    }
    // Reached on every path past the argument check, failures included.
    ExFb::Shutdown();
    return code;
}
