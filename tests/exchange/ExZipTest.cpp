/*
 * Tests the zip helpers: ZipStreamToFile packs a device into a password-protected archive with one
 * entry, UnzipEntryToStream extracts an entry chosen by index into a device, and TExZipDeflate
 * with ZipDeflatedToFile packs data that is deflated as it is written. Each test writes its
 * archives into a temporary directory owned by the fixture. The archives are then checked in three
 * ways: directly through libzip (entry name, method, encryption, the password check byte), through
 * the external unzip, zip and python3 tools, and through the exact Portuguese error texts that
 * ErrorOf captures. The sample XML holds accented text and the random bytes come from a fixed
 * seed, so every run sees the same data.
 */
#include "ErrorOf.h"
#include "ExZip.h"
#include "ExZipDeflate.h"
#include "TestFiles.h"

#include <QBuffer>
#include <QDir>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Password for the archives the tests make; wrong passwords are built separately as "erradaN"
// candidates.
const QString kSenha = QStringLiteral("39887123456");
const QString kEntry = QStringLiteral("Zelpar.xml");

// Two hundred near-identical UTF-8 elements with multibyte characters, so the document deflates
// well below its size and non-ASCII bytes go through unchanged.
QByteArray SampleXml()
{
    QByteArray xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Arquivo>").toUtf8();
    for (int i = 0; i < 200; ++i)
        xml += QStringLiteral("<Nome>SÃO JOSÉ DA CONCEIÇÃO %1</Nome>").arg(i).toUtf8();
    return xml + "</Arquivo>\n";
}

// The fixed seed gives the same bytes on every run, so a failure repeats. Values spread evenly
// over 0..255 do not compress, which is what the tests use to force a stored entry.
QByteArray RandomBytes(qsizetype size)
{
    QByteArray bytes(size, Qt::Uninitialized);
    QRandomGenerator generator(20240305);
    for (char &c : bytes)
        c = static_cast<char>(generator.bounded(256));
    return bytes;
}

// The buffer is left positioned at its end, so every archive made through this helper also checks
// that ZipStreamToFile rewinds its device.
void Zip(const QByteArray &data, const QString &fileName, const QString &password, const QString &entry = kEntry)
{
    QBuffer buffer;
    buffer.setData(data);
    buffer.open(QIODevice::ReadOnly);
    buffer.seek(data.size());  // read from the start whatever the position
    ZipStreamToFile(buffer, entry, fileName, password);
}

// Extracts one entry into a fresh buffer and returns all of it; the default maxSize of -1 is
// handed on to UnzipEntryToStream as it is.
QByteArray Unzip(const QString &fileName, const QString &password, int index = 0, qint64 maxSize = -1)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    UnzipEntryToStream(fileName, buffer, password, index, maxSize);
    return buffer.data();
}

// Fields start at -1, so an archive that cannot be opened yields a method that never equals the
// store or deflate values the tests expect.
struct EntryInfo
{
    QString Name;
    int Method = -1;
    int Encryption = -1;
};

// Name, method and encryption of the entry at Index, as the central directory says.
EntryInfo StatOf(const QString &fileName, int index)
{
    // The open error code is ignored; a failed open simply returns the default EntryInfo.
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    if (!archive)
        return {};
    zip_stat_t stat{};
    zip_stat_index(archive, static_cast<zip_uint64_t>(index), 0, &stat);
    EntryInfo info{QString::fromUtf8(stat.name), stat.comp_method, stat.encryption_method};
    // zip_discard closes the archive without writing anything back, which is all a read-only
    // lookup needs.
    zip_discard(archive);
    return info;
}

// True when the password passes the one-byte check of the entry (the entry opens).
bool PassesCheckByte(const QString &fileName, const QByteArray &password)
{
    // Opening an encrypted entry decrypts only its 12-byte encryption header, so success here says
    // nothing about the data or its CRC.
    int error = 0;
    zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    zip_file_t *file = zip_fopen_index_encrypted(archive, 0, 0, password.constData());
    if (file)
        zip_fclose(file);
    zip_discard(archive);
    return file != nullptr;
}

