/*
 * Checks the installation settings that Instalacao() returns: the built-in values, the way
 * Config/Instalacao.ini in the program folder replaces only the keys it holds, how the database
 * file path is resolved, and how the internal key, the exchange password and the exchange size
 * limit are chosen. Most tests make a TestProgramDir, write the ini with WriteInstalacao, and call
 * RecarregarInstalacao so the shared settings are read again before Instalacao() is queried.
 * AnotherProgramFolderIsReadAgain shows that a change of program folder alone also makes
 * Instalacao() read the file of the new folder.
 */
#include "ExInstalacao.h"
#include "TestProgramDir.h"

#include <QFile>
#include <QRegularExpression>
#include <gtest/gtest.h>

namespace {

// Writes the bytes as given to Config/Instalacao.ini. WriteOnly truncates the file, so each call
// replaces the whole file rather than adding keys to it. A failing ASSERT inside a void helper
// returns only from the helper, so the calling test goes on running.
void WriteInstalacao(const TestProgramDir &dir, const QByteArray &content)
{
    QFile file(dir.File("Config/Instalacao.ini"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_EQ(file.write(content), content.size());
}

} // namespace

TEST(ExInstalacao, BuiltInValuesWithoutTheFile)
{
    TestProgramDir dir;
    // There is no ini yet, so after the reload every value below comes from the built-in set.
    RecarregarInstalacao();
    const TExInstalacao &i = Instalacao();
    EXPECT_EQ(i.BancoDadosUsuario(), "SYSDBA");
    EXPECT_EQ(i.BancoDadosSenha(), "quinbolex");
    EXPECT_EQ(i.BancoDadosPorta(), 2817);
    EXPECT_EQ(i.BancoDadosServidor(), "");
    // With no file set, the database is Dados.fdb inside the program folder.
    EXPECT_EQ(i.BancoDadosArquivo(), dir.File("Dados.fdb"));
    EXPECT_EQ(i.BancoDadosTempoLimite(), 30);
    EXPECT_EQ(i.SenhaPadrao(), "80697");
    EXPECT_EQ(i.ChaveCriptografia(), TExInstalacao::ChaveCriptografiaPadrao());
    EXPECT_EQ(i.MarcadorHash().size(), 32);
    EXPECT_FALSE(i.ChaveInterna().isEmpty());
    // Every address of the maker's services is https: the postal-code request carries
    // the link parameters and its reply fills the customer's address.
    for (const QString &url : {i.URLWebServiceCEP(), i.URLWebServiceZelpar(), i.EnderecoAtualizacao()})
        EXPECT_TRUE(url.startsWith("https://")) << url.toStdString();
}

TEST(ExInstalacao, FileReplacesOnlyTheKeysItHolds)
{
    TestProgramDir dir;
    // The key "bancodadossenha" is written in lower case and its value has blanks around it. The
    // expectations below show that key names match whatever their case and that values are
    // trimmed.
    WriteInstalacao(dir, "[instalacao]\nbancodadossenha= outra \nBancoDadosPorta=3050\nChaveCriptografia=abc\n"
                         "BancoDadosTempoLimite=5\n");
    RecarregarInstalacao();
    const TExInstalacao &i = Instalacao();
    EXPECT_EQ(i.BancoDadosSenha(), "outra");
    EXPECT_EQ(i.BancoDadosPorta(), 3050);
    EXPECT_EQ(i.BancoDadosTempoLimite(), 5);
    // BancoDadosUsuario is absent from the file, so it keeps its built-in value.
    EXPECT_EQ(i.BancoDadosUsuario(), "SYSDBA");
    EXPECT_EQ(i.ChaveCriptografia(), TExInstalacao::ChaveCriptografiaPadrao());  // not a number: built-in
    RecarregarInstalacao();
}

TEST(ExInstalacao, TheDatabaseFileIsTheServersPathOrALocalFileFromTheProgramFolder)
{
    // With a server, an absolute path or a bare alias is kept as written, and a missing path falls
    // back to the local Dados.fdb. Without a server, a relative path is joined to the program
    // folder. The server name is trimmed.
    const struct
    {
        const char *Content;
        QString Servidor;
        QString Arquivo;  // "~" stands for the program folder
    } cases[] = {
        {"[Instalacao]\nBancoDadosServidor=srv\n", "srv", "~/Dados.fdb"},
        {"[Instalacao]\nBancoDadosServidor= srv \nBancoDadosArquivo=/var/lib/zelpar/Loja.fdb\n", "srv",
         "/var/lib/zelpar/Loja.fdb"},
        {"[Instalacao]\nBancoDadosServidor=srv\nBancoDadosArquivo=loja\n", "srv", "loja"},  // an alias of the server
        {"[Instalacao]\nBancoDadosArquivo=Dados/Loja.fdb\n", "", "~/Dados/Loja.fdb"},
        {"[Instalacao]\nBancoDadosArquivo=/srv/Loja.fdb\n", "", "/srv/Loja.fdb"},
    };
    // Each case gets a fresh program folder, so no case can see an earlier case's file.
    for (const auto &c : cases) {
        TestProgramDir dir;
        WriteInstalacao(dir, c.Content);
        RecarregarInstalacao();
        EXPECT_EQ(Instalacao().BancoDadosServidor(), c.Servidor) << c.Content;
        // The "~" placeholder becomes the folder path, so "~/Dados/Loja.fdb" turns into
        // "<folder>/Dados/Loja.fdb".
        EXPECT_EQ(Instalacao().BancoDadosArquivo(), QString(c.Arquivo).replace("~", dir.Path())) << c.Content;
    }
    RecarregarInstalacao();
}

TEST(ExInstalacao, AnotherProgramFolderIsReadAgain)
{
    {
        TestProgramDir first;
        WriteInstalacao(first, "[Instalacao]\nSenhaPadrao=1111\n");
        // No RecarregarInstalacao call is made here. The value still comes from this folder's
        // file.
        EXPECT_EQ(Instalacao().SenhaPadrao(), "1111");
    }
    TestProgramDir second;
    // The second folder has no ini, so the built-in value returns without an explicit reload.
    EXPECT_EQ(Instalacao().SenhaPadrao(), "80697");
}

TEST(ExInstalacao, BuiltInInternalKeyIsTheSameRunOfDigitsOnEveryCall)
{
    const QString key = TExInstalacao::ChaveInternaPadrao();
    // Ten to nineteen digits with no leading zero. A nineteen-digit run can still exceed 64 bits,
    // which is why toLongLong is checked next.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[1-9][0-9]{9,18}$")).match(key).hasMatch()) << key.toStdString();
    bool fits = false;
    key.toLongLong(&fits);
    EXPECT_TRUE(fits);
    // A second call gives the same text.
    EXPECT_EQ(TExInstalacao::ChaveInternaPadrao(), key);

    TestProgramDir dir;
    RecarregarInstalacao();
    // Without an ini, the installation key is the built-in one.
    EXPECT_EQ(Instalacao().ChaveInterna(), key);
}

TEST(ExInstalacao, InstallationInternalKeyWinsOverTheBuiltInOne)
{
    TestProgramDir dir;
    WriteInstalacao(dir, "[Instalacao]\nChaveInterna=Outra123\n");
    RecarregarInstalacao();
    EXPECT_EQ(Instalacao().ChaveInterna(), "Outra123");
    // Setting the key in the file leaves the built-in value untouched.
    EXPECT_NE(TExInstalacao::ChaveInternaPadrao(), "Outra123");
    RecarregarInstalacao();
}

TEST(ExInstalacao, ExchangePasswordAndUpdateKeyChangeApart)
{
    TestProgramDir dir;
    RecarregarInstalacao();
    // With no file, the exchange password equals the built-in internal key.
    EXPECT_EQ(Instalacao().SenhaIntercambio(), TExInstalacao::ChaveInternaPadrao());

    WriteInstalacao(dir, "[Instalacao]\nChaveInterna=Outra123\n");
    RecarregarInstalacao();
    // Changing ChaveInterna does not carry over to the exchange password.
    EXPECT_EQ(Instalacao().SenhaIntercambio(), TExInstalacao::ChaveInternaPadrao());

    WriteInstalacao(dir, "[Instalacao]\nSenhaIntercambio=4455\n");
    RecarregarInstalacao();
    EXPECT_EQ(Instalacao().SenhaIntercambio(), "4455");
    EXPECT_EQ(Instalacao().ChaveInterna(), TExInstalacao::ChaveInternaPadrao());
    RecarregarInstalacao();
}

TEST(ExInstalacao, ExchangeArchiveLimitIsInMegabytesWithAPositiveDefault)
{
    const struct
    {
        QByteArray Line;
        // The limit is expected in bytes: 2 MB is 2 × 1024 × 1024 = 2097152. A zero or non-numeric
        // value falls back to 512 MB.
        qint64 Bytes;
    } cases[] = {
        {"", 512LL * 1024 * 1024},
        {"IntercambioTamanhoMaximoMB=2\n", 2LL * 1024 * 1024},
        {"IntercambioTamanhoMaximoMB=0\n", 512LL * 1024 * 1024},
        {"IntercambioTamanhoMaximoMB=muito\n", 512LL * 1024 * 1024},
    };
    TestProgramDir dir;
    for (const auto &c : cases) {
        // The same folder is reused. Each write replaces the file, so only the current case's line
        // is present.
        WriteInstalacao(dir, "[Instalacao]\n" + c.Line);
        RecarregarInstalacao();
        EXPECT_EQ(Instalacao().IntercambioTamanhoMaximo(), c.Bytes) << c.Line.toStdString();
    }
    RecarregarInstalacao();
}
