/*
 * Builds the buffered data set's file in memory: the constructor writes the header and field
 * definitions, each AddRecord appends one row, and SaveToFile writes the bytes out whole. Numbers
 * are little-endian on any host; text and other non-numeric values go as UTF-8 after their byte
 * length. A NULL field is a bit in its row's mask and takes no bytes.
 */
#include "BinBufWriter.h"

#include "ExException.h"

#include <QSaveFile>
#include <QtEndian>

namespace {

// A qint32 of 300 becomes the bytes 2C 01 00 00.
template <typename T> void Put(QByteArray &out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

// The prefix counts UTF-8 bytes, not characters: "ação" has 4 characters and 6 bytes.
void PutText(QByteArray &out, const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    Put<qint32>(out, static_cast<qint32>(utf8.size()));
    out.append(utf8);
}

bool IsBlob(quint16 type)
{
    return type == ExBinBuf::ftMemo || type == ExBinBuf::ftBlob;
}

// The data set keeps an empty memo or blob as NULL.
bool IsNull(const TBinBufField &field, const QVariant &value)
{
    return value.isNull() || (IsBlob(field.Type) && value.toString().isEmpty());
}

// A string field holds at most its size in bytes; the data set would cut a longer one.
void CheckSize(const TBinBufField &field, const QVariant &value)
{
    // A size of 0 means no limit is checked.
    if (field.Type != ExBinBuf::ftString || field.Size == 0 || value.isNull())
        return;
    const qsizetype bytes = value.toString().toUtf8().size();
    if (bytes > field.Size)
        throw Exception(QStringLiteral("O campo \"%1\" aceita no máximo %2 bytes (UTF-8); o valor tem %3.")
                            .arg(field.Name)
                            .arg(field.Size)
                            .arg(bytes));
}

// Smallint, word and boolean take 2 bytes (true as 1), integer and autoinc 4, largeint 8, float an
// 8-byte double; every other type is a 32-bit byte count and the UTF-8 text.
void PutValue(QByteArray &out, quint16 type, const QVariant &value)
{
    switch (type) {
    case ExBinBuf::ftSmallint:
    case ExBinBuf::ftWord:
    case ExBinBuf::ftBoolean:
        Put<qint16>(out, static_cast<qint16>(value.toInt()));
        break;
    case ExBinBuf::ftInteger:
    case ExBinBuf::ftAutoInc:
        Put<qint32>(out, value.toInt());
        break;
    case ExBinBuf::ftLargeint:
        Put<qint64>(out, value.toLongLong());
        break;
    case ExBinBuf::ftFloat:
        Put<double>(out, value.toDouble());
        break;
    default: {
        const QByteArray bytes = value.toString().toUtf8();
        Put<quint32>(out, static_cast<quint32>(bytes.size()));
        out.append(bytes);
    }
    }
}

} // namespace

TBinBufWriter::TBinBufWriter(QList<TBinBufField> fields) : m_fields(std::move(fields))
{
    // Header: identifier, version byte, 16-bit field count, then per field its name written twice,
    // size, type and a zero byte.
    m_data.append(ExBinBuf::Ident, ExBinBuf::IdentSize);
    Put<quint8>(m_data, ExBinBuf::Version);
    Put<quint16>(m_data, static_cast<quint16>(m_fields.size()));
    for (const TBinBufField &f : m_fields) {
        PutText(m_data, f.Name);
        PutText(m_data, f.Name);
        Put<quint16>(m_data, f.Size);
        Put<quint16>(m_data, f.Type);
        Put<quint8>(m_data, 0);
    }
    Put<qint32>(m_data, ExBinBuf::FirstAutoIncValue);
}

void TBinBufWriter::AddRecord(const QList<QVariant> &values)
{
    // Every check runs before any byte is appended, so a refused record leaves the data unchanged.
    if (values.size() != m_fields.size())
        throw Exception(QStringLiteral("Número de valores diferente do número de campos."));
    for (int i = 0; i < values.size(); ++i)
        CheckSize(m_fields[i], values[i]);
    Put<quint8>(m_data, ExBinBuf::RecordMarker);
    Put<quint8>(m_data, 0);  // unchanged row: no update order follows
    // One bit per field, lowest bit first: 4 fields take 1 byte and field 2 being NULL gives 0x04;
    // 9 fields take 2 bytes.
    QByteArray mask((m_fields.size() + 7) / 8, '\0');
    for (int i = 0; i < values.size(); ++i)
        if (IsNull(m_fields[i], values[i]))
            mask[i / 8] = static_cast<char>(mask[i / 8] | (1 << (i % 8)));
    m_data.append(mask);
    for (int i = 0; i < values.size(); ++i)
        if (!IsNull(m_fields[i], values[i]))  // a NULL field has no bytes
            PutValue(m_data, m_fields[i].Type, values[i]);
}

void TBinBufWriter::SaveToFile(const QString &fileName) const
{
    QSaveFile file(fileName);
    // Owner-writable only, whatever the umask: the update file is refused otherwise.
    const auto mode = QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther;
    // QSaveFile writes a temporary file and replaces the target only on commit, so any failing
    // step throws with the error text and leaves the old file in place.
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(mode) || file.write(m_data) != m_data.size() ||
        !file.commit())
        throw Exception(QStringLiteral("Não foi possível gravar o arquivo %1: %2").arg(fileName, file.errorString()));
}

QList<TBinBufField> DBUpdateFields()
{
    // The order matches the values AddRecord receives; Description's 100 bytes is the limit
    // CheckSize enforces.
    return {
        {QStringLiteral("Version"), 0, ExBinBuf::ftInteger},
        {QStringLiteral("Description"), 100, ExBinBuf::ftString},
        {QStringLiteral("Script"), 0, ExBinBuf::ftMemo},
        {QStringLiteral("UpdateKey"), 0, ExBinBuf::ftInteger},
    };
}
