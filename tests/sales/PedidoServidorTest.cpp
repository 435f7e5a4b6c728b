// The order window on a database of a Firebird server of the test's own, reached
// through a relay that stands for the network: a save that gets no answer ends within
// the request bound while the window keeps answering, and the next save reconnects.
#include "DbField.h"
#include "ExDatabaseLaz.h"
#include "ExMetaDataSet.h"
#include "ExTypeAhead.h"
#include "PedidoFixture.h"
#include "PrivateFirebird.h"
#include "TcpRelay.h"
#include "WindowInput.h"
#include "WindowSystemKeys.h"
#include "uDM.h"
#include "uErro.h"
#include "uFormPedidoEdit.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QPointer>
#include <QTest>
#include <QWidget>
#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <thread>

using namespace std::chrono_literals;

namespace {

const QString kSemServidor =
    QStringLiteral("Não foi possível alcançar o servidor do banco de dados ou a conexão com ele foi perdida: "
                   "o que estava sendo feito não foi salvo, tente novamente.");
// The bound the test gives a request, in seconds. Well above what an ordinary request takes
// on a machine loaded by a whole parallel test run, so only a silent network reaches it.
constexpr int kTempoLimite = 5;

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

// The order window's data on the server's database, reached through the relay Rede.
class PedidoServidor : public PedidoTest
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
        PedidoTest::SetUp();
    }
    void CreateDatabaseFile(const QString &) override
    {
        const QString banco = server.DataFile(QStringLiteral("Dados.fdb"));
        CreateSchemaDatabase(banco);
        WriteInstalacao(m_dir, server.Instalacao(banco, rede.Port(), kTempoLimite));
    }

    PrivateFirebird server;
    TcpRelay rede{server.Port()};
};

} // namespace

TEST_F(PedidoServidor, ASaveThatGetsNoAnswerEndsWithinTheBoundWhileTheWindowAnswersAndTheNextSaveGoesThrough)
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
            const RelayRescue resgate(rede, 60s);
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
        EXPECT_LT(ms, kTempoLimite * 1000 + 3000) << "told as the bound passed, not long after";
        // The window answered all along the wait, not only once it ended.
        EXPECT_GE(esperas.size(), kTempoLimite * 2);
        EXPECT_LT(maisLenta, kTempoLimite * 1000 / 2);
        // The transaction was given up on the client; what was typed stays.
        EXPECT_FALSE(DM->Database()->Connected());
        EXPECT_EQ(DM->Database()->TransCount(), 0);
        EXPECT_TRUE(f.isVisible());
        EXPECT_EQ(Texto(f.dsPrincipal(), "Obs"), "ENTREGAR CEDO");

        rede.Pass();  // the network is back: the next save reconnects
        ClickButton(f.btnOk());
        EXPECT_FALSE(f.isVisible()) << m_boxes.Requests().last().Text.toStdString();
    });
    EXPECT_EQ(Scalar("SELECT Confirmado || Obs FROM Pedido WHERE Id = ?", {id}).AsString(), "1ENTREGAR CEDO");
    // Still encrypted after the reconnection: no statement's text crossed the network.
    EXPECT_EQ(Scalar("SELECT RDB$GET_CONTEXT('SYSTEM', 'WIRE_ENCRYPTED') FROM RDB$DATABASE").AsString(), "TRUE");
    EXPECT_GT(rede.Accepted(), 1);
    EXPECT_FALSE(rede.Passed().contains("UPDATE")) << "the statements crossed the network as plain text";
    EXPECT_FALSE(rede.Passed().contains("Pedido"));
}

