// The pure rules behind the links, the backup program's settings file and the backup
// file name.
#include "ExCrypt.h"
#include "ExIniFile.h"
#include "TestProgramDir.h"
#include "uConfigBackup.h"
#include "uLinks.h"

#include <QFileInfo>
#include <gtest/gtest.h>

namespace {

// Builds the registration and system values every link test starts from; they hold a space,
// slashes and parentheses, so the expected links show which characters get percent-encoded.
TLinkParametros Parametros()
{
    TLinkParametros p;
    p.RegChave = "K 1";
    p.RegCPF_CNPJ = "12.345.678/0001-90";
    p.RegPais = "BRASIL";
    p.Versao = "1.2.3.4";
    p.OSNome = "Debian GNU/Linux";
    p.OSVersao = "12 (bookworm)";
    p.Video = "1920x1080";
    return p;
}

} // namespace

TEST(Links, WithoutAUUIDTheCompanyGoesByItsKeyTaxNumberAndCountry)
{
    // The base URL already has a query, so the parameters are joined with & after it. The expected
    // text shows that a space becomes %20 and a slash becomes %2F, while dots, hyphens and
    // parentheses pass unchanged.
    EXPECT_EQ(MontarLinkCom("https://x.example/link?Link_Nome=Facebook", Parametros()),
              "https://x.example/link?Link_Nome=Facebook&Person_Key=K%201&Person_FederalTaxId=12.345.678%2F0001-90"
              "&Person_Country=BRASIL&Application_Key=2739401527&Application_Version=1.2.3.4"
              "&OS_Name=Debian%20GNU%2FLinux&OS_Version=12%20(bookworm)&Video=1920x1080");
}

TEST(Links, WithAUUIDOnlyTheUUIDNamesTheCompany)
{
    TLinkParametros p = Parametros();
    // A non-empty RegUUID replaces Person_Key, Person_FederalTaxId and Person_Country. The base
    // has no query here, so Person_UUID opens it with ?.
    p.RegUUID = "6f1c-22";
    EXPECT_EQ(MontarLinkCom("https://x.example/a", p),
              "https://x.example/a?Person_UUID=6f1c-22&Application_Key=2739401527&Application_Version=1.2.3.4"
              "&OS_Name=Debian%20GNU%2FLinux&OS_Version=12%20(bookworm)&Video=1920x1080");
}

TEST(Links, ANamedPageCarriesItsName)
{
    // The page name goes in as Link_Nome, the first and only query parameter.
    EXPECT_EQ(PaginaLink("https://x.example/link", "Indicacao"), "https://x.example/link?Link_Nome=Indicacao");
}

