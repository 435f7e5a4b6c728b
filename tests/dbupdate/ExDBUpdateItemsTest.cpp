/*
 * Checks how database update files are loaded, filtered and key-checked, and how the writer and
 * the command-line tool produce them. Platform-made fixtures in binary and XML form are loaded and
 * compared row by row with a companion ".expected" text file. Other tests build binary files in
 * memory with TBinBufWriter, write them into a temporary program directory and load them with
 * TExDBUpdateItems. Items are walked with First, Next and Eof, while Last and a version range
 * narrow what is visible, and load errors come back as message strings through LoadError. The last
 * group runs the external tool under a zero umask and inspects its exit code, its output and the
 * file's mode.
 */
#include "BinBufWriter.h"
#include "ExDBUpdateItems.h"
#include "ExDBUpdateKey.h"
#include "ExException.h"
#include "ExInstalacao.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "TestFiles.h"

#include <QFile>
#include <QProcess>
#include <QtEndian>
#include <gtest/gtest.h>
#include <limits>
#include <sys/stat.h>

namespace {

// The key the application signs with, derived from the installation's default internal key; rows
// made by Row and by the tool pass CheckUpdateKey with it.
const QString kAppKey = DBUpdateAppKey(TExInstalacao::ChaveInternaPadrao());
// The key the platform's files were signed with.
const QString kFixtureKey = QStringLiteral("zelparKq7vT2pW9xZ4mR8c");
// In every fixture only this version's key fails the check with kFixtureKey, and every other row
// must pass it.
constexpr int kWrongKeyVersion = 4;  // signed wrongly on purpose in the fixtures

QString Fixture(const QString &name)
{
    // ZELPAR_UPDATE_FIXTURES is a string-literal macro joined to the slash at compile time, so the
    // build fixes the fixture directory.
    return QStringLiteral(ZELPAR_UPDATE_FIXTURES "/") + name;
}

// Written owner-writable only, whatever the umask or the checkout's modes.
QString WriteFile(const TestProgramDir &dir, const QString &name, const QByteArray &bytes)
{
    const QString path = dir.File(name);
    QFile file(path);
    // Any failed open, short write or failed mode change throws, so no test goes on to load a
    // partial file. The mode is owner read-write and read-only for everyone else, because the
    // loader refuses files that others may write.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() ||
        !file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                             QFileDevice::ReadOther))
        throw std::runtime_error("cannot write the test file");
    return path;
}

QString LoadError(const QString &path)
{
    TExDBUpdateItems items;
    // Gives the message of whatever the load throws, or an empty string when it loads; tests
    // compare it with QString() to mean success.
    return ErrorOf([&] { items.LoadFromFile(path); });
}

QList<int> VisibleVersions(TExDBUpdateItems &items)
{
    QList<int> versions;
    // Walks only the items the current version range leaves visible, in the collection's order,
    // which is by version even when the file stores them otherwise.
    for (items.First(); !items.Eof(); items.Next())
        versions << items.Version();
    return versions;
}

// A row written with its correct key.
QList<QVariant> Row(int version, const QString &description, const QString &script)
{
    // The key is computed over the same version, description and script with kAppKey, so each such
    // row passes CheckUpdateKey(kAppKey).
    return {version, description, script, DBUpdateKey(version, description, script, kAppKey)};
}

struct ExpectedRow
{
    int Version = 0;
    QString Description;
    QString Script;
    int UpdateKey = 0;
};

// "\xNN" back to its byte; the rest as it stands.
QByteArray Unescape(const QByteArray &text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // The i + 3 bound requires the backslash, the x and both hex digits to lie inside the
        // text; a shorter tail is copied byte by byte. In a text of size 5 with the escape at i =
        // 1, 4 < 5 holds, the two digits become one byte, and i jumps past them.
        if (text[i] == '\\' && i + 3 < text.size() && text[i + 1] == 'x') {
            out.append(static_cast<char>(text.mid(i + 2, 2).toInt(nullptr, 16)));
            i += 3;
        } else {
            out.append(text[i]);
        }
    }
    return out;
}

