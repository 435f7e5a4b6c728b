// The program on a server's database when the network or the server fails: a relay of
// the test's own stands for the network and resets or goes silent, the server is
// killed and started again. What the user is told, how long a request that gets no
// answer may wait, that the window answers meanwhile, and that the next action
// reconnects.
#include "DbField.h"
#include "ExApplication.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExInstalacao.h"
#include "ExMetaDataSet.h"
#include "PedidoFixture.h"
#include "ServidorFixture.h"
#include "TcpRelay.h"
#include "WindowInput.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uErro.h"
#include "uFormPedidoEdit.h"

#include <QElapsedTimer>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

// The bound the tests give a request, in seconds.
constexpr int kTempoLimite = 2;

QByteArray ComTempoLimite(const QByteArray &instalacao)
{
    return instalacao + "BancoDadosTempoLimite=" + QByteArray::number(kTempoLimite) + "\n";
}

// Ends a wait that nothing else would end: after Prazo the relay resets its
// connections, so that a program without a bound of its own gets its error and the
// test goes on to report what it saw.
class Resgate
{
public:
    Resgate(TcpRelay &rede, std::chrono::milliseconds prazo)
        : m_thread([this, &rede, prazo] {
              std::unique_lock lock(m_mutex);
              if (!m_fim.wait_for(lock, prazo, [this] { return m_parar; }))
                  rede.ResetConnections();
          })
    {
    }
    ~Resgate()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_parar = true;
        }
        m_fim.notify_all();
        m_thread.join();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_parar = false;
    std::thread m_thread;
};

// Knocks at a window from another thread every 100 ms, as the window system does, and
// records how long the window took to answer each knock (repainting itself). Knocks
// still unanswered when it goes are dropped with it.
class Sonda
{
public:
    explicit Sonda(QWidget &janela)
        : m_thread([this, janela = QPointer<QWidget>(&janela)] {
              while (!m_parar) {
                  const auto enviado = std::chrono::steady_clock::now();
                  QMetaObject::invokeMethod(
                      &m_contexto,
                      [this, janela, enviado] {
                          if (janela)
                              janela->repaint();
                          const std::lock_guard lock(m_mutex);
                          m_esperas << std::chrono::duration_cast<std::chrono::milliseconds>(
                                           std::chrono::steady_clock::now() - enviado)
                                           .count();
                      },
                      Qt::QueuedConnection);
                  std::this_thread::sleep_for(100ms);
              }
          })
    {
    }
    ~Sonda() { Parar(); }
    void Parar()
    {
        m_parar = true;
        if (m_thread.joinable())
            m_thread.join();
    }
    // The waits of the knocks answered so far, in milliseconds.
    QList<qint64> Esperas() const
    {
        const std::lock_guard lock(m_mutex);
        return m_esperas;
    }

private:
    QObject m_contexto;  // the receiver of the knocks, on the window's thread
    mutable std::mutex m_mutex;
    QList<qint64> m_esperas;
    std::atomic<bool> m_parar{false};
    std::thread m_thread;
};

