/*
 * Tests the per-computer settings store that ConfigLocal() keeps in an ini file under the program
 * folder's Config directory, one instance per process until LiberarConfigLocal drops it. Each test
 * gets its own program folder from TestProgramDir, and the store is released after each test, so
 * every test starts from a fresh read. The helpers read and write the file's bytes directly, so
 * tests can check the exact text the store writes and feed it hand-written values.
 */
#include "ErrorOf.h"
#include "ExCrypt.h"
#include "ExInstalacao.h"
#include "TestProgramDir.h"
#include "uConfigLocal.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// A fresh computer: its own program folder and a store made on first use.
class ConfigLocalTest : public ::testing::Test
{
protected:
    // The installation is reloaded once m_dir exists, and the store is released after each test,
    // so no test reads another's store.
    void SetUp() override { RecarregarInstalacao(); }
    void TearDown() override { LiberarConfigLocal(); }

    QString IniPath() const { return m_dir.File("Config/Zelpar.ini"); }
    QByteArray IniBytes() const
    {
        QFile file(IniPath());
        // A missing file reads as an empty byte array.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    void WriteIni(const QByteArray &bytes)
    {
        QFile file(IniPath());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }

    TestProgramDir m_dir;
};

} // namespace

TEST_F(ConfigLocalTest, FreshComputerReadsTheDefaults)
{
    TConfigLocal *c = ConfigLocal();
    EXPECT_FALSE(c->AutoPesquisarCEP());
    EXPECT_TRUE(c->VerificarNovosArquivosQiv());
    EXPECT_FALSE(c->OrdenarDadosGrid());
    EXPECT_EQ(c->IntervaloVerificacao(), 1800);
    EXPECT_EQ(c->SMTPServidor(), "");
    EXPECT_EQ(c->SMTPPorta(), 587);
    EXPECT_TRUE(c->SMTPAutenticar());
    EXPECT_TRUE(c->SMTPUsarTLS());
    EXPECT_EQ(c->SMTPUsuario(), "");
    EXPECT_EQ(c->SMTPSenha(), "");
    EXPECT_EQ(c->SMTPCopiaPara(), "");
    EXPECT_FALSE(c->SMTPConfigurado());
    // Keys without a typed getter are read through the Def readers, which return the given default
    // when the key is absent.
    EXPECT_TRUE(c->ReadBoolDef("AvisarSenhaPadrao", true));
    EXPECT_EQ(c->ReadIntegerDef("DataAtualizacao", 0), 0);
    EXPECT_EQ(c->ReadStringDef("DirImp", "/home/vendas"), "/home/vendas");
    EXPECT_FALSE(QFile::exists(IniPath()));  // reading writes nothing
    EXPECT_EQ(ConfigLocal(), c);            // one store for the process
}

TEST_F(ConfigLocalTest, ConfigFolderIsCreatedWhenMissing)
{
    // With the folder removed, the first write has to make it again.
    QDir(m_dir.File("Config")).removeRecursively();
    ConfigLocal()->SetSMTPServidor("smtp.exemplo.com.br");
    EXPECT_TRUE(QFile::exists(IniPath()));
}

TEST_F(ConfigLocalTest, TypedKeysAreStoredOneZeroAndGenericOnesMinusOne)
{
    TConfigLocal *c = ConfigLocal();
    c->SetAutoPesquisarCEP(true);
    c->SetVerificarNovosArquivosQiv(false);
    c->SetIntervaloVerificacao(600);
    c->WriteBool("AvisarSenhaPadrao", false);
    c->WriteBool("OutraOpcao", true);
    // Keys appear in the order they were set, under one [Config] section; typed flags are stored
    // as 1 or 0, while WriteBool stores -1 or 0.
    EXPECT_EQ(IniBytes(), "[Config]\nAutoPesquisarCEP=1\nVerificarNovosArquivosQiv=0\nIntervaloVerificacao=600\n"
                          "AvisarSenhaPadrao=0\nOutraOpcao=-1\n");
    // The file must not be readable by group or others, since it can hold the SMTP password.
    EXPECT_EQ(QFileInfo(IniPath()).permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther), 0);

    LiberarConfigLocal();  // a new run reads what the last one wrote
    c = ConfigLocal();
    EXPECT_TRUE(c->AutoPesquisarCEP());
    EXPECT_FALSE(c->VerificarNovosArquivosQiv());
    EXPECT_EQ(c->IntervaloVerificacao(), 600);
    EXPECT_FALSE(c->ReadBoolDef("AvisarSenhaPadrao", true));
    EXPECT_TRUE(c->ReadBool("OutraOpcao"));
}