// What the platform's data set reads back from a fixture: "row N", then Name=value
// lines, and "rows N" at the end.
QList<ExpectedRow> ReadExpected(const QString &path)
{
    QList<ExpectedRow> rows;
    qsizetype total = -1;
    // Lines before the first "row" line and fields with unknown names are ignored, so the file may
    // carry more fields than the four compared here.
    for (const QByteArray &line : ReadBytes(path).split('\n')) {
        if (line.startsWith("row "))
            rows.append(ExpectedRow{});
        else if (line.startsWith("rows "))
            total = line.mid(5).toInt();
        // A "row N" or "rows N" line has no '=', so after starting a row or setting the total it
        // is skipped here.
        const qsizetype eq = line.indexOf('=');
        if (eq < 0 || rows.isEmpty())
            continue;
        const QByteArray name = line.left(eq);
        // Values are escaped text, unescaped first and then decoded as UTF-8, so one multi-byte
        // character may appear as several \xNN escapes.
        const QString value = QString::fromUtf8(Unescape(line.mid(eq + 1)));
        ExpectedRow &row = rows.last();
        if (name == "Version")
            row.Version = value.toInt();
        else if (name == "Description")
            row.Description = value;
        else if (name == "Script")
            row.Script = value;
        else if (name == "UpdateKey")
            row.UpdateKey = value.toInt();
    }
    // Without a "rows" line the total stays at -1, so that case throws just as a count mismatch
    // does, and a truncated expected file cannot pass with fewer rows.
    if (total != rows.size())
        throw std::runtime_error("bad expected file " + path.toStdString());
    return rows;
}

class PlatformUpdateFile : public ::testing::TestWithParam<const char *>
{
protected:
    QString Name() const { return QString::fromLatin1(GetParam()); }

    void Load()
    {
        // The fixture is copied through WriteFile so that its mode passes the loader's writability
        // check whatever the checkout's modes are.
        items.LoadFromFile(WriteFile(dir, Name(), ReadBytes(Fixture(Name()))));
    }

    TestProgramDir dir;
    TExDBUpdateItems items;
};

} // namespace

TEST_P(PlatformUpdateFile, ReadsBackTheLiveRowsExactlyAsThePlatformDoes)
{
    Load();
    const QList<ExpectedRow> expected = ReadExpected(Fixture(Name() + QStringLiteral(".expected")));
    // The count is asserted first, so a short or long file stops the test before the row-by-row
    // comparison.
    ASSERT_EQ(items.RecordCount(), expected.size());
    items.First();
    for (const ExpectedRow &row : expected) {
        ASSERT_FALSE(items.Eof());
        EXPECT_EQ(items.Version(), row.Version);
        // Each mismatch is tagged with the expected version, so the failing row can be found in
        // the .expected file.
        EXPECT_EQ(items.Description(), row.Description) << row.Version;
        EXPECT_EQ(items.Script(), row.Script) << row.Version;
        EXPECT_EQ(items.UpdateKey(), row.UpdateKey) << row.Version;
        items.Next();
    }
    EXPECT_TRUE(items.Eof());
}

