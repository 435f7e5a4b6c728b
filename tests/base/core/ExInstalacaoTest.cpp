#include "ExInstalacao.h"
#include "TestProgramDir.h"

#include <QFile>
#include <gtest/gtest.h>

TEST(ExInstalacao, BuiltInValuesWithoutTheFile)
{
    TestProgramDir dir;
    RecarregarInstalacao();
    const TExInstalacao &i = Instalacao();
    EXPECT_EQ(i.BancoDadosUsuario(), "SYSDBA");
    EXPECT_EQ(i.BancoDadosSenha(), "quinbolex");
    EXPECT_EQ(i.BancoDadosPorta(), 2817);
    EXPECT_EQ(i.SenhaPadrao(), "80697");
    EXPECT_EQ(i.ChaveCriptografia(), TExInstalacao::ChaveCriptografiaPadrao());
    EXPECT_EQ(i.MarcadorHash().size(), 32);
    EXPECT_FALSE(i.ChaveInterna().isEmpty());
}

TEST(ExInstalacao, FileReplacesOnlyTheKeysItHolds)
{
    TestProgramDir dir;
    {
        QFile file(dir.File("Config/Instalacao.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[instalacao]\nbancodadossenha= outra \nBancoDadosPorta=3050\nChaveCriptografia=abc\n");
    }
    RecarregarInstalacao();
    const TExInstalacao &i = Instalacao();
    EXPECT_EQ(i.BancoDadosSenha(), "outra");
    EXPECT_EQ(i.BancoDadosPorta(), 3050);
    EXPECT_EQ(i.BancoDadosUsuario(), "SYSDBA");
    EXPECT_EQ(i.ChaveCriptografia(), TExInstalacao::ChaveCriptografiaPadrao());  // not a number: built-in
    RecarregarInstalacao();
}

TEST(ExInstalacao, AnotherProgramFolderIsReadAgain)
{
    {
        TestProgramDir first;
        QFile file(first.File("Config/Instalacao.ini"));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("[Instalacao]\nSenhaPadrao=1111\n");
        file.close();
        EXPECT_EQ(Instalacao().SenhaPadrao(), "1111");
    }
    TestProgramDir second;
    EXPECT_EQ(Instalacao().SenhaPadrao(), "80697");
}
