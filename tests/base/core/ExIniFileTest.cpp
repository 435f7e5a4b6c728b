/*
 * Tests TExIniFile, an INI reader and writer that edits a file line by line so everything it does
 * not touch stays byte for byte. Section and key names match without case, and values are trimmed.
 * A write replaces the file only when the new line differs, and it refuses values or keys holding
 * line breaks. Typed values use fixed forms, with dates and times stored as day numbers. Each test
 * works inside a TestProgramDir, writes files with WriteBytes and compares them with ReadBytes.
 */
#include "ErrorOf.h"
#include "ExException.h"
#include "ExIniFile.h"
#include "LocaleScope.h"
#include "TestProgramDir.h"
#include "TestFiles.h"

#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>
#include <sys/stat.h>

namespace {

// A failing ASSERT_TRUE here returns only from this helper; the calling test goes on.
void WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

} // namespace

TEST(ExIniFile, UnchangedLinesAreWrittenBackByteForByte)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/teste.ini");
    const QByteArray original = "; comentário\n[Geral]\nNome=Zé\n\n[Banco]\nPorta=2817\n";
    WriteBytes(path, original);

    TExIniFile ini(path);
    // Changes just the value; the key keeps the spelling it has in the file.
    ini.WriteString("banco", "PORTA", "3050");  // matched without case, spelling kept
    EXPECT_EQ(ReadBytes(path), "; comentário\n[Geral]\nNome=Zé\n\n[Banco]\nPorta=3050\n");
    ini.WriteString("Banco", "Porta", "2817");
    // Writing the old value back restores the original bytes exactly.
    EXPECT_EQ(ReadBytes(path), original);

    ini.WriteString("Geral", "Cidade", "Curitiba");  // after the last line of its section
    ini.WriteString("Novo", "Chave", "1");           // a new section after a blank line
    EXPECT_EQ(ReadBytes(path),
              "; comentário\n[Geral]\nNome=Zé\nCidade=Curitiba\n\n[Banco]\nPorta=2817\n\n[Novo]\nChave=1\n");
    EXPECT_EQ(TExIniFile(path).ReadSections(), QStringList({"Geral", "Banco", "Novo"}));
    EXPECT_EQ(TExIniFile(path).ReadSection("geral"), QStringList({"Nome", "Cidade"}));
}

// Each write replaces the file (a new one renamed over it): the inode tells.
TEST(ExIniFile, AWriteThatChangesNothingLeavesTheFileAsItIs)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/mesmo.ini");
    // Gives 0 when stat fails, which the ASSERT_NE below treats as no file.
    const auto inode = [&] {
        struct stat info{};
        return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : ino_t(0);
    };
    TExIniFile ini(path);
    ini.WriteString("Relatorio", "MarginLeft", "12");
    const ino_t written = inode();
    ASSERT_NE(written, ino_t(0));
    // The value is the same once trimmed and the keys differ only in case, so no new file is
    // written and the inode stays.
    ini.WriteString("relatorio", "MARGINLEFT", " 12 ");
    EXPECT_EQ(inode(), written) << "the same line: not written again";
    ini.WriteString("Relatorio", "MarginLeft", "15");
    EXPECT_NE(inode(), written);
    EXPECT_EQ(ReadBytes(path), "[Relatorio]\nMarginLeft=15\n");
}

TEST(ExIniFile, WindowsLineBreaksAreKept)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/crlf.ini");
    WriteBytes(path, "[A]\r\nX=1\r\n");
    TExIniFile ini(path);
    ini.WriteString("A", "Y", "2");
    // The added line takes the file's CRLF ending.
    EXPECT_EQ(ReadBytes(path), "[A]\r\nX=1\r\nY=2\r\n");
}

TEST(ExIniFile, ValuesAreTrimmedOnWriteAndRead)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/trim.ini");
    WriteBytes(path, "[S]\nLido=  com blanks \t\n");
    TExIniFile ini(path);
    // Spaces and tabs around a stored value are dropped on read.
    EXPECT_EQ(ini.ReadString("S", "Lido", ""), "com blanks");
    ini.WriteString("S", "Gravado", "  valor  ");
    EXPECT_TRUE(ReadBytes(path).contains("Gravado=valor\n"));
    EXPECT_EQ(ini.ReadString("s", "gravado", ""), "valor");
    EXPECT_EQ(ini.ReadString("S", "Falta", "padrão"), "padrão");
}

class ExIniFileUnderLocale : public ::testing::TestWithParam<const char *>
{
};