TEST_P(PlatformUpdateFile, EveryKeyPassesTheRunnersCheckButTheOneSignedWrongly)
{
    Load();
    for (items.First(); !items.Eof(); items.Next()) {
        if (items.Version() != kWrongKeyVersion) {
            // The check uses the fixtures' key, not kAppKey, and the version is streamed into any
            // failure.
            EXPECT_NO_THROW(items.CheckUpdateKey(kFixtureKey)) << items.Version();
            continue;
        }
        try {
            items.CheckUpdateKey(kFixtureKey);
            ADD_FAILURE() << "the wrong key of version 4 passed";
        } catch (const Exception &e) {
            // The rejection must carry the generic problem message, the same text that load errors
            // begin with.
            EXPECT_EQ(e.Message(), TExDBUpdateItems::ProblemMessage());
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Fixtures, PlatformUpdateFile,
                         ::testing::Values("utf8-plain.bin", "utf8-plain.xml", "utf8-merged.bin", "utf8-merged.xml",
                                           "utf8-deleted.bin", "utf8-deleted.xml", "utf8-edited.bin",
                                           "utf8-edited.xml"),
                         [](const auto &fixture) {
                             // gtest accepts only letters, digits and underscores in parameter
                             // names, so '-' and '.' become '_', as in utf8_plain_bin.
                             std::string name = fixture.param;
                             for (char &c : name)
                                 if (c == '-' || c == '.')
                                     c = '_';
                             return name;
                         });

TEST(DBUpdateItems, WriterGivenTheMergedRowsWritesTheSameBytesAsThePlatform)
{
    // Rebuilds the merged binary fixture from its expected rows using the update field layout;
    // equal bytes show the writer lays out fields and records as the platform does.
    TBinBufWriter writer(DBUpdateFields());
    for (const ExpectedRow &row : ReadExpected(Fixture(QStringLiteral("utf8-merged.bin.expected"))))
        writer.AddRecord({row.Version, row.Description, row.Script, row.UpdateKey});
    const QByteArray platform = ReadBytes(Fixture(QStringLiteral("utf8-merged.bin")));
    // Sizes are compared first, so a length difference is reported plainly before the whole-buffer
    // comparison.
    ASSERT_EQ(writer.Data().size(), platform.size());
    EXPECT_TRUE(writer.Data() == platform);
}

TEST(DBUpdateItems, ShippedFileHoldsTheSchemaVersionsInOrderWithValidKeys)
{
    TExDBUpdateItems items;
    items.LoadFromFile(ShippedUpdateFile());
    ASSERT_FALSE(items.IsEmpty());
    int expected = 1;
    // Versions must run 1, 2, 3 and on without gaps; each needs a description, a script ending in
    // '^' once whitespace is trimmed, and a key valid under kAppKey.
    for (items.First(); !items.Eof(); items.Next(), ++expected) {
        EXPECT_EQ(items.Version(), expected);
        EXPECT_FALSE(items.Description().isEmpty());
        EXPECT_TRUE(items.Script().trimmed().endsWith(QLatin1Char('^'))) << items.Version();
        EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey)) << items.Version();
    }
    items.First();
    // With any other key, the first item's check fails with the generic problem message.
    EXPECT_EQ(ErrorOf([&] { items.CheckUpdateKey(QStringLiteral("zelpar0")); }),
              QStringLiteral("Arquivo de atualização com problema."));
}

TEST(DBUpdateItems, BinaryFileFindsFieldsByNameInAnyOrderAndCaseAndNullsTakeNoBytes)
{
    TestProgramDir dir;
    // The field names differ in case and order from the update layout, and an extra large-integer
    // field sits among them; the loader still finds the four fields it needs by name.
    TBinBufWriter writer({{QStringLiteral("updatekey"), 0, ExBinBuf::ftInteger},
                          {QStringLiteral("Outro"), 0, ExBinBuf::ftLargeint},
                          {QStringLiteral("SCRIPT"), 0, ExBinBuf::ftMemo},
                          {QStringLiteral("description"), 100, ExBinBuf::ftString},
                          {QStringLiteral("VERSION"), 0, ExBinBuf::ftInteger}});
    const QString script = QStringLiteral("UPDATE Config SET Valor = 'ção'^");
    writer.AddRecord({DBUpdateKey(9, QStringLiteral("Nove"), script, kAppKey), qint64(1) << 40, script,
                      QStringLiteral("Nove"), 9});
    // Script, Description and the extra field are NULL here. The key is computed over empty
    // strings and passes below, so NULL reads as empty.
    writer.AddRecord({DBUpdateKey(2, QString(), QString(), kAppKey), QVariant(), QVariant(), QVariant(), 2});
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("a.dbu"), writer.Data()));

    // The records are written as 9 and then 2, and the items come back ordered by version.
    EXPECT_EQ(VisibleVersions(items), (QList<int>{2, 9}));
    items.First();
    EXPECT_EQ(items.Script(), QString());  // NULL fields read empty, the next field intact
    EXPECT_EQ(items.Description(), QString());
    EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey));
    items.Last();
    EXPECT_EQ(items.Version(), 9);
    EXPECT_EQ(items.Script(), script);
    EXPECT_EQ(items.Description(), QStringLiteral("Nove"));
    EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey));
}

