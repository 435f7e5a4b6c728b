/*
 * Computes the schema update file's per-row integrity key by hashing the joined row text with a
 * table-driven CRC-32 whose table is built at compile time.
 */
#include "ExDBUpdateKey.h"

#include <array>

namespace {

constexpr std::array<quint32, 256> MakeCrcTable()
{
    std::array<quint32, 256> table{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? (0xEDB88320u ^ (c >> 1)) : (c >> 1);
        table[i] = c;
    }
    return table;
}

constexpr auto kCrcTable = MakeCrcTable();

} // namespace

quint32 DBUpdateCrc32(const QByteArray &bytes)
{
    quint32 crc = 0xFFFFFFFFu;
    // Each byte selects a table entry by the low eight bits of the running value; the result is
    // not inverted at the end.
    for (const char ch : bytes)
        crc = kCrcTable[(crc ^ static_cast<quint8>(ch)) & 0xFF] ^ (crc >> 8);
    return crc;
}

qint32 DBUpdateKey(qint32 version, const QString &description, const QString &script, const QString &appKey)
{
    const QString text = QString::number(version) + description + script + appKey;
    return static_cast<qint32>(DBUpdateCrc32(text.toUtf8()));
}
