#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// The content of a saved buffered data set: its field names and its rows
// (a null QVariant is NULL; integers as qint64, texts as QString).
struct TExDataPacket
{
    QStringList FieldNames;
    QList<QList<QVariant>> Rows;

    // Position of the field whose name matches without regard to case; -1 when none.
    int FieldIndex(const QString &name) const;
};

// Reads a saved buffered data set in either of its formats: the binary one
// (ExBinBufFormat.h) or the XML data packet. Returns false when the bytes are
// not a well-formed file of either format.
[[nodiscard]] bool ReadDataPacket(const QByteArray &bytes, TExDataPacket &packet);