// The first Count passwords "erradaN" that a wrong password's one-byte check lets
// through for the archive's first entry.
QList<QByteArray> LuckyPasswords(const QString &fileName, int count)
{
    QList<QByteArray> lucky;
    int error = 0;
    // The archive is opened once and reused for every candidate. A null archive ends the loop at
    // once.
    zip_t *archive = zip_open(QFile::encodeName(fileName).constData(), ZIP_RDONLY, &error);
    // The cap of count * 1000 candidates bounds the search. With one wrong password in 256 passing
    // the check, 400 lucky ones need about 102,400 tries, well under the 400,000 allowed.
    for (int i = 0; archive && lucky.size() < count && i < count * 1000; ++i) {
        const QByteArray candidate = "errada" + QByteArray::number(i);
        if (zip_file_t *file = zip_fopen_index_encrypted(archive, 0, 0, candidate.constData())) {
            zip_fclose(file);
            lucky << candidate;
        }
    }
    zip_discard(archive);
    return lucky;
}

struct ProcessResult
{
    int ExitCode;
    QByteArray Output;
};

// Output of the external tools run in the test directory; a process that has not finished within
// 60 s gives exit code -1.
ProcessResult RunTool(const QString &program, const QStringList &arguments, const QString &folder)
{
    QProcess process;
    process.setWorkingDirectory(folder);
    // Stderr is merged into Output, so a tool's complaint shows in the assertion message; any such
    // text also makes an output comparison fail.
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForFinished(60000))
        return {-1, "timeout"};
    return {process.exitCode(), process.readAll()};
}

// Data written into the deflating device in pieces of Piece bytes (all at once for
// 0), then packed.
void ZipDeflated(const QByteArray &data, qsizetype piece, const QString &fileName, const QString &password)
{
    // A piece size of 0 becomes the whole data, clamped to at least 1 so the loop always advances.
    // For example, 20 bytes in pieces of 7 are written as 7, 7 and 6, and each write must report
    // exactly its length.
    TExZipDeflate entry;
    const qsizetype step = piece ? piece : std::max<qsizetype>(data.size(), 1);
    // Empty data writes nothing, leaving the deflating device to pack an empty entry.
    for (qsizetype i = 0; i < data.size(); i += step)
        ASSERT_EQ(entry.write(data.mid(i, step)), std::min(data.size() - i, step));
    ZipDeflatedToFile(entry, kEntry, fileName, password);
}

// A document of Lines elements of about 45 bytes.
QByteArray LongXml(int lines)
{
    // 800000 lines make roughly 36 MB, enough to cross many pieces of the deflating device.
    QByteArray xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Arquivo>\n";
    for (int i = 0; i < lines; ++i)
        xml += QStringLiteral("  <Nome>SÃO JOSÉ DA CONCEIÇÃO %1</Nome>\n").arg(i).toUtf8();
    return xml + "</Arquivo>\n";
}

// The archive's bytes without the entry's time (in its local header and in the
// central directory): the second each archive was made in.
QByteArray WithoutTime(const QString &fileName)
{
    // A file that cannot be read gives empty bytes.
    QFile file(fileName);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    QByteArray bytes = file.readAll();
    // Searching again from at + 1 reaches every occurrence of a signature. Bytes inside the data
    // that happen to match are cleared alike in both archives being compared, so the comparison
    // still holds.
    const auto clear = [&bytes](const QByteArray &signature, qsizetype offset) {
        for (qsizetype at = bytes.indexOf(signature); at >= 0; at = bytes.indexOf(signature, at + 1))
            bytes.replace(at + offset, 4, QByteArray(4, '\0'));
    };
    // In a local header the DOS time and date sit at offset 10, after the signature, version,
    // flags and method. In a central directory record they sit at offset 12, because of the extra
    // "version made by" field.
    clear(QByteArray("PK\x03\x04", 4), 10);
    clear(QByteArray("PK\x01\x02", 4), 12);
    return bytes;
}

// The fixture gives each test a fresh QTemporaryDir, so tests can reuse file names without seeing
// one another's files.
class ExZip : public ::testing::Test
{
protected:
    QString Path(const QString &name) const { return m_dir.filePath(name); }
    QTemporaryDir m_dir;
};

} // namespace