TEST(DBUpdateItems, XmlMemoIsPlainTextEvenWhenItLooksLikeBase64AndBinaryFieldsAreDecoded)
{
    TestProgramDir dir;
    const QByteArray xml =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
        "<FIELD attrname=\"Version\" fieldname=\"Version\" fieldtype=\"i4\"/>"
        "<FIELD width=\"100\" attrname=\"Description\" fieldname=\"Description\" fieldtype=\"string\"/>"
        "<FIELD subtype=\"Text\" attrname=\"Script\" fieldname=\"Script\" fieldtype=\"bin.hex\"/>"
        "<FIELD subtype=\"Binary\" attrname=\"Dados\" fieldname=\"Dados\" fieldtype=\"bin.hex\"/>"
        "<FIELD attrname=\"UpdateKey\" fieldname=\"UpdateKey\" fieldtype=\"i4\"/>"
        "</FIELDS><PARAMS AUTOINCVALUE=\"1\"/></METADATA><ROWDATA>"
        "<ROW Script=\"QUJD\" Version=\"1\" Dados=\"w6dhbw==\" UpdateKey=\"0\" Description=\"a\"/>"
        "</ROWDATA></DATAPACKET>";
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("x.dbu"), xml));
    ASSERT_EQ(items.RecordCount(), 1);
    EXPECT_EQ(items.Script(), QStringLiteral("QUJD"));

    QByteArray badBinary = xml;
    // Invalid base64 in the binary field makes the load fail with a message that names the field.
    badBinary.replace("w6dhbw==", "n\xC3\xA3o base64!");
    EXPECT_TRUE(LoadError(WriteFile(dir, QStringLiteral("y.dbu"), badBinary)).contains(QStringLiteral("Dados")));
}

TEST(DBUpdateItems, DamagedOrTruncatedFilesAreRefusedWithWhatIsWrong)
{
    TestProgramDir dir;
    const QByteArray bin = ReadBytes(Fixture(QStringLiteral("utf8-merged.bin")));
    const QByteArray xml = ReadBytes(Fixture(QStringLiteral("utf8-merged.xml")));
    QByteArray hugeLength = bin;  // the first script claims 2 GB: never read past the end
    // The four bytes before the first script's text are its length field; 0x7FFFFFFF there must be
    // refused as running past the end rather than read.
    const qsizetype scriptLength = bin.indexOf("/* Cria") - 4;
    qToLittleEndian<quint32>(0x7FFFFFFF, hugeLength.data() + scriptLength);
    QByteArray unknownType = bin;
    unknownType[0x28] = 99;  // the first field's type

    // Version 1 appears twice with version 2 between the copies, and the load must still refuse
    // it.
    TBinBufWriter repeated(DBUpdateFields());
    repeated.AddRecord(Row(1, QStringLiteral("a"), QStringLiteral("A^")));
    repeated.AddRecord(Row(2, QStringLiteral("b"), QStringLiteral("B^")));
    repeated.AddRecord(Row(1, QStringLiteral("c"), QStringLiteral("C^")));
    // This layout lacks only UpdateKey, so the error must name that field.
    TBinBufWriter noKey({{QStringLiteral("Version"), 0, ExBinBuf::ftInteger},
                         {QStringLiteral("Description"), 100, ExBinBuf::ftString},
                         {QStringLiteral("Script"), 0, ExBinBuf::ftMemo}});
    noKey.AddRecord({1, QStringLiteral("a"), QStringLiteral("A^")});

    const QString truncated = QStringLiteral("O arquivo termina antes do fim dos dados");
    // Cut points: 40 bytes ends inside the field list, 5000 inside the first script, and
    // chopped(2) drops the last key's final bytes; each must report the truncation.
    const struct
    {
        const char *name;
        QByteArray bytes;
        QString detail;
    } cases[] = {
        {"cut in the field list", bin.left(40), truncated},
        {"cut in the first script", bin.left(5000), truncated},
        {"cut in the last key", bin.chopped(2), truncated},
        {"length past the end", hugeLength, truncated},
        {"unknown field type", unknownType, QStringLiteral("Tipo de campo 99 não suportado.")},
        {"cut XML", xml.left(xml.size() / 2), QStringLiteral("Pacote de dados XML inválido")},
        {"not a data packet", "Version;Description\n1;a\n", QStringLiteral("formato de dados conhecido")},
        {"repeated version", repeated.Data(), QStringLiteral("A versão 1 aparece mais de uma vez.")},
        {"missing field", noKey.Data(), QStringLiteral("Falta o campo \"UpdateKey\".")},
    };
    for (const auto &c : cases) {
        const QString path = WriteFile(dir, QStringLiteral("f.dbu"), c.bytes);
        const QString error = LoadError(path);
        // Every refusal starts with the generic problem message, two carriage returns and the
        // file's path, and then carries the specific detail.
        EXPECT_TRUE(error.startsWith(TExDBUpdateItems::ProblemMessage() + QStringLiteral("\r\r") + path))
            << c.name << ": " << error.toStdString();
        EXPECT_TRUE(error.contains(c.detail)) << c.name << ": " << error.toStdString();
    }
    // The same path rewritten with the intact bytes loads without error, so the refusals came from
    // the damage and not from the path.
    EXPECT_EQ(LoadError(WriteFile(dir, QStringLiteral("f.dbu"), bin)), QString());
}

