// The per-database settings on a server's database that another computer's program
// shares: a company token it stored decides here at once (the cloud export asks for
// none, the cloud settings window keeps it), and this computer's check of the settings
// costs one request per user action, none more after its own writes.
#include "AcaoDoUsuario.h"
#include "ConfigOutroComputador.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExGuard.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "ServidorFixture.h"
#include "TcpRelay.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uErro.h"
#include "uExporta.h"
#include "uFormConfigNuvemDlg.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

const QString kTokenDoOutro = QStringLiteral("0123456789abcdef0123456789abcdef");
const QString kTokenDigitado = QStringLiteral("fedcba9876543210fedcba9876543210");

// The data module on the server's database through a relay that counts the requests.
class ConfigNoServidor : public Servidor
{
protected:
    void CreateDatabaseFile(const QString &) override
    {
        CreateSchemaDatabase(Banco());
        WriteInstalacao(m_dir, server.Instalacao(Banco(), rede.Port()));
    }
    // The other computer's connection.
    TExDatabaseLaz &Outro()
    {
        if (!m_outro) {
            m_outro = server.NewConnection(Banco());
            m_outro->Open();
        }
        return *m_outro;
    }

    TcpRelay rede{server.Port()};
    std::unique_ptr<TExDatabaseLaz> m_outro;
};

} // namespace

// The other computer stores the company's token after this one read its settings: the
// cloud export sends with it and never asks for one.
TEST_F(ConfigNoServidor, ATokenAnotherComputerStoredIsSentByTheCloudExportWithoutAsking)
{
    Importar(Arquivo(10, 10));
    Pedido(1);
    DM->ConfirmarPedido(1);
    NuvemDoServidor nuvem(m_dir, server.Instalacao(Banco(), rede.Port()));
    ASSERT_TRUE(ConfigGlobal().TokenEmpresa().isEmpty());
    GravarConfiguracao(Outro(), QStringLiteral("TokenEmpresa"), kTokenDoOutro);

    QStringList janelas;
    const ModalAnswer janela([&](QDialog &dialog) {
        janelas << dialog.windowTitle();
        return int(mrCancel);
    });
    MessageBoxRecorder boxes;
    const TErro erro;
    ExGuard([] { TExporta::ExecutarNuvem(); });
    EXPECT_EQ(janelas, QStringList{}) << "asked for a token the database holds";
    ASSERT_EQ(nuvem.Envios(), 1);
    EXPECT_TRUE(nuvem.UltimoEnvio().contains(kTokenDoOutro.toUtf8()));
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().Text, QStringLiteral("Operação concluída com sucesso."));
}

// The cloud settings window shows a token another computer stored, read-only; one it
// stores while the window is open is kept over what is typed here, and the window says
// so and shows it.
TEST_F(ConfigNoServidor, TheCloudSettingsWindowKeepsATokenAnotherComputerStored)
{
    ConfigGlobal();
    const auto armazenado = [this] {
        return Scalar("SELECT Valor FROM Config WHERE Nome = 'TokenEmpresa'").AsString();
    };
    const struct
    {
        const char *Caso;
        bool AntesDeAbrir;
    } casos[] = {{"stored before the window opens", true}, {"stored while the window is open", false}};
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        Exec(Outro(), "DELETE FROM Config WHERE Nome = 'TokenEmpresa'");
        LiberarConfigGlobal();
        ConfigGlobal();  // this computer has read the settings: no token
        if (c.AntesDeAbrir)
            GravarConfiguracao(Outro(), QStringLiteral("TokenEmpresa"), kTokenDoOutro);
        QStringList ditos;
        bool somenteLeitura = false;
        QString mostrado;
        const ModalAnswer janela([&](QDialog &dialog) {
            auto &form = static_cast<TFormConfigNuvemDlg &>(dialog);
            if (!c.AntesDeAbrir) {
                EXPECT_FALSE(form.edtTokenEmpresa()->isReadOnly());
                GravarConfiguracao(Outro(), QStringLiteral("TokenEmpresa"), kTokenDoOutro);
                form.edtTokenEmpresa()->setText(kTokenDigitado);
                MessageBoxRecorder boxes;
                form.setResult(0);
                form.btnOk()->click();
                for (const TExMessageBoxRequest &r : boxes.Requests())
                    ditos << r.Text;
            }
            mostrado = form.edtTokenEmpresa()->text();
            somenteLeitura = form.edtTokenEmpresa()->isReadOnly();
            form.setResult(0);
            form.btnOk()->click();
            return form.result();
        });
        EXPECT_TRUE(TFormConfigNuvemDlg::Execute());
        EXPECT_EQ(mostrado, kTokenDoOutro);
        EXPECT_TRUE(somenteLeitura);
        EXPECT_EQ(ditos, c.AntesDeAbrir ? QStringList{}
                                        : QStringList{QStringLiteral("O token da empresa foi gravado em outro computador "
                                                                     "enquanto esta janela estava aberta e foi mantido.")});
        EXPECT_EQ(armazenado(), kTokenDoOutro);
        EXPECT_EQ(ConfigGlobal().TokenEmpresa(), kTokenDoOutro);
    }
}