TEST_F(ExZip, AnEntryWithAccentsComesBackUnderAnAccentedPath)
{
    // The accented archive path checks that the file name reaches libzip through QFile::encodeName
    // both when packing and when reading.
    const QString fileName = Path(QStringLiteral("Exportação São José.dat"));
    Zip(SampleXml(), fileName, kSenha);
    const EntryInfo info = StatOf(fileName, 0);
    EXPECT_EQ(info.Name, kEntry);
    EXPECT_EQ(info.Method, ZIP_CM_DEFLATE);
    EXPECT_EQ(info.Encryption, ZIP_EM_TRAD_PKWARE);

    // Appended to what the stream already holds.
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    buffer.write("antes|");
    UnzipEntryToStream(fileName, buffer, kSenha, 0);
    EXPECT_EQ(buffer.data(), "antes|" + SampleXml());
}

TEST_F(ExZip, IncompressibleDataIsStored)
{
    const QString fileName = Path(QStringLiteral("aleatorio.dat"));
    // 20000 random bytes would grow if deflated, so the entry must be stored and still come back
    // byte for byte.
    const QByteArray data = RandomBytes(20000);
    Zip(data, fileName, kSenha);
    EXPECT_EQ(StatOf(fileName, 0).Method, ZIP_CM_STORE);
    EXPECT_EQ(Unzip(fileName, kSenha), data);
}

// The method is the smaller one, told from the entry as deflated, with or without the
// encryption header a password adds.
TEST_F(ExZip, DataIsDeflatedOnlyWhenThatMakesItSmaller)
{
    const struct
    {
        const char *Nome;
        QByteArray Data;
        QString Password;
        int Method;
    } casos[] = {
        {"a document with a password", SampleXml(), kSenha, ZIP_CM_DEFLATE},
        {"a document without one", SampleXml(), QString(), ZIP_CM_DEFLATE},
        {"random bytes without a password", RandomBytes(20000), QString(), ZIP_CM_STORE},
        {"a few bytes", "abc", kSenha, ZIP_CM_STORE},
        {"nothing", QByteArray(), kSenha, ZIP_CM_STORE},
    };
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.Nome);
        // Every case reuses one file name, relying on Zip replacing any earlier archive, as
        // WritingTwiceLeavesOneFreshEntry checks.
        const QString fileName = Path(QStringLiteral("metodo.dat"));
        Zip(caso.Data, fileName, caso.Password);
        EXPECT_EQ(StatOf(fileName, 0).Method, caso.Method);
        EXPECT_EQ(Unzip(fileName, caso.Password), caso.Data);
    }
}

// Any device is packed whole from its start, not only a buffer.
TEST_F(ExZip, AFileIsPackedWholeFromItsStart)
{
    // ReadWrite creates the file, and the write leaves the position at its end.
    QFile source(Path(QStringLiteral("documento.xml")));
    ASSERT_TRUE(source.open(QIODevice::ReadWrite));
    source.write(SampleXml());  // left at its end
    const QString fileName = Path(QStringLiteral("arquivo.dat"));
    ZipStreamToFile(source, kEntry, fileName, kSenha);
    EXPECT_EQ(Unzip(fileName, kSenha), SampleXml());
}

TEST_F(ExZip, WritingTwiceLeavesOneFreshEntry)
{
    const QString fileName = Path(QStringLiteral("duas.dat"));
    Zip("primeiro", fileName, kSenha);
    Zip("segundo", fileName, kSenha);
    // The second archive replaces the first rather than adding an entry, so index 1 is out of
    // range.
    EXPECT_EQ(Unzip(fileName, kSenha), "segundo");
    EXPECT_TRUE(ErrorOf([&] { Unzip(fileName, kSenha, 1); }).contains(QStringLiteral("fora dos limites")));
    // Only the archive remains in the directory, so packing leaves no temporary files behind.
    EXPECT_EQ(QDir(m_dir.path()).entryList(QDir::Files), QStringList{QStringLiteral("duas.dat")});
}

TEST_F(ExZip, AWrongPasswordFailsWithThePortugueseError)
{
    const QString fileName = Path(QStringLiteral("senha.dat"));
    Zip(SampleXml(), fileName, kSenha);
    // A wrong password and an empty one must give the same message, and neither may write any
    // bytes to the output.
    for (const QString &wrong : {QStringLiteral("123"), QString()}) {
        QBuffer buffer;
        buffer.open(QIODevice::WriteOnly);
        EXPECT_EQ(ErrorOf([&] { UnzipEntryToStream(fileName, buffer, wrong, 0); }),
                  QStringLiteral("Senha incorreta para o arquivo compactado:\r") + fileName);
        EXPECT_TRUE(buffer.data().isEmpty());
    }
}

