// The program on a server's database when the network or the server fails: a relay of
// the test's own stands for the network and resets or goes silent, the server is
// killed and started again. What the user is told, how long a request that gets no
// answer may wait, and that the next action reconnects.
#include "ExApplication.h"
#include "ExDialogs.h"
#include "ExGuard.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "ExDatabaseLaz.h"
#include "ExInstalacao.h"
#include "ExCurl.h"
#include "TestHttpServer.h"
#include "ServidorFixture.h"
#include "TcpRelay.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uErro.h"
#include "uExporta.h"
#include "uExportaArquivo.h"

#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QMutex>
#include <QTemporaryDir>
#include <QTimer>
#include <chrono>

using namespace std::chrono_literals;

namespace {

// The bound the tests give a request, in seconds. Well above what an ordinary request takes
// on a machine loaded by a whole parallel test run, so only a silent network reaches it.
constexpr int kTempoLimite = 5;

// The data module on the server's database, reached through the relay Rede.
class ServidorRede : public Servidor
{
protected:
    void CreateDatabaseFile(const QString &) override
    {
        CreateSchemaDatabase(Banco());
        WriteInstalacao(m_dir, server.Instalacao(Banco(), rede.Port(), kTempoLimite));
    }
    // The server dies and comes back (at another port, which the relay now leads to).
    void ReiniciarServidor()
    {
        ASSERT_TRUE(server.Restart()) << server.Failure().toStdString();
        rede.SetTarget(server.Port());
    }

    TcpRelay rede{server.Port()};
};

} // namespace

TEST_F(ServidorRede, AServerRestartOrAResetConnectionIsToldInPortugueseAndTheNextActionReconnects)
{
    const struct
    {
        const char *Nome;
        std::function<void()> Falha;
    } casos[] = {
        {"restart", [this] { ReiniciarServidor(); }},
        {"reset", [this] { rede.ResetConnections(); }},
    };
    Importar(Arquivo(10, 10));
    Pedido(1);
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        ASSERT_FALSE(DM->PedidoConfirmado(1));
        c.Falha();
        EXPECT_EQ(Mostrado([] { DM->PedidoConfirmado(1); }), kSemServidor);
        EXPECT_EQ(db->TransCount(), 0);
        EXPECT_EQ(Mostrado([] { DM->ConfirmarPedido(1); }), "");  // the next action reconnects
        EXPECT_TRUE(DM->PedidoConfirmado(1));
        Exec("UPDATE Pedido SET Confirmado = 2 WHERE Id = 1");
    }
}

TEST(ServidorInstalacao, AtStartAServerThatGivesNoAnswerIsToldInPortugueseWithinTheBound)
{
    PrivateFirebird server;
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    TcpRelay rede(server.Port());
    TestProgramDir dir;
    const QString banco = server.DataFile("Dados.fdb");
    CreateSchemaDatabase(banco);
    WriteInstalacao(dir, server.Instalacao(banco, rede.Port(), kTempoLimite));
    rede.GoSilent();

    QElapsedTimer relogio;
    relogio.start();
    QString mostrado;
    {
        const RelayRescue resgate(rede, 60s);
        mostrado = InicioRecusado();
    }
    const qint64 ms = relogio.elapsed();
    std::printf("a silent server at start, bound %d s: told after %lld ms\n", kTempoLimite, static_cast<long long>(ms));
    EXPECT_EQ(mostrado, kSemServidor);
    EXPECT_GE(ms, kTempoLimite * 1000);
    EXPECT_LT(ms, kTempoLimite * 1000 + 3000) << "told as the bound passed, not long after";
    RecarregarInstalacao();
}

TEST(ServidorInstalacao, ADatabasePathTheServerDoesNotHaveIsToldWithTheSettingToCorrect)
{
    PrivateFirebird server;
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    TestProgramDir dir;
    const QString banco = server.DataFile("loja/Dados.fdb");  // no such folder on the server
    WriteInstalacao(dir, server.Instalacao(banco));

    EXPECT_EQ(InicioRecusado(),
              MsgDlgText(QStringLiteral("O servidor do banco de dados não encontrou o banco de dados \"%1\" (ou não "
                                        "conseguiu abri-lo).\rVerifique a configuração BancoDadosArquivo do arquivo "
                                        "Config/Instalacao.ini.")
                             .arg(banco)));
    RecarregarInstalacao();
}

