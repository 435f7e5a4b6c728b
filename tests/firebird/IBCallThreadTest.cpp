// The thread a server connection's calls run on: the caller keeps answering its
// windows while a call waits, a call past its bound is ended, a call that owns what it
// touches is left behind at the bound, and no second call starts while one waits. A
// posted call lets the caller go on; the calls run in the order given, and a posted
// failure waits for the caller to ask for it.
#include "ExDatabaseError.h"
#include "ExIBCallThread.h"
#include "Rescue.h"
#include "WaitFor.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QStringList>
#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>

using namespace std::chrono_literals;

namespace {

// A call that waits until it is let go, as a call waits for a server that does not answer.
class Bloqueio
{
public:
    void Esperar()
    {
        std::unique_lock lock(m_mutex);
        m_fim.wait(lock, [this] { return m_solto; });
    }
    void Soltar()
    {
        {
            const std::lock_guard lock(m_mutex);
            m_solto = true;
        }
        m_fim.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_fim;
    bool m_solto = false;
};

// A call of the test's own: its state holds the function it runs.
struct Funcao
{
    std::function<void()> Corpo;
    static void Run(Funcao &s) { s.Corpo(); }
};

TExIBCall Chamada(std::function<void()> corpo)
{
    return TExIBCall(std::make_shared<Funcao>(Funcao{std::move(corpo)}), &Funcao::Run);
}

} // namespace

TEST(IBCallThread, ACallRunsOnItsThreadAndWhatItThrowsReachesTheCaller)
{
    TExIBCallThread calls;
    std::thread::id onde;
    EXPECT_EQ(calls.Run(Chamada([&] { onde = std::this_thread::get_id(); }), 5s), TExIBCallThread::TEnd::Answered);
    EXPECT_NE(onde, std::this_thread::get_id());
    EXPECT_THROW(calls.Run(Chamada([] { throw std::runtime_error("falhou"); }), 5s), std::runtime_error);
    EXPECT_FALSE(calls.Busy());
}

TEST(IBCallThread, ACallPastItsBoundIsEndedWhileTheCallerAnswersItsEventsMeanwhile)
{
    TExIBCallThread calls;
    Bloqueio bloqueio;
    bool abortado = false;
    calls.Abort = [&] {
        abortado = true;
        bloqueio.Soltar();
    };
    int respostas = 0;
    QTimer batida;  // what the window system sends while the call waits
    QObject::connect(&batida, &QTimer::timeout, [&] { ++respostas; });
    batida.start(50);
    QElapsedTimer relogio;
    relogio.start();
    const auto fim = calls.Run(Chamada([&] {
                                   bloqueio.Esperar();
                                   throw std::runtime_error("the connection was shut");  // what an ended call gives
                               }),
                               1s);
    EXPECT_EQ(fim, TExIBCallThread::TEnd::Aborted);
    EXPECT_TRUE(abortado);
    EXPECT_GE(relogio.elapsed(), 1000);
    // Ended as the abort came, not after the abort's own bound (3 s more).
    EXPECT_LT(relogio.elapsed(), 1000 + 2500);
    EXPECT_GE(respostas, 5) << "of some twenty beats";

    // The thread serves the next call.
    EXPECT_EQ(calls.Run(Chamada([] {}), 20s), TExIBCallThread::TEnd::Answered);
}

TEST(IBCallThread, ACallThatOwnsWhatItTouchesIsLeftBehindAtTheBoundAndLetsGoWhenItEnds)
{
    TExIBCallThread calls;
    auto bloqueio = std::make_shared<Bloqueio>();
    auto descartado = std::make_shared<std::atomic<bool>>(false);
    calls.Abort = [] { ADD_FAILURE() << "a call left behind is not ended"; };
    QElapsedTimer relogio;
    relogio.start();
    // Its state lets go of what it holds when the call ends.
    struct Estado
    {
        std::shared_ptr<Bloqueio> Espera;
        std::shared_ptr<std::atomic<bool>> Descartado;
        ~Estado() { *Descartado = true; }
        static void Run(Estado &s) { s.Espera->Esperar(); }
    };
    auto estado = std::make_shared<Estado>(bloqueio, descartado);
    EXPECT_EQ(calls.Run(TExIBCall(std::move(estado), &Estado::Run), 500ms, TExIBCallThread::TGiveUp::AtBound),
              TExIBCallThread::TEnd::Abandoned);
    EXPECT_LT(relogio.elapsed(), 500 + 2500) << "given up at the bound, not after an abort's (3 s more)";
    EXPECT_FALSE(*descartado);

    // Another thread serves the next call meanwhile.
    EXPECT_EQ(calls.Run(Chamada([] {}), 20s), TExIBCallThread::TEnd::Answered);
    bloqueio->Soltar();
    EXPECT_TRUE(WaitFor([&] { return descartado->load(); }));
}

TEST(IBCallThread, NoSecondCallStartsWhileOneWaits)
{
    TExIBCallThread calls;
    QString erro;
    auto tentada = std::make_shared<Bloqueio>();  // the call waits until the second was tried
    const Rescue resgate([tentada] { tentada->Soltar(); }, 20s);
    QTimer::singleShot(200, [&] {
        try {
            calls.Run(Chamada([] {}), 20s);
        } catch (const EDatabaseError &e) {
            erro = e.Message();
        }
        tentada->Soltar();
    });
    calls.Run(Chamada([tentada] { tentada->Esperar(); }), 60s);
    EXPECT_EQ(erro, "O servidor do banco de dados ainda não respondeu ao pedido anterior. "
                    "Tente novamente em instantes.");
}

TEST(IBCallThread, APostedCallLetsTheCallerGoOnAndTheCallsRunInTheOrderGiven)
{
    TExIBCallThread calls;
    Bloqueio bloqueio;
    std::mutex mutex;
    QStringList ordem;
    const auto anota = [&](const QString &quem) {
        const std::lock_guard lock(mutex);
        ordem << quem;
    };
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(calls.Post(Chamada([&] {
                             bloqueio.Esperar();
                             anota("a");
                         }),
                         5s),
              TExIBCallThread::TEnd::Answered);
    EXPECT_EQ(calls.Post(Chamada([&] { anota("b"); }), 5s), TExIBCallThread::TEnd::Answered);
    EXPECT_LT(relogio.elapsed(), 4000) << "the caller does not wait for a posted call (bound 5 s)";
    {
        const std::lock_guard lock(mutex);
        EXPECT_TRUE(ordem.isEmpty());
    }
    // Past the calls posted ahead, the next post waits for the oldest one's end.
    QTimer::singleShot(300, [&] { bloqueio.Soltar(); });
    EXPECT_EQ(calls.Post(Chamada([&] { anota("c"); }), 5s), TExIBCallThread::TEnd::Answered);
    EXPECT_GE(relogio.elapsed(), 250);
    EXPECT_EQ(calls.Run(Chamada([&] { anota("run"); }), 5s), TExIBCallThread::TEnd::Answered);
    EXPECT_EQ(ordem, (QStringList{"a", "b", "c", "run"}));
    EXPECT_EQ(calls.WaitPosted(5s), TExIBCallThread::TEnd::Answered);
}

TEST(IBCallThread, APostedFailureWaitsForWaitPostedAndThePostedCallsAfterItDoNotRun)
{
    TExIBCallThread calls;
    std::atomic<int> depois{0};
    calls.Post(Chamada([] { throw std::runtime_error("o bloco falhou"); }), 5s);
    calls.Post(Chamada([&] { ++depois; }), 5s);
    // A call of the caller's own still runs, and does not report another's failure.
    int propria = 0;
    EXPECT_EQ(calls.Run(Chamada([&] { ++propria; }), 5s), TExIBCallThread::TEnd::Answered);
    EXPECT_EQ(propria, 1);
    EXPECT_EQ(depois, 0);
    try {
        calls.WaitPosted(5s);
        ADD_FAILURE() << "the posted failure is raised";
    } catch (const std::runtime_error &e) {
        EXPECT_STREQ(e.what(), "o bloco falhou");
    }
    EXPECT_EQ(calls.WaitPosted(5s), TExIBCallThread::TEnd::Answered) << "raised once";
    calls.Post(Chamada([&] { ++depois; }), 5s);
    calls.Post(Chamada([] { throw std::runtime_error("outra"); }), 5s);
    EXPECT_EQ(calls.WaitPosted(5s, true), TExIBCallThread::TEnd::Answered) << "dropped";
    EXPECT_EQ(depois, 1);
    EXPECT_EQ(calls.WaitPosted(5s), TExIBCallThread::TEnd::Answered);
}

TEST(IBCallThread, APostedCallPastItsBoundIsEndedByTheWaitForIt)
{
    TExIBCallThread calls;
    Bloqueio bloqueio;
    calls.Abort = [&] { bloqueio.Soltar(); };
    calls.Post(Chamada([&] {
                   bloqueio.Esperar();
                   throw std::runtime_error("the connection was shut");
               }),
               500ms);
    QElapsedTimer relogio;
    relogio.start();
    EXPECT_EQ(calls.WaitPosted(500ms), TExIBCallThread::TEnd::Aborted);
    EXPECT_GE(relogio.elapsed(), 450);
    EXPECT_LT(relogio.elapsed(), 500 + 2500) << "ended as the abort came, not after the abort's own bound";
    EXPECT_EQ(calls.Run(Chamada([] {}), 20s), TExIBCallThread::TEnd::Answered);
}

TEST(IBCallThread, ACallTheAbortDoesNotEndIsLeftBehindAfterASecondShortBoundAndKeepsWhatItOwns)
{
    // A run call and a posted call that ignore the abort: both are given up.
    const struct
    {
        const char *Nome;
        std::function<TExIBCallThread::TEnd(TExIBCallThread &, const std::function<void()> &)> Espera;
    } casos[] = {
        {"run",
         [](TExIBCallThread &calls, const std::function<void()> &call) { return calls.Run(Chamada(call), 500ms); }},
        {"posted",
         [](TExIBCallThread &calls, const std::function<void()> &call) {
             calls.Post(Chamada(call), 500ms);
             return calls.WaitPosted(500ms);
         }},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        TExIBCallThread calls;
        auto bloqueio = std::make_shared<Bloqueio>();
        auto proprio = std::make_shared<int>(7);  // what the call owns
        auto terminou = std::make_shared<std::atomic<bool>>(false);
        int abortos = 0;
        calls.Abort = [&] { ++abortos; };  // the call goes on regardless
        QElapsedTimer relogio;
        relogio.start();
        {
            const Rescue resgate([bloqueio] { bloqueio->Soltar(); }, 60s);
            EXPECT_EQ(c.Espera(calls,
                               [bloqueio, proprio, terminou] {
                                   bloqueio->Esperar();
                                   *terminou = *proprio == 7;
                               }),
                      TExIBCallThread::TEnd::Abandoned);
        }
        EXPECT_EQ(abortos, 1);
        EXPECT_GE(relogio.elapsed(), 500);
        EXPECT_LT(relogio.elapsed(), 20000) << "a short second bound (3 s) after the abort, not the call's end";
        EXPECT_FALSE(calls.Busy());

        // Another thread serves the next call; the call left behind ends on its own later.
        EXPECT_EQ(calls.Run(Chamada([] {}), 20s), TExIBCallThread::TEnd::Answered);
        proprio.reset();
        bloqueio->Soltar();
        EXPECT_TRUE(WaitFor([&] { return terminou->load(); }));
    }
}