// One wrong password in 256 passes the check byte; the CRC (or the broken deflate
// stream) must still turn it away, for a stored entry and for a deflated one.
TEST_F(ExZip, AWrongPasswordThatPassesTheCheckByteIsStillRefused)
{
    const struct
    {
        const char *Name;
        QByteArray Data;
    } entries[] = {{"stored", RandomBytes(5000)}, {"deflated", SampleXml()}};
    for (const auto &entry : entries) {
        const QString fileName = Path(QString::fromLatin1(entry.Name) + QStringLiteral(".dat"));
        Zip(entry.Data, fileName, kSenha);
        QByteArray lucky;
        // 5000 candidates make a miss very unlikely: (255/256)^5000 is about e^-19.5, or 3e-9.
        for (int i = 0; i < 5000 && lucky.isEmpty(); ++i) {
            const QByteArray candidate = "errada" + QByteArray::number(i);
            if (PassesCheckByte(fileName, candidate))
                lucky = candidate;
        }
        ASSERT_FALSE(lucky.isEmpty()) << entry.Name;
        EXPECT_EQ(ErrorOf([&] { Unzip(fileName, QString::fromLatin1(lucky)); }),
                  QStringLiteral("Senha incorreta para o arquivo compactado:\r") + fileName)
            << entry.Name << " " << lucky.constData();
    }
}

// Noise that the inflater takes for a short stream of its own, ended early and refused
// only by the CRC, is a wrong password too: one lucky password in a hundred or so does
// this, so many are tried.
TEST_F(ExZip, EveryWrongPasswordThatPassesTheCheckByteIsRefusedAsSuch)
{
    const QString fileName = Path(QStringLiteral("muitas.dat"));
    Zip(SampleXml(), fileName, kSenha);
    // The 400 lucky passwords are all tried and every mismatch is collected, so one failure
    // reports every offending password at once.
    const QList<QByteArray> lucky = LuckyPasswords(fileName, 400);
    ASSERT_EQ(lucky.size(), 400);
    const QString esperado = QStringLiteral("Senha incorreta para o arquivo compactado:\r") + fileName;
    QStringList outros;
    for (const QByteArray &senha : lucky) {
        const QString erro = ErrorOf([&] { Unzip(fileName, QString::fromLatin1(senha)); });
        if (erro != esperado)
            outros << QString::fromLatin1(senha) + QStringLiteral(": ") + erro;
    }
    EXPECT_TRUE(outros.isEmpty()) << qPrintable(outros.join(QLatin1Char('\n')));
}

TEST_F(ExZip, OtherReadersOpenOurArchiveWithThePassword)
{
    const QString fileName = Path(QStringLiteral("interop.dat"));
    Zip(SampleXml(), fileName, kSenha);

    // "unzip -p" writes the entry to stdout, which RunTool captures; the test needs unzip and
    // python3 on the PATH.
    const ProcessResult unzip = RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), kSenha,
                                                              fileName, kEntry}, m_dir.path());
    EXPECT_EQ(unzip.ExitCode, 0) << unzip.Output.constData();
    EXPECT_EQ(unzip.Output, SampleXml());

    const QString script = QStringLiteral(
        "import sys, zipfile\n"
        "z = zipfile.ZipFile(sys.argv[1])\n"
        "sys.stdout.buffer.write(z.read(z.namelist()[0], pwd=sys.argv[2].encode()))\n");
    const ProcessResult python = RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, fileName, kSenha},
                                     m_dir.path());
    EXPECT_EQ(python.ExitCode, 0) << python.Output.constData();
    EXPECT_EQ(python.Output, SampleXml());
}

TEST_F(ExZip, AnArchiveMadeByZipWithAPasswordOpens)
{
    QFile plain(Path(QStringLiteral("Qualquer Nome.xml")));
    ASSERT_TRUE(plain.open(QIODevice::WriteOnly));
    plain.write(SampleXml());
    plain.close();
    const QString fileName = Path(QStringLiteral("QIVLUME teste.dat"));
    // The external zip stores the entry under its own file name, not kEntry, so extraction by
    // index 0 still finds it.
    const ProcessResult zip = RunTool(QStringLiteral("zip"), {QStringLiteral("-q"), QStringLiteral("-9"),
                                                          QStringLiteral("-P"), kSenha, fileName,
                                                          QStringLiteral("Qualquer Nome.xml")}, m_dir.path());
    ASSERT_EQ(zip.ExitCode, 0) << zip.Output.constData();
    EXPECT_EQ(Unzip(fileName, kSenha), SampleXml());
    EXPECT_FALSE(ErrorOf([&] { Unzip(fileName, QStringLiteral("outra")); }).isEmpty());
}

