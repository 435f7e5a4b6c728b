#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The live rows of a saved buffered data set with its field names (a null QVariant
// is NULL; integers as qint64, texts as QString). The old values of edited rows and
// the deleted rows that the file keeps for its change log are not among them.
struct TExDataPacket
{
    QStringList FieldNames;
    QList<QList<QVariant>> Rows;

    // Position of the field whose name matches without regard to case; -1 when none.
    int FieldIndex(const QString &name) const;
};

// Reads a saved buffered data set in either of its formats: the binary one
// (ExBinBufFormat.h) or the XML data packet. Returns an empty text when read,
// otherwise what is wrong with the bytes (a sentence in Portuguese).
[[nodiscard]] QString ReadDataPacket(const QByteArray &bytes, TExDataPacket &packet);