TEST_F(ServidorRede, AServerThatDiesDuringAnImportIsToldAndTheImportIsUndoneAndCanBeRepeated)
{
    Importar(Arquivo(10, 10));
    const QStringList antes = Linhas(*db);
    const QString maior = Arquivo(200, 2000);

    int vezes = 0;
    QTimer vez;  // the server dies while the import's transaction is open
    QObject::connect(&vez, &QTimer::timeout, [&] {
        if (db->InTransaction() && ++vezes == 3)
            server.Kill();
    });
    vez.start(0);
    const QString mostrado = Mostrado([&] { Importar(maior); });
    vez.stop();
    ASSERT_GE(vezes, 3) << "the import ended before the server died";
    EXPECT_EQ(mostrado, "A conexão com o servidor do banco de dados foi perdida durante a importação: nada do "
                        "arquivo foi gravado e a importação pode ser repetida.");
    EXPECT_EQ(db->TransCount(), 0);

    ReiniciarServidor();
    EXPECT_EQ(Linhas(*db), antes);  // the next action reconnects
    Importar(maior);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Produto WHERE Importado = 1").AsInteger(), 2000);
}

TEST_F(ServidorRede, AnImportSendsItsRowsToTheServerManyToARequest)
{
    // In each request the server waits for the program and the program for the server:
    // beyond what any import asks (settings, marks, statements to prepare), the rows of
    // a larger file take few more.
    const auto pedidos = [this](const QString &arquivo) {
        const int antes = rede.Requests();
        Importar(arquivo);
        return rede.Requests() - antes;
    };
    const QString menor = Arquivo(480, 960);
    const QString maior = Arquivo(960, 1920);  // the rows of the smaller again, and as many new
    Importar(menor);  // what the next imports find prepared is the same
    const int doMenor = pedidos(menor);
    const int doMaior = pedidos(maior);
    // The rows of a file: each person with a physical person, two phones and an e-mail
    // address; each product with two coefficients and a promotion.
    const auto linhas = [](int pessoas, int produtos) { return pessoas * 5 + produtos * 4; };
    EXPECT_EQ(Scalar("SELECT (SELECT COUNT(*) FROM Pessoa) + (SELECT COUNT(*) FROM PessoaFisica) + "
                     "(SELECT COUNT(*) FROM PessoaTelefone) + (SELECT COUNT(*) FROM PessoaInternet) + "
                     "(SELECT COUNT(*) FROM Produto) + (SELECT COUNT(*) FROM TabelaPrecoProd) + "
                     "(SELECT COUNT(*) FROM Promocao) FROM RDB$DATABASE")
                  .AsInteger(),
              linhas(960, 1920));
    const int mais = linhas(960, 1920) - linhas(480, 960);
    std::printf("%d requests for %d rows, %d for %d rows\n", doMenor, linhas(480, 960), doMaior, linhas(960, 1920));
    EXPECT_LT((doMaior - doMenor) * 30, mais) << doMenor << " and " << doMaior << " requests";
}

