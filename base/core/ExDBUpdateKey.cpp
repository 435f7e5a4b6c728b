/*
 * Builds the checksum stored with each schema update row and the application key that is folded
 * into it.
 */
#include "ExDBUpdateKey.h"

#include "ExFormat.h"

qint32 DBUpdateKey(qint32 version, const QString &description, const QString &script, const QString &appKey)
{
    return StrCrc32(QString::number(version) + description + script + appKey);
}

QString DBUpdateAppKey(const QString &internalKey)
{
    return QStringLiteral("zelpar") + internalKey;
}
