// The program's timers on a database of a Firebird server of the test's own, reached
// through a relay that holds the server's answers while a row is written: the update
// check and the received-files check, which call the maker's site and the cloud
// service and may offer the update, wait for the end of the write, and for a wait
// window to go.
#include "DataModuleFixture.h"
#include "ExCallWait.h"
#include "ExCurl.h"
#include "ExInstalacao.h"
#include "ExInternet.h"
#include "ExQuery.h"
#include "ExShell.h"
#include "ExWaitDlg.h"
#include "PrivateFirebird.h"
#include "SeamOverrides.h"
#include "TcpRelay.h"
#include "TestHttpServer.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uFormPrincipal.h"
#include "uMainBlock.h"

#include <QElapsedTimer>
#include <QMutex>
#include <QTimer>
#include <atomic>
#include <chrono>
#include <thread>

using namespace std::chrono_literals;

namespace {

// What the maker's site and the cloud service were asked, and whether the write was
// waiting for the server then.
struct Pedido
{
    QString Nome;
    bool DuranteGravacao = false;
};

class EsperaServidor : public DataModuleTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
        ExSetTrustedCAFile(TestHttpServer::CAFile());
        LigarCamadas();  // the data module's timer reaches the update check above it
        DataModuleTest::SetUp();
        ConfigGlobal().SetTokenEmpresa(QStringLiteral("0123456789abcdef0123456789abcdef"));
    }
    void TearDown() override
    {
        site.SetHandler(nullptr);
        DataModuleTest::TearDown();
        LiberarConfigLocal();  // its file lives in this test's program folder
        QFile::remove(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        RecarregarInstalacao();
        ExSetTrustedCAFile(QString());
    }
    void CreateDatabaseFile(const QString &) override
    {
        const QString banco = server.DataFile(QStringLiteral("Dados.fdb"));
        CreateSchemaDatabase(banco);
        WriteInstalacao(m_dir, server.Instalacao(banco, rede.Port(), 30) + "EnderecoAtualizacao=" +
                                   site.Url(QStringLiteral("/zelpar.upd")).toUtf8() + "\nURLWebServiceZelpar=" +
                                   site.Url(QStringLiteral("/webservice/zelpar/")).toUtf8() + "\n");
    }

    // The update information offers a newer version with its page; the cloud holds one
    // received file.
    TestHttpResponse Responder(const TestHttpRequest &r)
    {
        {
            QMutexLocker lock(&mutex);
            pedidos.append({r.Target == "/zelpar.upd" ? QStringLiteral("atualização") : QStringLiteral("nuvem"),
                            gravando.load()});
        }
        if (r.Target == "/zelpar.upd")
            return TestHttpResponse::Ok("Versao=99.0\nPagina=https://example.invalid/novidades\n");
        return TestHttpResponse::Ok(R"({"qtd": 1, "tempo": "900"})");
    }
    QList<Pedido> Pedidos()
    {
        QMutexLocker lock(&mutex);
        return pedidos;
    }
    int Contar(const QString &nome)
    {
        int n = 0;
        for (const Pedido &p : Pedidos())
            n += p.Nome == nome;
        return n;
    }

    PrivateFirebird server;
    TcpRelay rede{server.Port()};
    TestHttpServer site{TestHttpServer::Tls, [this](const TestHttpRequest &r) { return Responder(r); }};
    std::atomic<bool> gravando{false};
    QMutex mutex;
    QList<Pedido> pedidos;
};

} // namespace

