/*
 * Builds folder and file paths under the program folder, or under a test override when one is set.
 * Every folder returned ends with "/", and only the name part of a file name is kept.
 */
#include "ExSysUtil.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace {

QString &AppDirOverride()
{
    static QString dir;
    return dir;
}

QString WithDelimiter(const QString &dir)
{
    return dir.endsWith(QLatin1Char('/')) ? dir : dir + QLatin1Char('/');
}

// The name part of a file name; both "\" and "/" separate folders.
QString NamePart(const QString &fileName)
{
    // With no separator both searches give -1, so the whole name is kept; "a\b/c.txt" gives
    // "c.txt".
    const qsizetype cut = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
    return fileName.mid(cut + 1);
}

} // namespace

QString AppDir(const QString &subDir)
{
    QString dir = AppDirOverride();
    if (dir.isEmpty())
        dir = QCoreApplication::applicationDirPath();
    dir = WithDelimiter(dir);
    if (!subDir.isEmpty())
        dir = WithDelimiter(dir + subDir);
    return dir;
}

QString AppSubDirFile(const QString &subDir, const QString &fileName)
{
    return AppDir(subDir) + NamePart(fileName);
}

QString AppFile(const QString &fileName)
{
    return AppDir() + NamePart(fileName);
}

void SetAppDirOverride(const QString &dir)
{
    AppDirOverride() = dir;
}