TEST_F(ExZip, AnEntryOverTheLimitIsRefusedBeforeInflating)
{
    const QString fileName = Path(QStringLiteral("grande.dat"));
    // 3 MiB of zeros deflate to a tiny entry, so only the size recorded for the entry can reveal
    // that it is over the limit.
    const QByteArray zeros(3 * 1024 * 1024, '\0');
    Zip(zeros, fileName, kSenha);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    EXPECT_TRUE(ErrorOf([&] { UnzipEntryToStream(fileName, buffer, kSenha, 0, 1024 * 1024); })
                    .startsWith(QStringLiteral("O conteúdo do arquivo compactado excede o tamanho máximo")));
    EXPECT_TRUE(buffer.data().isEmpty());
    // A limit equal to the entry's size is accepted, so only sizes strictly above the limit are
    // refused.
    EXPECT_EQ(Unzip(fileName, kSenha, 0, zeros.size()).size(), zeros.size());
}

TEST_F(ExZip, TwoEntriesOfOneNameAreExtractedByIndex)
{
    const QString fileName = Path(QStringLiteral("repetido.zip"));
    // The warning that Python's zipfile gives for a duplicate name is silenced, so the tool's
    // merged output stays clean.
    const QString script = QStringLiteral(
        "import sys, warnings, zipfile\n"
        "warnings.simplefilter('ignore')\n"
        "with zipfile.ZipFile(sys.argv[1], 'w', zipfile.ZIP_DEFLATED) as z:\n"
        "    z.writestr('Zelpar.xml', b'antigo')\n"
        "    z.writestr('Zelpar.xml', b'novo')\n");
    const ProcessResult python = RunTool(QStringLiteral("python3"), {QStringLiteral("-c"), script, fileName}, m_dir.path());
    ASSERT_EQ(python.ExitCode, 0) << python.Output.constData();
    // Without a password both entries extract, the older at index 0, which shows that extraction
    // goes by index and not by name.
    EXPECT_EQ(Unzip(fileName, QString(), 0), "antigo");
    EXPECT_EQ(Unzip(fileName, QString(), 1), "novo");
}

TEST_F(ExZip, MissingOrDamagedArchivesRaise)
{
    const QString missing = Path(QStringLiteral("nao-existe.dat"));
    EXPECT_EQ(ErrorOf([&] { Unzip(missing, kSenha); }), QStringLiteral("Erro ao carregar o arquivo:\r") + missing);

    const QString damaged = Path(QStringLiteral("danificado.dat"));
    QFile file(damaged);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("isto não é um arquivo zip");
    file.close();
    EXPECT_TRUE(ErrorOf([&] { Unzip(damaged, kSenha); }).startsWith(QStringLiteral("Erro no arquivo compactado:")));

    const QString valid = Path(QStringLiteral("valido.dat"));
    Zip("x", valid, kSenha);
    // A negative index is refused with the same range error as an index past the end.
    EXPECT_TRUE(ErrorOf([&] { Unzip(valid, kSenha, -1); }).contains(QStringLiteral("fora dos limites")));
}