// Both timers tick while a write waits for the server's held answers: neither check
// runs inside the write (no request leaves meanwhile, no question comes up in the
// middle of it); each runs once the write has ended, once.
TEST_F(EsperaServidor, TheUpdateCheckAndTheReceivedFilesCheckWaitForAWriteThatWaitsForTheServer)
{
    ASSERT_TRUE(DM->BancoNoServidor());
    SeamOverride<TExReachabilityFunc, ExSetReachabilitySeam> online([] { return true; });
    QList<TExShellRequest> abertos;
    SeamOverride<TExShellFunc, ExSetShellSeam> shell([&](const TExShellRequest &r) {
        abertos.append(r);
        return QString();
    });
    QStringList perguntas;
    bool perguntaNaEspera = false;
    SeamOverride<TExMessageBoxFunc, ExSetMessageBoxSeam> caixas([&](TExMessageBoxRequest &r) {
        perguntas << r.Text;
        perguntaNaEspera = perguntaNaEspera || TExCallWait::Waiting();
        return int(mrYes);
    });

    TFormPrincipal principal;  // checks for received files once, as it opens
    ASSERT_EQ(Contar(QStringLiteral("nuvem")), 1);
    ASSERT_EQ(principal.lblStatusExtra()->text(), QStringLiteral(" Existe um ou mais arquivos pendentes de importação."));
    principal.lblStatusExtra()->clear();

    DM->TimerAtualizacao()->start(10);
    principal.TimerNovosArquivos()->start(10);
    rede.HoldAnswers(true);
    std::thread liberar([this] {
        std::this_thread::sleep_for(1500ms);
        rede.HoldAnswers(false);
    });
    gravando = true;
    {
        auto gravacao = DM->NovaQuery();
        gravacao->SetSQL(QStringLiteral("UPDATE Config SET Valor = Valor WHERE Nome = 'VersaoBancoDados'"));
        gravacao->ExecSQL();
    }
    gravando = false;
    liberar.join();

    for (const Pedido &p : Pedidos())
        EXPECT_FALSE(p.DuranteGravacao) << p.Nome.toStdString() << " asked while the write waited";
    EXPECT_FALSE(perguntaNaEspera) << "a question came up in the middle of the write";

    // Once the write has ended, each check runs, once.
    QElapsedTimer esperado;
    esperado.start();
    while ((abertos.isEmpty() || principal.lblStatusExtra()->text().isEmpty()) && esperado.elapsed() < 20000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    DM->TimerAtualizacao()->stop();
    principal.TimerNovosArquivos()->stop();
    EXPECT_EQ(Contar(QStringLiteral("atualização")), 1);
    EXPECT_EQ(Contar(QStringLiteral("nuvem")), 2);
    ASSERT_EQ(perguntas.size(), 1);
    EXPECT_TRUE(perguntas[0].startsWith(QStringLiteral("Existe uma nova versão deste programa.")));
    ASSERT_EQ(abertos.size(), 1);
    EXPECT_EQ(abertos[0].FileName, QStringLiteral("https://example.invalid/novidades"));
    EXPECT_EQ(principal.lblStatusExtra()->text(), QStringLiteral(" Existe um ou mais arquivos pendentes de importação."));
}

// While a wait window shows (an import asks the server row after row), the
// received-files check waits too: the first tick after the window has gone checks. A
// tick already due as the window opens waits as well, although the window's layout
// lets events run before it shows.
TEST_F(EsperaServidor, TheReceivedFilesCheckWaitsWhileAWaitWindowShows)
{
    const struct
    {
        const char *Caso;
        std::chrono::milliseconds AntesDaJanela;
    } casos[] = {
        {"ticks while the window shows", 0ms},
        {"a tick due as the window opens", 100ms},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const int antes = Contar(QStringLiteral("nuvem"));
        TFormPrincipal principal;  // checks once, as it opens
        ASSERT_EQ(Contar(QStringLiteral("nuvem")), antes + 1);
        principal.TimerNovosArquivos()->start(10);
        std::this_thread::sleep_for(c.AntesDaJanela);
        {
            TExWaitDlg importacao;
            importacao.ShowMsg(QStringLiteral("Importando os dados..."));
            QElapsedTimer passado;
            passado.start();
            while (passado.elapsed() < 300)
                importacao.ProcessMessages();  // what the import does between its rows
            EXPECT_EQ(Contar(QStringLiteral("nuvem")), antes + 1) << "the cloud was asked in the middle of the import";
        }
        QElapsedTimer esperado;
        esperado.start();
        while (Contar(QStringLiteral("nuvem")) < antes + 2 && esperado.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        principal.TimerNovosArquivos()->stop();
        EXPECT_EQ(Contar(QStringLiteral("nuvem")), antes + 2);
    }
}
