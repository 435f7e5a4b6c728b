// The password change on a database of a Firebird server of the test's own, while
// another computer (a second attachment to the same server) changes the same password:
// the window goes by the password as the database holds it, and never overwrites the
// other computer's.
#include "ConfigOutroComputador.h"
#include "DataModuleFixture.h"
#include "ExDatabaseLaz.h"
#include "ExInstalacao.h"
#include "ExPassEdit.h"
#include "ExPasswordHash.h"
#include "PrivateFirebird.h"
#include "uConfigGlobal.h"
#include "uErro.h"
#include "uFormAlterarSenha.h"
#include "uFormBase.h"

#include <QApplication>
#include <QFile>
#include <QPointer>
#include <QPushButton>
#include <QTest>

namespace {

const QString kEmUso = QStringLiteral("O registro está sendo alterado em outro computador. Tente novamente em instantes.");

class AlterarSenhaServidor : public DataModuleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
        DataModuleTest::SetUp();
    }
    void TearDown() override
    {
        if (form)
            delete form.data();
        DataModuleTest::TearDown();
        QFile::remove(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        RecarregarInstalacao();
    }
    void CreateDatabaseFile(const QString &) override
    {
        CreateSchemaDatabase(Banco());
        WriteInstalacao(m_dir, server.Instalacao(Banco()));
    }
    QString Banco() const { return server.DataFile(QStringLiteral("Dados.fdb")); }

    // The three passwords typed into the window, field by field, and OK clicked.
    QString Alterar(const QString &atual, const QString &nova)
    {
        const qsizetype antes = m_boxes.Requests().size();
        for (const auto &[edit, texto] : {std::pair{form->edtSenhaAtual(), atual}, std::pair{form->edtNovaSenha(), nova},
                                          std::pair{form->edtConfirmaSenha(), nova}}) {
            edit->setFocus();
            edit->clear();
            QTest::keyClicks(edit, texto);
        }
        QTest::mouseClick(form->btnOk(), Qt::LeftButton);
        QApplication::processEvents();
        return m_boxes.Requests().size() > antes ? m_boxes.Requests().last().Text : QString();
    }
    QString Gravada() { return Scalar("SELECT Valor FROM Config WHERE Nome = 'Senha'").AsString(); }

    PrivateFirebird server;
    QPointer<TFormAlterarSenha> form;
};

// Another computer's program writes the password, as its import or its own password
// window does.
void GravarSenha(TExDatabaseLaz &outro, const QString &senha)
{
    GravarConfiguracao(outro, QStringLiteral("Senha"), HashPassword(senha));
}

} // namespace

// This computer opens the window on the default password; the other computer changes
// it: the old password is refused here and the other's stays. While the other computer
// is still saving yet another one, this one's change is refused as in use and writes
// nothing; once that is saved, only that one is the current password.
TEST_F(AlterarSenhaServidor, ThePasswordChangeGoesByThePasswordAsTheDatabaseHoldsItNow)
{
    const TErro erro;
    ASSERT_TRUE(ConfigGlobal().SenhaConfere(Instalacao().SenhaPadrao()));
    form = MostrarForm<TFormAlterarSenha>();
    ASSERT_TRUE(form);
    auto outro = server.NewConnection(Banco());
    outro->Open();

    GravarSenha(*outro, QStringLiteral("DoOutro"));
    const QString doOutro = Gravada();
    EXPECT_EQ(Alterar(Instalacao().SenhaPadrao(), QStringLiteral("Minha")), "Senha inválida.");
    EXPECT_TRUE(form->isVisible());
    EXPECT_EQ(form->edtSenhaAtual()->text(), "");
    EXPECT_EQ(Gravada(), doOutro);

    outro->BeginTrans();
    GravarSenha(*outro, QStringLiteral("Terceira"));
    EXPECT_EQ(Alterar(QStringLiteral("DoOutro"), QStringLiteral("Minha")), kEmUso);
    EXPECT_TRUE(form->isVisible());
    outro->CommitTrans();
    const QString terceira = Gravada();
    EXPECT_NE(terceira, doOutro);
    EXPECT_EQ(Alterar(QStringLiteral("DoOutro"), QStringLiteral("Minha")), "Senha inválida.");
    EXPECT_EQ(Gravada(), terceira);

    EXPECT_EQ(Alterar(QStringLiteral("Terceira"), QStringLiteral("Minha")), "A senha foi alterada com sucesso.");
    EXPECT_FALSE(form && form->isVisible());
    LiberarConfigGlobal();
    EXPECT_TRUE(ConfigGlobal().SenhaConfere(QStringLiteral("Minha")));
    EXPECT_FALSE(ConfigGlobal().SenhaConfere(QStringLiteral("Terceira")));
}
