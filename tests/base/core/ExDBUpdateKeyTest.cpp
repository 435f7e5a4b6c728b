/*
 * Checks that DBUpdateKey is StrCrc32 over the UTF-8 bytes of the version in decimal, then the
 * description, script and key run together. A null text adds nothing, and a negative version keeps
 * its minus sign. Changing any one of the four inputs changes the key. DBUpdateAppKey prefixes a
 * fixed word to its argument.
 */
#include "ExDBUpdateKey.h"
#include "ExFormat.h"

#include <gtest/gtest.h>

TEST(DBUpdateKey, CoversVersionDescriptionScriptAndKeyJoinedAsUtf8AndIsStoredSigned)
{
    const QString script = QStringLiteral("CREATE TABLE Ação (Id INTEGER)^");
    const qint32 key = DBUpdateKey(12, QStringLiteral("Descrição"), script, QStringLiteral("zelpar42"));
    EXPECT_EQ(key, StrCrc32(QStringLiteral("12Descrição%1zelpar42").arg(script).toUtf8()));
    EXPECT_EQ(DBUpdateKey(0, QString(), QStringLiteral("abc"), QString()), StrCrc32(QByteArray("0abc")));
    EXPECT_EQ(DBUpdateKey(-5, QStringLiteral("d"), QStringLiteral("s"), QStringLiteral("k")), StrCrc32(QByteArray("-5dsk")));
    EXPECT_NE(key, DBUpdateKey(12, QStringLiteral("Descricao"), script, QStringLiteral("zelpar42")));
    EXPECT_NE(key, DBUpdateKey(12, QStringLiteral("Descrição"), script, QStringLiteral("zelpar43")));
    EXPECT_NE(key, DBUpdateKey(13, QStringLiteral("Descrição"), script, QStringLiteral("zelpar42")));
    EXPECT_EQ(DBUpdateAppKey(QStringLiteral("42")), QStringLiteral("zelpar42"));
}
