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

// --- Temporary files ---

// The program's private temporary folder (mode 0700, made on first use, removed
// at exit), with a trailing "/". Raises the system's error when it cannot be made.
QString TempDir();
QString TempFile(const QString &fileName);
// Creates, exclusively, the first free TempDir() + "TMP" + n + "." + Ext (Ext
// trimmed; none when blank) and returns its name.
QString UniqueTempFileName(const QString &ext);
QString UniqueTempFile();

// --- File names ---

// S without the characters a file name may not hold: " * / : < > ? \ |
QString RemoveInvalidFileNameChars(const QString &s);
bool IsValidFileName(const QString &s);
// Deletes the file; a failure raises the system's message only when asked.
void DeleteFileChecked(const QString &fileName, bool raiseOnError);

// --- System ---

// The cause of a failed file access (an errno value) in Portuguese: the common ones
// by name, the rest by their code.
QString SysErrorText(int error);

// "major.minor.build" of the running kernel; empty when unknown.
QString OSVersionText(bool withServicePack = false);
// The running system's name ("Linux").
QString OSName();
// The logged-on user's name; raises the system's error when it cannot be read.
QString OSUserName();

// --- GUIDs ---

class QUuid;
QUuid NewGUID();
// 36 upper-case hexadecimal characters 8-4-4-4-12, no braces.
QString NewGUIDText();
QString GUIDToText(const QUuid &guid);
// The 16 bytes in the in-memory GUID order, Base64 without "=": 22 characters.
QString GUIDToBase64(const QUuid &guid);
QString NewGUIDBase64();