TEST(DBUpdateItems, FileThatOthersMayWriteIsRefused)
{
    TestProgramDir dir;
    const QString path = WriteFile(dir, QStringLiteral("Zelpar.dbu"), ReadBytes(Fixture(QStringLiteral("utf8-merged.bin"))));
    // Any group or other write bit is refused: 0664 and 0620 grant group write and 0646 grants
    // other write, while 0644, 0600 and 0444 load.
    const struct
    {
        mode_t mode;
        bool refused;
    } cases[] = {{0664, true}, {0646, true}, {0620, true}, {0644, false}, {0600, false}, {0444, false}};
    for (const auto &c : cases) {
        // chmod is called directly because WriteFile always sets its own mode.
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), c.mode), 0);
        // A refused load reports UnsafeFileMessage for the full path, and an accepted one reports
        // nothing.
        EXPECT_EQ(LoadError(path), c.refused ? TExDBUpdateItems::UnsafeFileMessage(path) : QString())
            << std::oct << c.mode;
    }
    EXPECT_EQ(TExDBUpdateItems::UnsafeFileMessage(QStringLiteral("/x/Zelpar.dbu")),
              QStringLiteral("O arquivo de atualização \"/x/Zelpar.dbu\" pode ser alterado por outros usuários e não será aplicado."));
}

TEST(DBUpdateItems, VersionRangeLimitsTheVisibleItemsWithoutOverflow)
{
    TestProgramDir dir;
    TBinBufWriter writer(DBUpdateFields());
    // The last version is INT_MAX, so both the range's upper end and the step past it are tried at
    // the limit.
    for (int v : {3, 4, 5, 6, 7, 8, std::numeric_limits<int>::max()})
        writer.AddRecord(Row(v, QStringLiteral("v"), QString()));
    TExDBUpdateItems items;
    items.LoadFromFile(WriteFile(dir, QStringLiteral("r.dbu"), writer.Data()));

    // The range includes both ends: from 6 to INT_MAX leaves 6, 7, 8 and INT_MAX, and RecordCount
    // counts only those four.
    items.SetVersionRange(6, std::numeric_limits<qint32>::max());
    EXPECT_EQ(VisibleVersions(items), (QList<int>{6, 7, 8, std::numeric_limits<int>::max()}));
    EXPECT_EQ(items.RecordCount(), 4);
    // The lower bound INT_MAX + 1 is passed as a 64-bit value. No item lies at or above it, so
    // nothing shows and Last stays at Eof instead of landing on an item.
    items.SetVersionRange(qint64(std::numeric_limits<qint32>::max()) + 1, std::numeric_limits<qint32>::max());
    EXPECT_TRUE(items.IsEmpty());
    EXPECT_TRUE(items.Eof());
    items.Last();
    EXPECT_TRUE(items.Eof());
    // Cancelling the range brings back all seven items, and Last then reaches the INT_MAX one.
    items.CancelRange();
    EXPECT_EQ(items.RecordCount(), 7);
    items.Last();
    EXPECT_EQ(items.Version(), std::numeric_limits<int>::max());
}

TEST(DBUpdateItems, EmptyFileHasNoItems)
{
    TestProgramDir dir;
    TExDBUpdateItems items;
    // A file with the field layout and no records loads as empty, and Last on it leaves Eof true.
    items.LoadFromFile(WriteFile(dir, QStringLiteral("vazio.dbu"), TBinBufWriter(DBUpdateFields()).Data()));
    EXPECT_TRUE(items.IsEmpty());
    items.Last();
    EXPECT_TRUE(items.Eof());
}