// This computer's own write of a setting is no change for its next check, which then
// reads the table's stamp alone (one request, and the start of a transaction, the
// write's having been committed); a change another computer made before that write is
// still read.
TEST_F(ConfigNoServidor, ThisComputersOwnWriteIsNoChangeForItsNextCheck)
{
    TConfigGlobal &config = ConfigGlobalAtual();
    config.SetPedidoRodape(QStringLiteral("RODAPÉ DESTE COMPUTADOR"));
    int antes = rede.Requests();
    EXPECT_FALSE(config.Atualizar()) << "its own write was read as another computer's change";
    EXPECT_EQ(rede.Requests() - antes, 2);

    GravarConfiguracao(Outro(), QStringLiteral("RegNome"), QStringLiteral("EMPRESA DO OUTRO"));
    config.SetPedidoRodape(QStringLiteral("OUTRO RODAPÉ"));
    EXPECT_TRUE(config.Atualizar());
    EXPECT_EQ(config.RegNome(), QStringLiteral("EMPRESA DO OUTRO"));
    EXPECT_EQ(config.PedidoRodape(), QStringLiteral("OUTRO RODAPÉ"));
    antes = rede.Requests();
    EXPECT_FALSE(config.Atualizar());
    EXPECT_EQ(rede.Requests() - antes, 1);
}

// The decisions of one user action go by one check: a change another computer makes
// in the middle of the action is read by the next action, or by a key given inside it
// (a modal window's), and every time by code that runs outside any action.
TEST_F(ConfigNoServidor, TheSettingsAreCheckedOncePerUserAction)
{
    ConfigGlobalAtual();
    int pedidos = 0;
    QString primeiro, segundo, naTecla;
    NumaAcao([&] {
        const int antes = rede.Requests();
        primeiro = ConfigGlobalAtual().RegNome();
        segundo = ConfigGlobalAtual().RegNome();
        pedidos = rede.Requests() - antes;
        GravarConfiguracao(Outro(), QStringLiteral("RegNome"), QStringLiteral("NOME NOVO"));
        segundo = ConfigGlobalAtual().RegNome();
        QKeyEvent tecla(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        Entregar(tecla, [&] { naTecla = ConfigGlobalAtual().RegNome(); });
    });
    EXPECT_EQ(pedidos, 1);
    EXPECT_EQ(segundo, primeiro) << "one action goes by one check";
    EXPECT_EQ(naTecla, QStringLiteral("NOME NOVO"));

    GravarConfiguracao(Outro(), QStringLiteral("RegNome"), QStringLiteral("NOME DA ACAO"));
    NumaAcao([&] { segundo = ConfigGlobalAtual().RegNome(); });
    EXPECT_EQ(segundo, QStringLiteral("NOME DA ACAO"));
    GravarConfiguracao(Outro(), QStringLiteral("RegNome"), QStringLiteral("FORA DE ACAO"));
    EXPECT_EQ(ConfigGlobalAtual().RegNome(), QStringLiteral("FORA DE ACAO"));
}
