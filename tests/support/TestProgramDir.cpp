/*
 * Makes a temporary folder with a Config sub-folder the program folder through SetAppDirOverride;
 * destruction clears the override.
 */
#include "TestProgramDir.h"

#include "ExSysUtil.h"

#include <QDir>
#include <QFile>

TestProgramDir::TestProgramDir()
{
    QDir(m_dir.path()).mkpath(QStringLiteral("Config"));
    SetAppDirOverride(m_dir.path());
}

TestProgramDir::~TestProgramDir()
{
    SetAppDirOverride(QString());
}

QString TestProgramDir::ReadFile(const QString &name) const
{
    QFile file(File(name));
    if (!file.open(QIODevice::ReadOnly))
        return QString();
    return QString::fromUtf8(file.readAll());
}