TEST(ConfigBackup, CompleteEmailSettingsAreCopiedScrambledAndTheFileIsTheOwnersOnly)
{
    TestProgramDir dir;
    TConfigBackupDados d;
    d.NomePrograma = "Corvalind Zelpar";
    d.Banco = "/p/Dados.fdb";
    d.Usuario = "SYSDBA";
    d.Senha = "segredo";
    d.SMTPConfigurado = true;
    d.SMTPServidor = "smtp.example";
    d.SMTPPorta = 587;
    d.SMTPAutenticar = true;
    d.SMTPUsarTLS = false;
    d.SMTPUsuario = "eu";
    d.SMTPSenha = "s2";
    d.Remetente = "vendas@example";
    // The settings file is written inside the test's own program directory, so each run starts
    // from a fresh file.
    const QString file = dir.File("Config/ZUV.ini");
    GravarArquivoConfigBackup(file, d);

    const TExIniFile ini(file);
    EXPECT_EQ(ini.ReadString("Programa", "Nome", ""), "Corvalind Zelpar");
    // With no server set, the database is written as embedded (Embarcado 1) with Porta 0, and
    // Caracteres is always UTF8 here.
    EXPECT_EQ(ini.ReadString("BancoDados", "SoLeitura", ""), "1");
    EXPECT_EQ(ini.ReadString("BancoDados", "Porta", ""), "0");
    EXPECT_EQ(ini.ReadString("BancoDados", "Banco", ""), "/p/Dados.fdb");
    EXPECT_EQ(ini.ReadString("BancoDados", "Caracteres", ""), "UTF8");
    // Passwords are stored as EncipherToHex of the plain text. The test compares against the same
    // function instead of a fixed hex string.
    EXPECT_EQ(ini.ReadString("BancoDados", "Senha", ""), EncipherToHex("segredo"));
    EXPECT_EQ(ini.ReadString("BancoDados", "Embarcado", ""), "1");
    EXPECT_EQ(ini.ReadString("Copia", "Verificar", ""), "1");
    EXPECT_EQ(ini.ReadString("SMTP", "SoLeitura", ""), "1");
    EXPECT_EQ(ini.ReadString("SMTP", "Servidor", ""), "smtp.example");
    EXPECT_EQ(ini.ReadString("SMTP", "Porta", ""), "587");
    EXPECT_EQ(ini.ReadString("SMTP", "Autenticacao", ""), "1");
    EXPECT_EQ(ini.ReadString("SMTP", "ConexaoSegura", ""), "0");
    EXPECT_EQ(ini.ReadString("SMTP", "Senha", ""), EncipherToHex("s2"));
    EXPECT_EQ(ini.ReadString("SMTP", "Remetente", ""), "vendas@example");
    // Neither group nor others may read the file, because it holds the scrambled database and mail
    // passwords.
    EXPECT_EQ(QFileInfo(file).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // The settings become incomplete: nothing of the server remains.
    d.SMTPConfigurado = false;
    // Writing again over the same file must delete the earlier server keys instead of leaving them
    // behind.
    GravarArquivoConfigBackup(file, d);
    const TExIniFile again(file);
    // ReadSection lists the key names, so a single remaining key proves that every server key was
    // removed. SoLeitura then reads 0 instead of 1.
    EXPECT_EQ(again.ReadSection("SMTP"), QStringList{"SoLeitura"});
    EXPECT_EQ(again.ReadString("SMTP", "SoLeitura", ""), "0");
}

TEST(ConfigBackup, AServersDatabaseIsNamedWithItsServerAndPortAndNothingOfItStaysForAnEmbeddedOne)
{
    TestProgramDir dir;
    TConfigBackupDados d;
    // A non-empty Servidor makes this a server database, so the server and its port are written
    // and Embarcado is 0.
    d.Servidor = "loja-servidor";
    d.Porta = 3051;
    d.Banco = "/srv/zelpar/Dados.fdb";
    const QString file = dir.File("Config/ZUV.ini");
    GravarArquivoConfigBackup(file, d);
    const TExIniFile servidor(file);
    EXPECT_EQ(servidor.ReadString("BancoDados", "Servidor", ""), "loja-servidor");
    EXPECT_EQ(servidor.ReadString("BancoDados", "Porta", ""), "3051");
    EXPECT_EQ(servidor.ReadString("BancoDados", "Banco", ""), "/srv/zelpar/Dados.fdb");
    EXPECT_EQ(servidor.ReadString("BancoDados", "Embarcado", ""), "0");

    // Porta stays 3051 in the data, yet the file gets 0 and the Servidor key disappears once the
    // server name is empty.
    d.Servidor.clear();
    d.Banco = "/p/Dados.fdb";
    GravarArquivoConfigBackup(file, d);
    const TExIniFile embarcado(file);
    EXPECT_FALSE(embarcado.ValueExists("BancoDados", "Servidor"));
    EXPECT_EQ(embarcado.ReadString("BancoDados", "Porta", ""), "0");
    EXPECT_EQ(embarcado.ReadString("BancoDados", "Embarcado", ""), "1");
}

TEST(ConfigBackup, TheBackupFileIsNamedAfterTheDatabaseAndTheMoment)
{
    // The name is the database path, a dash, the date joined by dots, " - ", then the time joined
    // by dots with milliseconds, then .zuv. Every field is zero-padded: month 3 becomes 03, minute
    // 7 becomes 07, and the milliseconds keep three digits.
    EXPECT_EQ(NomeArquivoBackup("/p/Dados.fdb", QDateTime(QDate(2024, 3, 5), QTime(14, 7, 9, 123))),
              "/p/Dados.fdb-2024.03.05 - 14.07.09.123.zuv");
}
