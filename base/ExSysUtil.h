#pragma once

#include <QString>

// The program folder and the files beside the program. Folder texts end with "/".

// The folder of the program file, or SubDir inside it.
QString AppDir(const QString &subDir = QString());
// AppDir(SubDir) + the name part of FileName.
QString AppSubDirFile(const QString &subDir, const QString &fileName);
// AppDir() + the name part of FileName.
QString AppFile(const QString &fileName);

// Points the program folder elsewhere (tests); an empty folder restores the real one.
void SetAppDirOverride(const QString &dir);
