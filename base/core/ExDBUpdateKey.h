#pragma once

#include <QString>
#include <QtGlobal>

// The integrity key of one row of the schema update file: StrCrc32 of the decimal
// version, the description, the script and the application key, joined with nothing
// between them (UTF-8), kept as a signed integer.
qint32 DBUpdateKey(qint32 version, const QString &description, const QString &script, const QString &appKey);

// The application key that signs the update file: the product word and the internal key.
QString DBUpdateAppKey(const QString &internalKey);
