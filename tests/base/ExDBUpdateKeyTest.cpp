/*
 * Checks the CRC-32 routine and the update key built on it. The key is the CRC over the version,
 * description, script and key text joined in that order as UTF-8, and it is returned as a signed
 * 32-bit value, so a change to any one part changes the key.
 */
#include "ExDBUpdateKey.h"

#include <gtest/gtest.h>

TEST(DBUpdateKey, Crc32HasNoFinalInversion)
{
    EXPECT_EQ(DBUpdateCrc32("abc"), 0xCADBBE3Du);
    // With no final inversion, empty input returns the all-ones starting register unchanged.
    EXPECT_EQ(DBUpdateCrc32(""), 0xFFFFFFFFu);
}

TEST(DBUpdateKey, CoversVersionDescriptionScriptAndKeyJoinedAsUtf8AndIsStoredSigned)
{
    const QString script = QStringLiteral("CREATE TABLE Ação (Id INTEGER)^");
    const qint32 key = DBUpdateKey(12, QStringLiteral("Descrição"), script, QStringLiteral("zelpar42"));
    EXPECT_EQ(static_cast<quint32>(key), DBUpdateCrc32(QStringLiteral("12Descrição%1zelpar42").arg(script).toUtf8()));
    // Empty strings add nothing to the joined text, so this input hashes as "0abc".
    EXPECT_EQ(DBUpdateKey(0, QString(), QStringLiteral("abc"), QString()), static_cast<qint32>(DBUpdateCrc32("0abc")));
    EXPECT_NE(key, DBUpdateKey(12, QStringLiteral("Descricao"), script, QStringLiteral("zelpar42")));
    EXPECT_NE(key, DBUpdateKey(12, QStringLiteral("Descrição"), script, QStringLiteral("zelpar43")));
    EXPECT_NE(key, DBUpdateKey(13, QStringLiteral("Descrição"), script, QStringLiteral("zelpar42")));
}

TEST(DBUpdateKey, NegativeVersionsKeepTheirSignInTheText)
{
    // The version is joined as signed decimal text, so -5 gives "-5dsk".
    EXPECT_EQ(static_cast<quint32>(DBUpdateKey(-5, QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("k"))),
              DBUpdateCrc32("-5dsk"));
}