TEST_F(ExZip, DamagedDataIsReportedAsADamagedArchiveNotAsAWrongPassword)
{
    QByteArray xml;
    for (int i = 0; i < 50; ++i)
        xml += SampleXml();  // about 300 KB, deflated to a few KB
    for (const QString &senha : {kSenha, QString()}) {
        // The password's length (11 or 0) goes into the file name, so the two runs write separate
        // files.
        const QString fileName = Path(QStringLiteral("danificado%1.dat").arg(senha.size()));
        Zip(xml, fileName, senha);
        QFile file(fileName);
        ASSERT_TRUE(file.open(QIODevice::ReadWrite));
        QByteArray bytes = file.readAll();
        // The middle byte lies inside the deflated data, which takes up almost all of the file.
        // XOR with 0x55 always changes it.
        const qsizetype middle = bytes.size() / 2;
        bytes[middle] = char(bytes[middle] ^ 0x55);
        file.seek(0);
        file.write(bytes);
        file.close();
        const QString erro = ErrorOf([&] { Unzip(fileName, senha); });
        // Depending on where the flipped bit falls, inflating either fails or succeeds with the
        // wrong content, which the CRC catches. Either result is accepted, but a wrong-password
        // message is not, even though the check byte still passes.
        EXPECT_TRUE(erro == QStringLiteral("Erro no arquivo compactado:\r%1\rOs dados compactados estão danificados.").arg(fileName) ||
                    erro == QStringLiteral("Erro no arquivo compactado:\r%1\rO conteúdo descompactado não confere com o "
                                           "CRC gravado no arquivo.").arg(fileName))
            << qPrintable(erro);
    }
}

// What is deflated as it is written comes out as the archive of the whole content:
// the same bytes without a password (headers, method and deflated data), the same
// method, size and content with one (its encryption header is random).
TEST_F(ExZip, DeflatedAsWrittenMakesTheArchiveOfTheWholeContent)
{
    const struct
    {
        const char *Nome;
        QByteArray Data;
        qsizetype Piece;
        int Method;
    } casos[] = {
        {"a document in small pieces", LongXml(20000), 7, ZIP_CM_DEFLATE},
        {"a document at once", LongXml(20000), 0, ZIP_CM_DEFLATE},
        {"a document over several of the pieces deflated", LongXml(800000), 4096, ZIP_CM_DEFLATE},
        {"a small document", SampleXml(), 10, ZIP_CM_DEFLATE},
        {"random bytes kept plain", RandomBytes(TExZipDeflate::kPlainKept), 1000, ZIP_CM_STORE},
        {"a few bytes", "abc", 1, ZIP_CM_STORE},
        {"nothing", QByteArray(), 0, ZIP_CM_STORE},
    };
    for (const auto &caso : casos) {
        for (const QString &senha : {QString(), kSenha}) {
            SCOPED_TRACE(
                QStringLiteral("%1, password \"%2\"").arg(QString::fromLatin1(caso.Nome), senha).toStdString());
            const QString deflated = Path(QStringLiteral("deflated.dat"));
            const QString whole = Path(QStringLiteral("whole.dat"));
            ZipDeflated(caso.Data, caso.Piece, deflated, senha);
            Zip(caso.Data, whole, senha);
            EXPECT_EQ(StatOf(deflated, 0).Method, caso.Method);
            // EXPECT_TRUE on the comparison keeps a failure from printing megabytes of content.
            EXPECT_TRUE(Unzip(deflated, senha) == caso.Data);
            if (senha.isEmpty())
                EXPECT_TRUE(WithoutTime(deflated) == WithoutTime(whole));
            else
                EXPECT_EQ(QFile(deflated).size(), QFile(whole).size());
        }
    }
}

// Past the plain bytes kept, random data is still packed (deflated, a little larger
// than itself) and comes back whole; other readers open what is deflated as written.
TEST_F(ExZip, DeflatedAsWrittenComesBackWholeInEveryReader)
{
    const QString aleatorio = Path(QStringLiteral("aleatorio.dat"));
    const QByteArray data = RandomBytes(3 * TExZipDeflate::kPlainKept);
    // Three times kPlainKept random bytes are written in pieces of 5000, so the writes run well
    // past the bytes kept plain.
    ZipDeflated(data, 5000, aleatorio, kSenha);
    EXPECT_EQ(StatOf(aleatorio, 0).Method, ZIP_CM_DEFLATE);
    EXPECT_TRUE(Unzip(aleatorio, kSenha) == data);

    const QString documento = Path(QStringLiteral("documento.dat"));
    // A document written 100 bytes at a time must also open in the external unzip with the
    // password.
    ZipDeflated(LongXml(5000), 100, documento, kSenha);
    const ProcessResult unzip = RunTool(QStringLiteral("unzip"), {QStringLiteral("-p"), QStringLiteral("-P"), kSenha,
                                                              documento, kEntry}, m_dir.path());
    EXPECT_EQ(unzip.ExitCode, 0);
    EXPECT_TRUE(unzip.Output == LongXml(5000));
}