TEST_F(ConfigLocalTest, TypedYesNoIsYesOnlyWhenItStartsWithOne)
{
    const struct
    {
        const char *Stored;
        bool Yes;
    } cases[] = {{"1", true}, {"1abc", true}, {"-1", false}, {"0", false}, {"true", false}};
    for (const auto &c : cases) {
        WriteIni(QByteArray("[Config]\nOrdenarDadosGrid=") + c.Stored + "\nSMTPUsarTLS=" + c.Stored + "\n");
        // Releasing the store makes it read the newly written file.
        LiberarConfigLocal();
        EXPECT_EQ(ConfigLocal()->OrdenarDadosGrid(), c.Yes) << c.Stored;
        EXPECT_EQ(ConfigLocal()->SMTPUsarTLS(), c.Yes) << c.Stored;
    }
}

TEST_F(ConfigLocalTest, SmtpPasswordIsKeptScrambled)
{
    TConfigLocal *c = ConfigLocal();
    c->SetSMTPSenha("minha senha");
    const QByteArray bytes = IniBytes();
    EXPECT_FALSE(bytes.contains("minha senha"));
    // Stored as EncipherToHex of the password and deciphered when read.
    EXPECT_TRUE(bytes.contains("SMTPSenha=" + EncipherToHex("minha senha").toLatin1() + "\n"));
    EXPECT_EQ(c->SMTPSenha(), "minha senha");
    c->SetSMTPSenha("");
    // An empty password is stored as empty text, not enciphered.
    EXPECT_TRUE(IniBytes().contains("SMTPSenha=\n"));
    EXPECT_EQ(c->SMTPSenha(), "");
}

TEST_F(ConfigLocalTest, SmtpIsConfiguredWithServerPortAndCredentialsWhenAsked)
{
    TConfigLocal *c = ConfigLocal();
    c->SetSMTPServidor("smtp.exemplo.com.br");
    // Authentication is on by default, so a server and a port also need both a user and a
    // password.
    EXPECT_FALSE(c->SMTPConfigurado());  // authentication asked, no user
    c->SetSMTPUsuario("vendas");
    EXPECT_FALSE(c->SMTPConfigurado());
    c->SetSMTPSenha("x");
    EXPECT_TRUE(c->SMTPConfigurado());
    // Port 0 counts as not configured.
    c->SetSMTPPorta(0);
    EXPECT_FALSE(c->SMTPConfigurado());
    c->SetSMTPPorta(25);
    c->SetSMTPUsuario("");
    c->SetSMTPAutenticar(false);
    EXPECT_TRUE(c->SMTPConfigurado());  // a server and a port alone
}

TEST_F(ConfigLocalTest, WriteThatCannotReachTheDiskRaises)
{
    TConfigLocal *c = ConfigLocal();
    c->SetSMTPServidor("smtp.exemplo.com.br");
    // "Config" turned into a plain file: no file can be made inside it, not even by root.
    ASSERT_TRUE(QDir(m_dir.File("Config")).removeRecursively());
    {
        QFile blocker(m_dir.File("Config"));
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    // The error names the ini file, so the failed write can be traced to it.
    const QString lost = ErrorOf([&] { c->SetSMTPPorta(465); });
    EXPECT_TRUE(lost.contains("Zelpar.ini")) << lost.toStdString();
}