// The server stores an item but its answer to the commit never comes back: the program
// says the save may or may not have gone through and reads the row again, at once when
// the network lets a new connection through, else before the next save. Either way the
// item is stored once, never written twice, and OK closes the window as usual.
TEST_F(PedidoServidor, ACommitWhoseAnswerIsLostIsToldAsMaybeSavedAndItsRowIsReadAgainNeverWrittenTwice)
{
    ASSERT_TRUE(DM->BancoNoServidor());
    const TErro erro;  // the program's handler, as at its start
    const QString talvez = QStringLiteral(
        "A conexão com o servidor do banco de dados foi perdida antes da resposta à gravação: ela pode ter sido feita "
        "ou não. Os dados são lidos novamente do banco de dados; confira-os antes de repetir o que faltar.");
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    // What the server holds, read past the relay.
    const auto direto = server.NewConnection(server.DataFile(QStringLiteral("Dados.fdb")));
    const auto gravados = [&] {
        return Scalar(*direto, "SELECT COUNT(*) || '|' || MAX(Pedido.QtdItem) FROM PedidoItem JOIN Pedido ON "
                               "Pedido.Id = PedidoItem.Pedido_Id WHERE Pedido_Id = ?",
                      {id})
            .AsString();
    };
    int itens = 1;
    for (const bool recusada : {false, true}) {
        SCOPED_TRACE(recusada ? "new connections refused for the while" : "new connections let through");
        const qsizetype mostradas = m_boxes.Requests().size();
        Alterar([&](TFormPedidoEdit &f) {
            TExMetaDataSet *ds = f.dsPedidoItem();
            bool perdida = false;
            ds->AfterUpdate = [&](TDataSet *, TUpdateKind kind) {
                if (kind != ukInsert || std::exchange(perdida, true))
                    return;
                rede.HoldOpenConnectionsAnswers();  // the commit reaches the server, its answer is lost
                rede.Refuse(recusada);
            };
            ds->Append();
            Campo(ds, "Produto_Codigo")->SetText(QStringLiteral("P4"));
            Campo(ds, "Qtd")->SetText(QStringLiteral("3"));
            {
                const RelayRescue resgate(rede, 30s);
                ClickButton(f.btnOk());
            }
            ASSERT_EQ(m_boxes.Requests().size(), mostradas + 1);
            EXPECT_EQ(m_boxes.Requests().last().Text, talvez);
            EXPECT_TRUE(f.isVisible());
            ++itens;
            EXPECT_EQ(gravados(), QStringLiteral("%1|%1").arg(itens)) << "the server stored the item";
            EXPECT_EQ(ds->State(), recusada ? dsInsert : dsBrowse) << "read again as soon as it could be";
            EXPECT_EQ(Texto(ds, "Produto_Codigo"), "P4");

            rede.Refuse(false);
            ClickButton(f.btnOk());
            EXPECT_FALSE(f.isVisible()) << m_boxes.Requests().last().Text.toStdString();
            EXPECT_EQ(ds->RecordCount(), itens);
        });
        EXPECT_EQ(m_boxes.Requests().size(), mostradas + 2) << m_boxes.Requests().last().Text.toStdString();
        EXPECT_EQ(m_boxes.Requests().last().Text, "Confirmar este pedido?");
        EXPECT_EQ(gravados(), QStringLiteral("%1|%1").arg(itens));
    }
}

// Keys typed ahead while the server's answers are slow, with the window's close (Alt+F4,
// as the window manager asks for it) between them: the item typed before the close is
// saved and the window closes; nothing typed after the close is.
TEST_F(PedidoServidor, ACloseTypedWhileTheServerIsSlowComesAfterTheItemTypedBeforeItAndDropsWhatFollows)
{
    ASSERT_TRUE(DM->BancoNoServidor());
    const TErro erro;  // the program's handler, as at its start
    qint64 pedido = 0;
    Incluir([&](TFormPedidoEdit &f) {
        QTest::keyClicks(QApplication::focusWidget(), "100");
        for (int i = 0; i < 10 && QApplication::focusWidget() != f.grdPedidoItem(); ++i)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), f.grdPedidoItem());
        QTest::keyClick(f.grdPedidoItem(), Qt::Key_Return);  // the first row writes the header
        pedido = f.dsPrincipal()->FieldByName(QStringLiteral("Id"))->AsLargeInt();

        rede.HoldAnswers(true);
        std::thread liberar([this] {
            std::this_thread::sleep_for(3s);
            rede.HoldAnswers(false);
        });
        TypeFromWindowSystem(f.windowHandle(), QStringLiteral("P1\t6\n"));
        QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(f.windowHandle());
        TypeFromWindowSystem(f.windowHandle(), QStringLiteral("P2\t7\n"));
        QElapsedTimer parado;
        parado.start();
        for (QElapsedTimer total; !total.isValid() || (total.elapsed() < 30000 && parado.elapsed() < 1500);) {
            if (!total.isValid())
                total.start();
            QTest::qWait(20);
            if (f.isVisible() || ExTypeAhead::HeldCount() > 0 || QWindowSystemInterface::windowSystemEventsQueued() > 0)
                parado.restart();
        }
        liberar.join();
        EXPECT_FALSE(f.isVisible()) << "closed";
    });
    QStringList caixas;
    for (const auto &r : m_boxes.Requests())
        caixas << r.Text;
    EXPECT_EQ(caixas, QStringList());
    EXPECT_EQ(Scalar("SELECT LIST(Item) FROM (SELECT P.Codigo || ':' || I.Qtd AS Item FROM PedidoItem I "
                     "JOIN Produto P ON P.Id = I.Produto_Id WHERE I.Pedido_Id = ? ORDER BY I.Id)",
                     {pedido})
                  .AsString(),
              "P1:6.0000");
}
