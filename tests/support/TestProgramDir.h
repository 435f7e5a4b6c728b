#pragma once

#include <QString>
#include <QTemporaryDir>

#include "QtPrinters.h"

// A temporary program folder with its "Config" sub-folder, in force while the
// object lives.
class TestProgramDir
{
public:
    TestProgramDir();
    ~TestProgramDir();
    TestProgramDir(const TestProgramDir &) = delete;
    TestProgramDir &operator=(const TestProgramDir &) = delete;

    QString Path() const { return m_dir.path(); }
    QString File(const QString &name) const { return m_dir.filePath(name); }
    QString ReadFile(const QString &name) const;

private:
    QTemporaryDir m_dir;
};