TEST_F(Servidor, AnImportThatMeetsRowsAnotherComputerHoldsOrASecondImportIsRefusedNamingTheImport)
{
    Importar(Arquivo(10, 10));
    const QStringList antes = Linhas(*db);
    TDM outro(nullptr);  // another computer on the same server
    TExDatabaseLaz &b = *outro.Database();

    // A product the other computer is changing.
    b.BeginTrans();
    Exec(b, "UPDATE Produto SET Descricao = 'CANETA' WHERE UUID = 'PROD-3'");
    EXPECT_EQ(Mostrado([&] { Importar(Arquivo(10, 10)); }), kImportacaoEmUso);
    b.RollbackTrans();
    EXPECT_EQ(Linhas(*db), antes);

    // The other computer imports while this one's import runs: the data module of the
    // other computer (and the settings it reads) stands in for the while.
    QString mostradoAoOutro;
    bool feito = false;
    const QString doOutro = Arquivo(20, 20);
    QTimer vez;
    QObject::connect(&vez, &QTimer::timeout, [&] {
        if (feito || !db->InTransaction())
            return;
        feito = true;
        TDM *deste = DM;
        LiberarConfigGlobal();
        DM = &outro;
        mostradoAoOutro = Mostrado([&] { Importar(doOutro); });
        LiberarConfigGlobal();
        DM = deste;
    });
    vez.start(0);
    EXPECT_EQ(Mostrado([&] { Importar(Arquivo(40, 400)); }), "");
    vez.stop();
    ASSERT_TRUE(feito);
    EXPECT_EQ(mostradoAoOutro, kImportacaoEmUso);
    EXPECT_EQ(b.TransCount(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Produto WHERE Importado = 1").AsInteger(), 400);
}

// A network that turns every new connection away (the server's computer refuses them,
// or a firewall does): the action that meets the lost connection and every one after it
// are told as the network failure they are, never with the engine's English or advice
// about the database's path, and the first action once connections pass reconnects.
TEST_F(ServidorRede, WhileTheNetworkRefusesNewConnectionsEveryActionIsToldAsANetworkFailure)
{
    Importar(Arquivo(10, 10));
    Pedido(1);
    rede.Refuse(true);
    rede.ResetConnections();
    for (int vez = 1; vez <= 3; ++vez) {
        SCOPED_TRACE(vez);
        EXPECT_EQ(Mostrado([] { DM->PedidoConfirmado(1); }), kSemServidor);
        EXPECT_EQ(db->TransCount(), 0);
    }
    rede.Refuse(false);
    EXPECT_EQ(Mostrado([] { DM->ConfirmarPedido(1); }), "");
    EXPECT_TRUE(DM->PedidoConfirmado(1));
}

// The server commits a batch but its answer is lost: the file, already under its name,
// is taken back before the rollback, and the batch is read again. Committed and read at
// once, the file takes its name again and the export is done; not readable for the
// while, the file stays away and the user is told how to find out, and the batch, once
// readable, can be written again from the repeat window. A file never stands without
// its batch committed.
TEST_F(ServidorRede, ABatchWhoseCommitAnswerIsLostHasItsFileExactlyWhenItIsCommitted)
{
    Importar(Arquivo(10, 10));
    const QString incerta = MsgDlgText(QStringLiteral(
        "A conexão com o servidor do banco de dados foi perdida antes da resposta à exportação: ela pode ter sido "
        "registrada ou não, e o arquivo foi retirado da pasta.\rExporte novamente. Se não houver dados para "
        "exportar, a exportação foi registrada, e seu arquivo pode ser gravado em \"Repetir exportação de dados\"."));
    const QString concluida =
        MsgDlgText(QStringLiteral("Operação concluída com sucesso.\r\nDeseja abrir a pasta onde o arquivo foi salvo?"));
    const QString nada = MsgDlgText(QStringLiteral("Não existem dados para exportar."));
    for (const bool recusada : {false, true}) {
        SCOPED_TRACE(recusada ? "new connections refused for the while" : "new connections let through");
        Pedido(recusada ? 2 : 1);
        QTemporaryDir pasta;
        bool perdida = false;
        const SeamOverride<TAoRenomearExportacao, SetAoRenomearExportacao> perder(
            [&](const QString &, bool renomeado) {
                if (!renomeado || std::exchange(perdida, true))
                    return;
                rede.HoldOpenConnectionsAnswers();  // the commit reaches the server, its answer is lost
                rede.Refuse(recusada);
            });
        QStringList mostrado;
        {
            const RelayRescue resgate(rede, 30s);
            mostrado = ExportarPara(pasta.path());
        }
        rede.Refuse(false);
        const qint64 lote = Scalar("SELECT MAX(Id) FROM Exportacao").AsLargeInt();
        ASSERT_GT(lote, 0) << "the server committed the batch";
        const QStringList arquivos = QDir(pasta.path()).entryList(QDir::Files | QDir::Hidden);
        if (!recusada) {
            EXPECT_EQ(mostrado, QStringList{concluida});
            ASSERT_EQ(arquivos.size(), 1);
            EXPECT_TRUE(arquivos.first().endsWith(".dat"));
        } else {
            EXPECT_EQ(mostrado, QStringList{incerta});
            EXPECT_TRUE(arquivos.isEmpty()) << arquivos.join(", ").toStdString();
            EXPECT_EQ(ExportarPara(pasta.path()), QStringList{nada}) << "the batch was committed";
        }
    }
}

namespace {

const QString kEnvioConcluido = MsgDlgText(QStringLiteral("Operação concluída com sucesso."));
const QString kNadaParaEnviar = MsgDlgText(QStringLiteral("Não existem dados para exportar."));

} // namespace

// The cloud takes a batch's upload and the connection to the database is lost right
// after it, before anything else reaches the server: the batch stays recorded, so the
// next export has nothing left to send and the back office gets each order once.
TEST_F(ServidorRede, ACloudBatchLosingTheDatabaseRightAfterItsUploadIsSentOnceAndStaysRecorded)
{
    Importar(Arquivo(10, 10));
    Pedido(1);
    DM->ConfirmarPedido(1);
    NuvemDoServidor nuvem(m_dir, server.Instalacao(Banco(), rede.Port(), kTempoLimite));
    nuvem.AoEnviar = [&](int envio) {
        if (envio == 1)
            rede.ResetConnections();  // the database is lost once the upload has arrived
    };
    EXPECT_EQ(nuvem.Exportar(), QStringList{kEnvioConcluido});
    Mostrado([] { DM->PedidoConfirmado(1); });  // the lost connection is told on the next action
    EXPECT_EQ(nuvem.Exportar(), QStringList{kNadaParaEnviar});
    EXPECT_EQ(nuvem.Envios(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPedido WHERE Pedido_Id = 1").AsInteger(), 1);
}

// The server commits a cloud batch but its answer is lost. Read again at once, the
// batch is uploaded as usual. Not readable for the while, nothing is uploaded and the
// user is told so, and how to find out whether the batch was recorded and send it.
TEST_F(ServidorRede, ACloudBatchWhoseCommitAnswerIsLostIsUploadedOnlyOnceKnownRecorded)
{
    Importar(Arquivo(10, 10));
    NuvemDoServidor nuvem(m_dir, server.Instalacao(Banco(), rede.Port(), kTempoLimite));
    const QString incerta = MsgDlgText(QStringLiteral(
        "A conexão com o servidor do banco de dados foi perdida antes da resposta à exportação: ela pode ter sido "
        "registrada ou não, e nada foi enviado à nuvem.\rExporte novamente. Se não houver dados para exportar, a "
        "exportação foi registrada, e pode ser enviada em \"Repetir exportação de dados\"."));
    int envios = 0;
    for (const bool recusada : {false, true}) {
        SCOPED_TRACE(recusada ? "new connections refused for the while" : "new connections let through");
        Pedido(recusada ? 2 : 1);
        DM->ConfirmarPedido(recusada ? 2 : 1);
        const SeamOverride<TAntesDeRegistrarExportacao, SetAntesDeRegistrarExportacao> perder([&] {
            rede.HoldOpenConnectionsAnswers();  // the commit reaches the server, its answer is lost
            rede.Refuse(recusada);
        });
        QStringList mostrado;
        {
            const RelayRescue resgate(rede, 30s);
            mostrado = nuvem.Exportar();
        }
        rede.Refuse(false);
        EXPECT_EQ(mostrado, QStringList{recusada ? incerta : kEnvioConcluido});
        EXPECT_EQ(nuvem.Envios(), recusada ? envios : ++envios);
        if (recusada) {
            Mostrado([] { DM->PedidoConfirmado(1); });  // the lost connection is told on the next action
            EXPECT_EQ(nuvem.Exportar(), QStringList{kNadaParaEnviar}) << "the batch was committed";
            EXPECT_EQ(nuvem.Envios(), envios);
        }
    }
}
