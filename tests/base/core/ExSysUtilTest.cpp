/*
 * Tests program-folder paths, the per-process temporary folder and numbered temporary names,
 * file-name character rules, DeleteFileChecked, the Portuguese texts for system errors, GUID text
 * and Base64 forms, and the operating-system names.
 */
#include "ErrorOf.h"
#include "ExException.h"
#include "LocaleScope.h"
#include "ExSysUtil.h"
#include "TestProgramDir.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QUuid>
#include <cerrno>
#include <gtest/gtest.h>

TEST(ExSysUtil, ProgramFilesSitInTheProgramFolderByNameOnly)
{
    TestProgramDir dir;
    const QString root = dir.Path() + "/";
    EXPECT_EQ(AppDir(), root);
    // Folders end with '/'.
    EXPECT_EQ(AppDir("Config"), root + "Config/");
    EXPECT_EQ(AppFile("Dados.fdb"), root + "Dados.fdb");
    // Only the file name is kept, so any folder in the argument, Windows style included, is
    // dropped.
    EXPECT_EQ(AppFile("C:\\outro\\Dados.fdb"), root + "Dados.fdb");
    EXPECT_EQ(AppSubDirFile("Config", "/tmp/Zelpar.ini"), root + "Config/Zelpar.ini");
}

TEST(ExSysUtil, TempDirIsPrivateToTheProcess)
{
    const QString dir = TempDir();
    EXPECT_TRUE(dir.endsWith('/'));
    EXPECT_EQ(QFileInfo(dir).permissions() & 0x0077, QFileDevice::Permissions());  // no group or other bits
    // Every call gives the same folder.
    EXPECT_EQ(TempDir(), dir);
    EXPECT_EQ(TempFile("x.txt"), dir + "x.txt");
}

TEST(ExSysUtil, UniqueTempNamesAreCreatedExclusivelyInTurn)
{
    const QString dir = TempDir();
    // The folder is emptied first so numbering starts at TMP0.
    for (const QString &name : QDir(dir).entryList(QDir::Files))
        QFile::remove(dir + name);
    EXPECT_EQ(UniqueTempFile(), dir + "TMP0.TMP");
    // UniqueTempFile creates the file, so the next call moves on to TMP1.
    EXPECT_TRUE(QFile::exists(dir + "TMP0.TMP"));
    EXPECT_EQ(UniqueTempFile(), dir + "TMP1.TMP");
    // The extension is trimmed: a blank one gives a bare name, and " zip " gives ".zip".
    EXPECT_EQ(UniqueTempFileName(" "), dir + "TMP0");
    EXPECT_EQ(UniqueTempFileName(" zip "), dir + "TMP0.zip");
}

TEST(ExSysUtil, FileNameCharacters)
{
    EXPECT_EQ(RemoveInvalidFileNameChars("a:b/c?d"), "abcd");
    EXPECT_EQ(RemoveInvalidFileNameChars("\"*<>\\|x"), "x");
    // A name made only of blanks is invalid.
    EXPECT_FALSE(IsValidFileName("   "));
    EXPECT_FALSE(IsValidFileName("a|b"));
    EXPECT_TRUE(IsValidFileName("Pedido 12.pdf"));
}

TEST(ExSysUtil, DeleteFileCheckedRaisesOnlyWhenAsked)
{
    TestProgramDir dir;
    const QString missing = dir.File("nao-existe.txt");
    EXPECT_NO_THROW(DeleteFileChecked(missing, false));
    // A missing file raises only when the second argument is true.
    EXPECT_THROW(DeleteFileChecked(missing, true), Exception);
    QFile file(dir.File("a.txt"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    DeleteFileChecked(file.fileName(), true);
    EXPECT_FALSE(file.exists());
}

TEST(ExSysUtil, CommonCausesOfAFailedFileAccessArePortugueseWhateverTheLocale)
{
    // The C locale shows the texts do not come from the system locale.
    const LocaleScope cLocale("C");
    const struct
    {
        int Error;
        const char *Text;
    } cases[] = {
        {ENOENT, "Arquivo não encontrado"},
        {ENOTDIR, "Arquivo não encontrado"},
        {EACCES, "Permissão negada"},
        {EPERM, "Permissão negada"},
        {ENOSPC, "Não há espaço livre no disco"},
        {EROFS, "O disco não aceita gravação"},
        {EISDIR, "Existe uma pasta com esse nome"},
        {EIO, "Erro do sistema operacional (código 5)"},  // a sentence, then the code
    };
    for (const auto &c : cases)
        EXPECT_EQ(SysErrorText(c.Error), QString::fromUtf8(c.Text)) << c.Error;

    TestProgramDir dir;
    const QString missing = dir.File("nao-existe.txt");
    // The failure message quotes the path and then appends the cause text.
    EXPECT_EQ(ErrorOf([&] { DeleteFileChecked(missing, true); }),
              "Não foi possível excluir o arquivo \"" + missing + "\": Arquivo não encontrado");
}

TEST(ExSysUtil, GuidTextsAndBase64)
{
    const QRegularExpression form("^[0-9A-F]{8}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{4}-[0-9A-F]{12}$");
    // Upper-case hex in 8-4-4-4-12 groups, without braces.
    EXPECT_TRUE(form.match(NewGUIDText()).hasMatch());
    EXPECT_NE(NewGUIDText(), NewGUIDText());
    const QUuid guid("{00112233-4455-6677-8899-AABBCCDDEEFF}");
    EXPECT_EQ(GUIDToText(guid), "00112233-4455-6677-8899-AABBCCDDEEFF");
    // Memory order: the first three groups little-endian.
    EXPECT_EQ(QByteArray::fromBase64(GUIDToBase64(guid).toLatin1()).toHex(), "33221100554477668899aabbccddeeff");
    // Sixteen bytes make 24 Base64 characters with padding. The 22 here show the "==" is dropped.
    EXPECT_EQ(NewGUIDBase64().size(), 22);
}

TEST(ExSysUtil, SystemNamesAreTheRealOnes)
{
    // The exact name pins this test to Linux. The version must have two or three numeric parts.
    EXPECT_EQ(OSName(), "Linux");
    EXPECT_TRUE(QRegularExpression("^\\d+\\.\\d+(\\.\\d+)?$").match(OSVersionText()).hasMatch()) << OSVersionText().toStdString();
    EXPECT_FALSE(OSUserName().isEmpty());
}
