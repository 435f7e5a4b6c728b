#pragma once

#include <QFileDevice>
#include <QIODevice>
#include <QString>
#include <QtGlobal>

class TExZipDeflate;

// Password-protected ZIP archives of one entry (traditional PKWARE encryption; an
// empty password writes and reads entries without encryption). File names are UTF-8.

// Writes a fresh archive FileName holding Stream's whole content (read from its start)
// as the entry EntryName: deflated at the maximum level, or stored when deflating does
// not make it smaller. The archive is made under a temporary name in the same folder
// and renamed over FileName only when complete.
void ZipStreamToFile(QIODevice &stream, const QString &entryName, const QString &fileName, const QString &password);
// The same archive written into Target, a file the caller has opened (and names,
// keeps or removes) itself.
void ZipStreamToDevice(QIODevice &stream, const QString &entryName, QFileDevice &target, const QString &password);

// The same archive of an entry deflated as it was written (TExZipDeflate, which this
// finishes): its plain content is never held whole.
void ZipDeflatedToFile(TExZipDeflate &entry, const QString &entryName, const QString &fileName,
                       const QString &password);
void ZipDeflatedToDevice(TExZipDeflate &entry, const QString &entryName, QFileDevice &target,
                         const QString &password);

// Appends the plain content of the entry at Index (0 = first) of the archive FileName
// to Stream, once it is read whole and checked. An entry larger than MaxSize is refused
// before any byte is inflated; a wrong password raises the wrong-password error, damaged
// data the archive error with its reason (TExZipEntry reads an entry without holding
// it). MaxSize < 0 takes the installation's limit. Messages name DisplayName, else
// FileName.
void UnzipEntryToStream(const QString &fileName, QIODevice &stream, const QString &password, int index,
                        qint64 maxSize = -1, const QString &displayName = QString());

// The installation's limit of an entry's uncompressed size, in bytes.
qint64 ZipMaxEntrySize();
