#pragma once

#include <QByteArray>
#include <QString>
#include <QtGlobal>

// The integrity key of one row of the schema update file: the CRC-32 (reflected
// 0xEDB88320 table, start 0xFFFFFFFF, no final inversion) of the decimal version,
// the description, the script and the application key, joined with nothing between
// them and taken as the UTF-8 bytes the file stores; kept as a signed integer.
qint32 DBUpdateKey(qint32 version, const QString &description, const QString &script, const QString &appKey);

// The CRC-32 above over raw bytes ("abc" gives 0xCADBBE3D).
quint32 DBUpdateCrc32(const QByteArray &bytes);
