#include "BinBufWriter.h"
#include "ExDBUpdateItems.h"
#include "ExDBUpdateKey.h"
#include "ExException.h"
#include "ExInstalacao.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"

#include <QFile>
#include <gtest/gtest.h>
#include <limits>

namespace {

const QString kAppKey = DBUpdateAppKey(TExInstalacao::ChaveInternaPadrao());

QString WriteFile(const TestProgramDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.File(name);
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        throw std::runtime_error("cannot write the test file");
    return path;
}

QString LoadError(const QString &path)
{
    TExDBUpdateItems items;
    return ErrorOf([&] { items.LoadFromFile(path); });
}

QList<int> VisibleVersions(TExDBUpdateItems &items)
{
    QList<int> versions;
    for (items.First(); !items.Eof(); items.Next())
        versions << items.Version();
    return versions;
}

// A row written with its correct key.
QList<QVariant> Row(int version, const QString &description, const QString &script)
{
    return {version, description, script, DBUpdateKey(version, description, script, kAppKey)};
}

QByteArray Xml(const QString &rows)
{
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
               "<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
               "<FIELD attrname=\"SCRIPT\" fieldtype=\"bin.hex\" SUBTYPE=\"Text\"/>"
               "<FIELD attrname=\"version\" fieldtype=\"i4\"/>"
               "<FIELD attrname=\"Extra\" fieldtype=\"string\" WIDTH=\"10\"/>"
               "<FIELD attrname=\"Description\" fieldtype=\"string\" WIDTH=\"100\"/>"
               "<FIELD attrname=\"UPDATEKEY\" fieldtype=\"i4\"/>"
               "</FIELDS><PARAMS/></METADATA><ROWDATA>%1</ROWDATA></DATAPACKET>")
        .arg(rows)
        .toUtf8();
}

QString XmlRow(int version, const QString &description, const QString &script, qint32 key)
{
    QString escaped = description.toHtmlEscaped();
    return QStringLiteral("<ROW RowState=\"4\" SCRIPT=\"%1\" version=\"%2\" Extra=\"x\" Description=\"%3\" UPDATEKEY=\"%4\"/>")
        .arg(QString::fromLatin1(script.toUtf8().toBase64()))
        .arg(version)
        .arg(escaped)
        .arg(key);
}

} // namespace

TEST(DBUpdateItems, ShippedFileHoldsTheSchemaVersionsInOrderWithValidKeys)
{
    TExDBUpdateItems items;
    items.LoadFromFile(ShippedUpdateFile());
    ASSERT_FALSE(items.IsEmpty());
    int expected = 1;
    for (items.First(); !items.Eof(); items.Next(), ++expected) {
        EXPECT_EQ(items.Version(), expected);
        EXPECT_FALSE(items.Description().isEmpty());
        EXPECT_TRUE(items.Script().trimmed().endsWith(QLatin1Char('^'))) << items.Version();
        EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey)) << items.Version();
    }
    items.First();
    EXPECT_EQ(ErrorOf([&] { items.CheckUpdateKey(QStringLiteral("zelpar0")); }),
              QStringLiteral("Arquivo de atualização com problema."));
}

TEST(DBUpdateItems, BinaryFileFindsFieldsByNameInAnyOrderAndCase)
{
    TestProgramDir dir;
    TBinBufWriter writer({{QStringLiteral("updatekey"), 0, ExBinBuf::ftInteger},
                          {QStringLiteral("Outro"), 0, ExBinBuf::ftLargeint},
                          {QStringLiteral("SCRIPT"), 0, ExBinBuf::ftMemo},
                          {QStringLiteral("description"), 100, ExBinBuf::ftString},
                          {QStringLiteral("VERSION"), 0, ExBinBuf::ftInteger}});
    const QString script = QStringLiteral("UPDATE Config SET Valor = 'ção'^");
    writer.AddRecord({DBUpdateKey(9, QStringLiteral("Nove"), script, kAppKey), qint64(1) << 40, script,
                      QStringLiteral("Nove"), 9});
    writer.AddRecord({DBUpdateKey(2, QStringLiteral("Dois"), QString(), kAppKey), QVariant(), QVariant(),
                      QStringLiteral("Dois"), 2});
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("a.dbu"), writer.Data()));

    EXPECT_EQ(VisibleVersions(items), (QList<int>{2, 9}));
    items.First();
    EXPECT_EQ(items.Script(), QString());  // a NULL script reads empty
    EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey));
    items.Last();
    EXPECT_EQ(items.Version(), 9);
    EXPECT_EQ(items.Script(), script);
    EXPECT_EQ(items.Description(), QStringLiteral("Nove"));
    EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey));
}