// The data module on the server's database, reached through the relay Rede.
class ServidorRede : public Servidor
{
protected:
    void CreateDatabaseFile(const QString &) override
    {
        CreateSchemaDatabase(Banco());
        GravarInstalacao(m_dir, ComTempoLimite(server.Instalacao(Banco(), rede.Port())));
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
    GravarInstalacao(dir, ComTempoLimite(server.Instalacao(banco, rede.Port())));
    rede.GoSilent();

    QElapsedTimer relogio;
    relogio.start();
    QString mostrado;
    {
        const Resgate resgate(rede, 20s);
        mostrado = InicioRecusado();
    }
    const qint64 ms = relogio.elapsed();
    std::printf("a silent server at start, bound %d s: told after %lld ms\n", kTempoLimite, static_cast<long long>(ms));
    EXPECT_EQ(mostrado, kSemServidor);
    EXPECT_GE(ms, kTempoLimite * 1000);
    EXPECT_LT(ms, kTempoLimite * 1000 + 1500);
    RecarregarInstalacao();
}

TEST(ServidorInstalacao, ADatabasePathTheServerDoesNotHaveIsToldWithTheSettingToCorrect)
{
    PrivateFirebird server;
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    TestProgramDir dir;
    const QString banco = server.DataFile("loja/Dados.fdb");  // no such folder on the server
    GravarInstalacao(dir, server.Instalacao(banco));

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

namespace {

// The order window on the server's database, reached through the relay Rede.
class ServidorRedePedido : public PedidoTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
        PedidoTest::SetUp();
    }
    void TearDown() override
    {
        PedidoTest::TearDown();
        RecarregarInstalacao();
    }
    void CreateDatabaseFile(const QString &) override
    {
        const QString banco = server.DataFile(QStringLiteral("Dados.fdb"));
        CreateSchemaDatabase(banco);
        GravarInstalacao(m_dir, ComTempoLimite(server.Instalacao(banco, rede.Port())));
    }

    PrivateFirebird server;
    TcpRelay rede{server.Port()};
};

} // namespace

TEST_F(ServidorRedePedido, ASaveThatGetsNoAnswerEndsWithinTheBoundWhileTheWindowAnswersAndTheNextSaveGoesThrough)
{
    ASSERT_TRUE(DM->BancoNoServidor());
    const TErro erro;  // the program's handler, as at its start
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    m_boxes.QueueAnswers({mrOk, mrYes});  // the error, then "Confirmar este pedido?"
    Alterar([&](TFormPedidoEdit &f) {
        f.dsPrincipal()->Edit();
        Campo(f.dsPrincipal(), "Obs")->SetText(QStringLiteral("entregar cedo"));
        rede.GoSilent();
        qint64 ms = 0;
        QList<qint64> esperas;
        {
            const Resgate resgate(rede, 20s);
            Sonda sonda(f);
            QElapsedTimer relogio;
            relogio.start();
            ClickButton(f.btnOk());
            ms = relogio.elapsed();
            sonda.Parar();
            esperas = sonda.Esperas();
        }
        const qint64 maisLenta = esperas.isEmpty() ? 0 : *std::max_element(esperas.begin(), esperas.end());
        std::printf("a silent network, bound %d s: the save was told after %lld ms; the window answered %lld "
                    "knocks, the slowest after %lld ms\n",
                    kTempoLimite, static_cast<long long>(ms), static_cast<long long>(esperas.size()),
                    static_cast<long long>(maisLenta));
        ASSERT_EQ(m_boxes.Requests().size(), 1);
        EXPECT_EQ(m_boxes.Requests()[0].Text, kSemServidor);
        EXPECT_GE(ms, kTempoLimite * 1000);
        EXPECT_LT(ms, kTempoLimite * 1000 + 1500);
        // The window answered all along the wait, not only once it ended.
        EXPECT_GE(esperas.size(), kTempoLimite * 10 / 2);
        EXPECT_LT(maisLenta, 1000);
        // The transaction was given up on the client; what was typed stays.
        EXPECT_FALSE(DM->Database()->Connected());
        EXPECT_EQ(DM->Database()->TransCount(), 0);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Texto(f.dsPrincipal(), "Obs"), "ENTREGAR CEDO");

        rede.Pass();  // the network is back: the next save reconnects
        ClickButton(f.btnOk());
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Scalar("SELECT Confirmado || Obs FROM Pedido WHERE Id = ?", {id}).AsString(), "1ENTREGAR CEDO");
    // Still encrypted after the reconnection: no statement's text crossed the network.
    EXPECT_EQ(Scalar("SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED') FROM RDB$DATABASE").AsString(), "TRUE");
    EXPECT_GT(rede.Accepted(), 1);
    EXPECT_FALSE(rede.Passed().contains("UPDATE")) << "the statements crossed the network as plain text";
    EXPECT_FALSE(rede.Passed().contains("Pedido"));
}
