#pragma once

#include "ExBinBufFormat.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QVariant>

struct TBinBufField
{
    QString Name;
    quint16 Size = 0;  // characters of a string field; 0 for the others
    quint16 Type = ExBinBuf::ftInteger;
};

// Writes the binary file of the buffered data set (layout in ExBinBufFormat.h):
// the field definitions, then one record per AddRecord. A null QVariant is NULL
// (as is an empty memo or blob); integer fields take numbers, string and blob
// fields take text (stored as UTF-8). A string field refuses a text of more bytes
// than its size.
class TBinBufWriter
{
public:
    explicit TBinBufWriter(QList<TBinBufField> fields);

    void AddRecord(const QList<QVariant> &values);
    QByteArray Data() const { return m_data; }
    // Replaces the file only once it is written whole, with mode 0644; raises
    // Exception on failure.
    void SaveToFile(const QString &fileName) const;

private:
    QList<TBinBufField> m_fields;
    QByteArray m_data;
};

// The four fields of the update file, in their order.
QList<TBinBufField> DBUpdateFields();