namespace {

// Runs the update-file tool; the umask is opened wide so that the file's mode comes
// from the tool alone.
int RunTool(const QStringList &args, QString *errors)
{
    // The zero umask covers only the start and the wait, so the 0644 checked later is the tool's
    // own choice; the old mask is put back right after.
    const mode_t old = ::umask(0);
    QProcess tool;
    tool.start(QStringLiteral(ZELPAR_GERAR_DBU), args);
    // The wait is at most 60 seconds; a timeout or crash gives -1, otherwise the tool's exit code
    // is returned.
    const bool finished = tool.waitForFinished(60000);
    ::umask(old);
    *errors = QString::fromUtf8(tool.readAllStandardError());
    return finished && tool.exitStatus() == QProcess::NormalExit ? tool.exitCode() : -1;
}

QString Cedillas(int count)
{
    return QString(count, QChar(0x00E7));  // two bytes each in UTF-8
}

} // namespace

TEST(GerarDbuTool, RefusesADescriptionOverOneHundredBytesThoughUnderOneHundredCharacters)
{
    TestProgramDir dir;
    // 51 cedillas make a description of 102 bytes but only 51 characters, so the tool exits with
    // 1, reports the byte count and writes no file.
    const QString script = WriteFile(dir, QStringLiteral("0001.sql"),
                                     (QStringLiteral("-- ") + Cedillas(51) + QStringLiteral("\nSELECT 1 FROM RDB$DATABASE^\n")).toUtf8());
    const QString output = dir.File(QStringLiteral("Zelpar.dbu"));
    QString errors;
    EXPECT_EQ(RunTool({output, script}, &errors), 1);
    EXPECT_TRUE(errors.contains(QStringLiteral("a descrição tem 102 bytes (UTF-8); o máximo é 100."))) << errors.toStdString();
    EXPECT_FALSE(QFile::exists(output));

    // The writer keeps the same 100-byte limit: 50 cedillas are exactly 100 bytes and pass, and
    // one more ASCII letter makes 101 and is refused.
    TBinBufWriter writer(DBUpdateFields());
    EXPECT_NO_THROW(writer.AddRecord(Row(1, Cedillas(50), QString())));
    try {
        writer.AddRecord(Row(2, Cedillas(50) + QLatin1Char('x'), QString()));
        ADD_FAILURE() << "a description of 101 bytes was written";
    } catch (const Exception &e) {
        EXPECT_EQ(e.Message(), QStringLiteral("O campo \"Description\" aceita no máximo 100 bytes (UTF-8); o valor tem 101."));
    }
}

TEST(GerarDbuTool, WritesAFileOnlyItsOwnerMayChangeSignedWithTheBuiltInKey)
{
    TestProgramDir dir;
    // The description comes from the script's first "--" line and the script is what follows it,
    // as the checks on version 1 show.
    const QString first = WriteFile(dir, QStringLiteral("0001.sql"),
                                    (QStringLiteral("-- ") + Cedillas(50) + QStringLiteral("\nSELECT 1 FROM RDB$DATABASE^\n")).toUtf8());
    const QString second = WriteFile(dir, QStringLiteral("0002.sql"), "-- Vazio\n");
    const QString output = dir.File(QStringLiteral("Zelpar.dbu"));
    QString errors;
    // The script files are passed out of order and still come out as versions 1 and 2, with the
    // cedilla file as version 1.
    ASSERT_EQ(RunTool({output, second, first}, &errors), 0) << errors.toStdString();

    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(output).constData(), &st), 0);
    // With the umask cleared in RunTool, 0644 can only be the mode the tool sets itself.
    EXPECT_EQ(st.st_mode & 07777, 0644u);
    TExDBUpdateItems items;
    items.LoadFromFile(output);
    EXPECT_EQ(VisibleVersions(items), (QList<int>{1, 2}));
    items.First();
    EXPECT_EQ(items.Description(), Cedillas(50));
    EXPECT_EQ(items.Script(), QStringLiteral("SELECT 1 FROM RDB$DATABASE^\n"));
    EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey));
    items.Last();
    // A script file holding only its description line gives an empty script whose key still
    // passes.
    EXPECT_EQ(items.Script(), QString());
    EXPECT_NO_THROW(items.CheckUpdateKey(kAppKey));
}