TEST_P(ExIniFileUnderLocale, TypedValuesRoundTripInTheirStoredForms)
{
    LocaleScope locale(GetParam());
    TestProgramDir dir;
    const QString path = dir.File("Config/tipos.ini");
    {
        TExIniFile ini(path);
        ini.WriteInteger("T", "Inteiro", -42);
        ini.WriteBool("T", "Sim", true);
        ini.WriteBool("T", "Nao", false);
        ini.WriteFloat("T", "Real", 12.5);
        ini.WriteFloat("T", "Grande", 1e20);
        ini.WriteDateTime("T", "Momento", QDateTime(QDate(2025, 3, 7), QTime(18, 0)));
        ini.WriteDate("T", "Dia", QDate(2025, 3, 7));
        ini.WriteTime("T", "Hora", QTime(6, 0));
    }
    // Booleans are stored as 1 and 0. A date-time is a day number, where 45723 is 7 Mar 2025 and
    // .75 of a day is 18:00. A time alone is just the fraction, 0.25 for 06:00.
    EXPECT_EQ(ReadBytes(path), "[T]\nInteiro=-42\nSim=1\nNao=0\nReal=12.5\nGrande=1E20\nMomento=45723.75\n"
                               "Dia=45723\nHora=0.25\n");
    TExIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("T", "Inteiro", 0), -42);
    EXPECT_TRUE(ini.ReadBool("T", "Sim", false));
    EXPECT_FALSE(ini.ReadBool("T", "Nao", true));
    EXPECT_EQ(ini.ReadFloat("T", "Real", 0), 12.5);
    EXPECT_EQ(ini.ReadFloat("T", "Grande", 0), 1e20);
    EXPECT_EQ(ini.ReadDateTime("T", "Momento", {}), QDateTime(QDate(2025, 3, 7), QTime(18, 0)));
    // ReadDate keeps the whole-day part of a date-time value and ReadTime keeps the fraction.
    EXPECT_EQ(ini.ReadDate("T", "Momento", {}), QDate(2025, 3, 7));
    EXPECT_EQ(ini.ReadTime("T", "Momento", {}), QTime(18, 0));
    EXPECT_EQ(ini.ReadDate("T", "Dia", {}), QDate(2025, 3, 7));
    EXPECT_EQ(ini.ReadTime("T", "Hora", {}), QTime(6, 0));
}

INSTANTIATE_TEST_SUITE_P(Locales, ExIniFileUnderLocale, ::testing::ValuesIn(kTestLocales));

TEST(ExIniFile, UnreadableTextsGiveTheDefaults)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/ruim.ini");
    WriteBytes(path, "[T]\nInteiro=12a\nReal=12,5\nSim=\nOutro=-1\nLetra=1abc\n");
    TExIniFile ini(path);
    // "12a" is not a whole integer and "12,5" lacks the point, so both give the default.
    EXPECT_EQ(ini.ReadInteger("T", "Inteiro", 7), 7);
    EXPECT_EQ(ini.ReadFloat("T", "Real", 3.5), 3.5);
    // An empty value gives the default, while "-1" is false because only a leading "1" reads as
    // true.
    EXPECT_TRUE(ini.ReadBool("T", "Sim", true));
    EXPECT_FALSE(ini.ReadBool("T", "Outro", true));  // yes only when it starts with "1"
    EXPECT_TRUE(ini.ReadBool("T", "Letra", false));
}

TEST(ExIniFile, DeletesKeysAndSections)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/apagar.ini");
    WriteBytes(path, "[A]\nX=1\nY=2\n[B]\nZ=3\n");
    TExIniFile ini(path);
    // Names match without case here too.
    ini.DeleteKey("a", "x");
    ini.EraseSection("B");
    EXPECT_EQ(ReadBytes(path), "[A]\nY=2\n");
    EXPECT_FALSE(ini.ValueExists("A", "X"));
    EXPECT_FALSE(ini.SectionExists("B"));
}

TEST(ExIniFile, OwnerOnlyFilesAndWriteFailures)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/segredo.ini");
    TExIniFile secret(path, true);
    secret.WriteString("S", "Senha", "x");
    // True as the second argument leaves no read permission for group or others.
    EXPECT_EQ(QFileInfo(path).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    // The parent directories do not exist, so the write fails with the message checked below.
    TExIniFile nowhere(dir.File("naoexiste/sub/arquivo.ini"));
    const QString unwritten = ErrorOf([&] { nowhere.WriteString("S", "K", "v"); });
    EXPECT_TRUE(unwritten.startsWith("Não foi possível gravar o arquivo")) << unwritten.toStdString();
}

TEST(ExIniFile, LineBreaksInsideAValueAreRefusedAndTheFileStaysAsItWas)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/teste.ini");
    WriteBytes(path, "[Config]\nSMTPUsuario=ana\n");
    TExIniFile ini(path);
    // A value with a line break could otherwise add a section or key to the file; each attempt
    // throws before anything is written.
    for (const char *value : {"Att,\n[Outra]\nSMTPSenha=x", "linha\rnova"})
        EXPECT_THROW(ini.WriteString("Config", "SMTPAssinatura", value), Exception);
    EXPECT_THROW(ini.WriteString("Config", "Chave\nOutra", "x"), Exception);
    EXPECT_EQ(ReadBytes(path), "[Config]\nSMTPUsuario=ana\n");
    EXPECT_EQ(TExIniFile(path).ReadSections(), QStringList({"Config"}));
}

TEST(ExIniFile, AFileInCodePage1252KeepsItsAccentsThroughAWrite)
{
    TestProgramDir dir;
    const QString path = dir.File("Config/teste.ini");
    WriteBytes(path, "[Config]\nCidade=S\xE3o Paulo\n");
    TExIniFile ini(path);
    // The file is not UTF-8 and is read as code page 1252. Writing another key leaves that line's
    // bytes as they were, so it reads the same again.
    EXPECT_EQ(ini.ReadString("Config", "Cidade", ""), QStringLiteral("São Paulo"));
    ini.WriteString("Config", "Porta", "25");
    EXPECT_EQ(TExIniFile(path).ReadString("Config", "Cidade", ""), QStringLiteral("São Paulo"));
}