TEST(DBUpdateItems, XmlDataPacketIsReadLikeTheBinaryFile)
{
    TestProgramDir dir;
    const QString script = QStringLiteral("CREATE TABLE \"Ação\" (Id INTEGER)^\r\nSELECT 1 FROM RDB$DATABASE^");
    const QString description = QStringLiteral("Tabela <nova> & \"ação\"");
    const QByteArray xml = Xml(XmlRow(4, description, script, DBUpdateKey(4, description, script, kAppKey)) +
                               XmlRow(3, QStringLiteral("Três"), QString(), DBUpdateKey(3, QStringLiteral("Três"), QString(), kAppKey)));
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("x.dbu"), xml));

    EXPECT_EQ(VisibleVersions(items), (QList<int>{3, 4}));
    items.Last();
    EXPECT_EQ(items.Description(), description);
    EXPECT_EQ(items.Script(), script);
    EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey));
}

TEST(DBUpdateItems, RefusesRepeatedVersionsMissingFieldsAndDamagedFiles)
{
    TestProgramDir dir;
    const QString problem = QStringLiteral("Arquivo de atualização com problema.");

    TBinBufWriter repeated(DBUpdateFields());
    repeated.AddRecord(Row(1, QStringLiteral("a"), QStringLiteral("A^")));
    repeated.AddRecord(Row(2, QStringLiteral("b"), QStringLiteral("B^")));
    repeated.AddRecord(Row(1, QStringLiteral("c"), QStringLiteral("C^")));
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("rep.dbu"), repeated.Data())), problem);

    const QString xmlRepeated = XmlRow(5, QStringLiteral("a"), QString(), 0) + XmlRow(5, QStringLiteral("b"), QString(), 0);
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("rep.xml"), Xml(xmlRepeated))), problem);

    TBinBufWriter noKey({{QStringLiteral("Version"), 0, ExBinBuf::ftInteger},
                         {QStringLiteral("Description"), 100, ExBinBuf::ftString},
                         {QStringLiteral("Script"), 0, ExBinBuf::ftMemo}});
    noKey.AddRecord({1, QStringLiteral("a"), QStringLiteral("A^")});
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("nokey.dbu"), noKey.Data())), problem);

    TBinBufWriter good(DBUpdateFields());
    good.AddRecord(Row(1, QStringLiteral("a"), QStringLiteral("CREATE TABLE T (Id INTEGER)^")));
    const QByteArray whole = good.Data();
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("cut.dbu"), whole.left(whole.size() - 5))), problem);
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("text.dbu"), "Version;Description\n1;a\n")), problem);
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("badxml.dbu"), Xml(XmlRow(1, "a", "", 0)).chopped(12))), problem);
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("good.dbu"), whole)), QString());
}

TEST(DBUpdateItems, EditedRowFailsItsKeyCheck)
{
    TestProgramDir dir;
    TBinBufWriter writer(DBUpdateFields());
    const QList<QVariant> row = Row(7, QStringLiteral("Original"), QStringLiteral("A^"));
    writer.AddRecord({row[0], QStringLiteral("Editada"), row[2], row[3]});
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("e.dbu"), writer.Data()));
    EXPECT_THROW(items.CheckUpdateKey(kAppKey), Exception);
}

TEST(DBUpdateItems, VersionRangeLimitsTheVisibleItemsWithoutOverflow)
{
    TestProgramDir dir;
    TBinBufWriter writer(DBUpdateFields());
    for (int v : {3, 4, 5, 6, 7, 8, std::numeric_limits<int>::max()})
        writer.AddRecord(Row(v, QStringLiteral("v"), QString()));
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("r.dbu"), writer.Data()));

    items.SetVersionRange(6, std::numeric_limits<qint32>::max());
    EXPECT_EQ(VisibleVersions(items), (QList<int>{6, 7, 8, std::numeric_limits<int>::max()}));
    EXPECT_EQ(items.RecordCount(), 4);
    items.SetVersionRange(qint64(std::numeric_limits<qint32>::max()) + 1, std::numeric_limits<qint32>::max());
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_TRUE(items.Eof());
    items.Last();
    EXPECT_TRUE(items.Eof());
    items.CancelRange();
    EXPECT_EQ(items.RecordCount(), 7);
    items.Last();
    EXPECT_EQ(items.Version(), std::numeric_limits<int>::max());
}

TEST(DBUpdateItems, EmptyFileHasNoItems)
{
    TestProgramDir dir;
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("vazio.dbu"), TBinBufWriter(DBUpdateFields()).Data()));
    EXPECT_TRUE(items.IsEmpty());
    items.Last();
    EXPECT_TRUE(items.Eof());
}
