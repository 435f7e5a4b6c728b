// Keys typed while the program waits for a call, and ahead of a box, reach only the
// window they were typed in: keys come as the window system hands them over, to the
// window that has the focus when they are taken from its queue, as X11 gives them.
#include "BoxRescue.h"
#include "ExCallWait.h"
#include "ExDialogs.h"
#include "ExTypeAhead.h"
#include "MessageBoxRecorder.h"
#include "ExWaitDlg.h"
#include "SeamOverrides.h"
#include "Typist.h"
#include "WindowSystemKeys.h"

#include <QApplication>
#include <QAbstractButton>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QStyleHints>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <atomic>
#include <chrono>
#include <functional>
#include <gtest/gtest.h>
#include <qpa/qwindowsysteminterface_p.h>
#include <thread>

namespace {

// A window that keeps the keys it gets, and whether the program's work was going on.
class Janela : public QWidget
{
public:
    explicit Janela(const char *nome, const bool &trabalhando) : m_trabalhando(trabalhando)
    {
        setWindowTitle(QString::fromLatin1(nome));
        setFocusPolicy(Qt::StrongFocus);
        resize(200, 100);
    }
    QStringList Teclas;
    QStringList Cliques;
    std::function<void()> AoInserir;  // Ctrl+Ins, when set
    std::function<void()> AoEnter;    // after an Enter that is no repeat, when set
    bool FechaNoEsc = false;          // Esc closes it, as a dialog's

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        if (AoInserir && event->key() == Qt::Key_Insert && event->modifiers() == Qt::ControlModifier) {
            AoInserir();
            return;
        }
        Teclas << (m_trabalhando ? QStringLiteral("durante ") : QString()) + QKeySequence(event->key()).toString();
        if (FechaNoEsc && event->key() == Qt::Key_Escape)
            close();
        if (AoEnter && event->key() == Qt::Key_Return && !event->isAutoRepeat())
            AoEnter();
    }
    void mousePressEvent(QMouseEvent *) override { Cliques << QStringLiteral("press"); }
    void mouseReleaseEvent(QMouseEvent *) override { Cliques << QStringLiteral("release"); }
    void mouseDoubleClickEvent(QMouseEvent *) override { Cliques << QStringLiteral("double"); }

private:
    const bool &m_trabalhando;
};

void Ativar(QWidget &janela)
{
    janela.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&janela));
    janela.activateWindow();
    QApplication::setActiveWindow(&janela);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&janela));
}

// A call that waits, while the user types Key (when given) in the window that has the
// focus.
void Espera(Qt::Key key = Qt::Key_unknown)
{
    TExCallWait espera;
    if (key != Qt::Key_unknown)
        PressKeyFromWindowSystem(nullptr, key);
    for (int i = 0; i < 5; ++i) {
        espera.AnswerEvents();
        QTest::qSleep(10);
    }
}

// A call that waits, while the user does Durante.
void Espera(const std::function<void()> &durante)
{
    TExCallWait espera;
    durante();
    for (int i = 0; i < 5; ++i) {
        espera.AnswerEvents();
        QTest::qSleep(10);
    }
}

// A click of the left button in the middle of the window, as the window system reports it.
void ClicarPeloSistema(QWidget &janela)
{
    using Interface = QWindowSystemInterface;
    QWindow *w = janela.windowHandle();
    const QPointF local(janela.width() / 2, janela.height() / 2);
    const QPointF global = janela.mapToGlobal(local);
    Interface::handleMouseEvent<Interface::AsynchronousDelivery>(w, local, global, Qt::LeftButton, Qt::LeftButton,
                                                                 QEvent::MouseButtonPress);
    Interface::handleMouseEvent<Interface::AsynchronousDelivery>(w, local, global, Qt::NoButton, Qt::LeftButton,
                                                                 QEvent::MouseButtonRelease);
}

// Lets what the keys set off happen: nothing is held any more, nothing waits in the
// window system's queue.
void AteAsTeclasChegarem()
{
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return ExTypeAhead::HeldCount() == 0 && QWindowSystemInterface::windowSystemEventsQueued() == 0; },
        10000));
    QTest::qWait(50);
}

// The box that shows now, innermost.
QMessageBox *CaixaMostrada()
{
    return qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
}

// A click of the left button on a button of a box, as the window system reports it.
void ClicarBotaoPeloSistema(QMessageBox &caixa, const QString &texto)
{
    for (QAbstractButton *botao : caixa.buttons()) {
        if (botao->text() != texto)
            continue;
        using Interface = QWindowSystemInterface;
        const QPointF local = botao->mapTo(&caixa, botao->rect().center());
        const QPointF global = caixa.mapToGlobal(local);
        QWindow *w = caixa.windowHandle();
        Interface::handleMouseEvent<Interface::AsynchronousDelivery>(w, local, global, Qt::LeftButton, Qt::LeftButton,
                                                                     QEvent::MouseButtonPress);
        Interface::handleMouseEvent<Interface::AsynchronousDelivery>(w, local, global, Qt::NoButton, Qt::LeftButton,
                                                                     QEvent::MouseButtonRelease);
    }
}

// A person at the keyboard who reads the boxes the program shows and answers them, and
// the beeps they hear; a box left unanswered is cancelled after a while, so that a test
// fails instead of waiting for ever.
struct Leitor
{
    Leitor() { caixas.ShowBoxesForTheKeyboard(); }

    const BeepCounter bipes;
    const BoxRescue socorro{15000};
    Typist pessoa;
    MessageBoxRecorder caixas;
};

class ExTypeAheadTest : public ::testing::Test
{
protected:
    void TearDown() override { EXPECT_EQ(ExTypeAhead::HeldCount(), 0) << "nothing stays held"; }

    bool trabalhando = false;
    Janela embaixo{"Embaixo", trabalhando};
    Janela digitada{"Digitada", trabalhando};
};

} // namespace

// The work that waited may close the window the key was typed in; the window manager
// then gives the focus to the window under it, which must not get that key, not even
// when the work waits for another call meanwhile (where the focus change is answered).
TEST_F(ExTypeAheadTest, AKeyHeldInAWaitGoesOnlyToTheWindowItWasTypedIn)
{
    for (const bool fecha : {false, true}) {
        SCOPED_TRACE(fecha ? "the work closes the window" : "the window stays");
        embaixo.Teclas.clear();
        digitada.Teclas.clear();
        Ativar(embaixo);
        Ativar(digitada);
        trabalhando = true;
        Espera(Qt::Key_Return);
        if (fecha) {
            digitada.close();
            QWindowSystemInterface::handleWindowActivated(embaixo.windowHandle());
        }
        Espera();
        trabalhando = false;
        AteAsTeclasChegarem();
        EXPECT_EQ(digitada.Teclas, fecha ? QStringList() : QStringList{QStringLiteral("Return")});
        EXPECT_EQ(embaixo.Teclas, QStringList());
    }
}

// After the wait the work asks a question: the box takes only the key pressed once it
// showed, and the key typed during the wait reaches its window after the box, once the
// work is over.
TEST_F(ExTypeAheadTest, ABoxTakesNoKeyTypedBeforeItShowed)
{
    Ativar(embaixo);
    Ativar(digitada);
    MessageBoxRecorder caixas;
    caixas.AnswerShownBoxesWithKey(Qt::Key_Escape);
    trabalhando = true;
    Espera(Qt::Key_Return);
    const bool sim = Confirm(QStringLiteral("Confirmar este pedido?"));
    trabalhando = false;
    AteAsTeclasChegarem();
    EXPECT_FALSE(sim) << "answered by the Esc pressed on it";
    EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Escape}});
    EXPECT_EQ(digitada.Teclas, QStringList{QStringLiteral("Return")});
    EXPECT_EQ(embaixo.Teclas, QStringList());
}

// A modal window that opens while a box comes up (a question of its own) is answered
// first: it takes its keys, while a key typed before it waits for its window until the
// box has gone.
TEST_F(ExTypeAheadTest, AModalWindowOpenedWhileABoxComesUpTakesItsKeys)
{
    Ativar(digitada);
    Janela pergunta("Pergunta", trabalhando);
    {
        const TExTypeAheadBox caixa;
        PressKeyFromWindowSystem(digitada.windowHandle(), Qt::Key_B);
        QTest::qWait(50);
        pergunta.setWindowModality(Qt::ApplicationModal);
        Ativar(pergunta);
        PressKeyFromWindowSystem(pergunta.windowHandle(), Qt::Key_A);
        QTest::qWait(50);
        EXPECT_EQ(pergunta.Teclas, QStringList{QStringLiteral("A")});
        EXPECT_EQ(digitada.Teclas, QStringList());
        pergunta.close();
    }
    AteAsTeclasChegarem();
    EXPECT_EQ(digitada.Teclas, QStringList{QStringLiteral("B")});
}

// A box asked while a call waits (whether to stop the work that waits) is answered by
// the key pressed on it once it showed.
TEST_F(ExTypeAheadTest, ABoxAskedWhileACallWaitsTakesTheKeyPressedOnIt)
{
    Ativar(digitada);
    MessageBoxRecorder caixas;
    caixas.AnswerShownBoxesWithKey(Qt::Key_Escape);
    // Were the box never answered, it goes after a while, so the test can tell.
    QTimer socorro;
    socorro.setSingleShot(true);
    QObject::connect(&socorro, &QTimer::timeout, [] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *caixa = qobject_cast<QMessageBox *>(w); caixa && caixa->isVisible())
                caixa->done(QMessageBox::Yes);
    });
    socorro.start(10000);
    bool sim = true;
    {
        TExCallWait espera;
        sim = Confirm(QStringLiteral("Deseja cancelar este download?"));
    }
    EXPECT_FALSE(sim) << "answered by the Esc pressed on it";
    EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Escape}});
    AteAsTeclasChegarem();
    EXPECT_EQ(digitada.Teclas, QStringList());
}

// While a call waits, a window the user closes from its title bar closes once the wait
// has ended; one the program closes (a dialog that ends) closes at once.
TEST_F(ExTypeAheadTest, AWindowTheUserClosesDuringAWaitClosesAfterItOneTheProgramClosesAtOnce)
{
    Ativar(embaixo);
    Ativar(digitada);
    {
        TExCallWait espera;
        QWindowSystemInterface::handleCloseEvent(digitada.windowHandle());
        for (int i = 0; i < 5; ++i)
            espera.AnswerEvents();
        EXPECT_TRUE(digitada.isVisible()) << "the user's close waits";
        EXPECT_TRUE(embaixo.close());
        EXPECT_FALSE(embaixo.isVisible()) << "the program's close goes at once";
    }
    AteAsTeclasChegarem();
    EXPECT_FALSE(digitada.isVisible());
}

// A close goes in its place among the input held for its window: the keys typed before
// it reach the window first, and those typed after it go with the window. The window
// manager's close (Alt+F4, the title bar's button) and a key that closes the window
// alike; right after a wait the held keys have not gone on yet when the close comes.
TEST_F(ExTypeAheadTest, ACloseGoesInItsPlaceAmongTheKeysHeldForItsWindow)
{
    const struct
    {
        const char *Caso;
        bool NaEspera, Esc;
        QStringList Teclas;
    } casos[] = {
        {"the window manager's close given during the wait", true, false, {"A"}},
        {"the window manager's close given right after the wait", false, false, {"A"}},
        {"Esc, which closes the window, typed during the wait", true, true, {"A", "Esc"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        const auto fechar = [&] {
            if (c.Esc)
                PressKeyFromWindowSystem(digitada.windowHandle(), Qt::Key_Escape);
            else
                QWindowSystemInterface::handleCloseEvent<QWindowSystemInterface::AsynchronousDelivery>(
                    digitada.windowHandle());
        };
        digitada.Teclas.clear();
        digitada.FechaNoEsc = c.Esc;
        Ativar(embaixo);
        Ativar(digitada);
        Espera([&] {
            PressKeyFromWindowSystem(digitada.windowHandle(), Qt::Key_A);
            if (c.NaEspera) {
                fechar();
                PressKeyFromWindowSystem(digitada.windowHandle(), Qt::Key_B);
            }
        });
        if (!c.NaEspera) {
            fechar();
            PressKeyFromWindowSystem(digitada.windowHandle(), Qt::Key_B);
        }
        AteAsTeclasChegarem();
        EXPECT_EQ(digitada.Teclas, c.Teclas) << "typed before the close, and only that";
        EXPECT_FALSE(digitada.isVisible());
        EXPECT_EQ(embaixo.Teclas, QStringList());
        digitada.FechaNoEsc = false;
    }
}

// A click held during a wait reaches its window as the click it was: a click as a press
// and a release, a double-click as a double-click, also one whose first click began the
// wait.
TEST_F(ExTypeAheadTest, AClickHeldDuringAWaitIsHandedOverAsTheClickItWas)
{
    const struct
    {
        const char *Caso;
        int Antes, Durante;
        QStringList Cliques;
    } casos[] = {
        {"a click", 0, 1, {"press", "release"}},
        {"a double-click", 0, 2, {"press", "release", "double", "release"}},
        {"the second click of a double-click", 1, 1, {"press", "release", "double", "release"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        Ativar(digitada);
        QTest::qWait(QGuiApplication::styleHints()->mouseDoubleClickInterval() + 50);  // apart from the last case's
        digitada.Cliques.clear();
        for (int i = 0; i < c.Antes; ++i)
            ClicarPeloSistema(digitada);
        QCoreApplication::processEvents();
        Espera([&] {
            for (int i = 0; i < c.Durante; ++i)
                ClicarPeloSistema(digitada);
        });
        AteAsTeclasChegarem();
        EXPECT_EQ(digitada.Cliques, c.Cliques);
    }
}

// Keys typed right after a key that opens a window (Ctrl+Ins opening a new record's
// window), while the window is being made and shown, reach the field that has the focus
// in that window once it shows: the window system gave them to the window the key was
// typed in, which the new one covers. A window that is not modal (a wait window's, as
// a postal-code lookup shows it) leaves them to the window they were typed in.
TEST_F(ExTypeAheadTest, KeysTypedAfterAKeyThatOpensAWindowGoToThatWindowOnceItShows)
{
    const QStringList digitadas{"1", "0", "1", "Tab"};
    const struct
    {
        const char *Caso;
        bool Modal, Espera;
        const char *Codigo, *Foco;
        QStringList NaJanelaDigitada;
    } casos[] = {
        {"a modal window", true, false, "101", "Nome", {}},
        {"a modal window made while a call waits", true, true, "101", "Nome", {}},
        {"a window that is not modal", false, false, "", "Codigo", digitadas},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        QString codigo, foco;
        std::unique_ptr<QDialog> aberta;
        const auto ler = [&] {
            AteAsTeclasChegarem();
            auto *campo = aberta->findChild<QLineEdit *>(QStringLiteral("Codigo"));
            codigo = campo->text();
            foco = aberta->focusWidget() ? aberta->focusWidget()->objectName() : QString();
            aberta->accept();
        };
        digitada.AoInserir = [&] {
            if (c.Espera)
                Espera([] {});
            aberta = std::make_unique<QDialog>(&digitada);
            auto *layout = new QVBoxLayout(aberta.get());
            for (const char *nome : {"Codigo", "Nome"}) {
                auto *campo = new QLineEdit(aberta.get());
                campo->setObjectName(QString::fromLatin1(nome));
                layout->addWidget(campo);
            }
            aberta->findChild<QLineEdit *>(QStringLiteral("Codigo"))->setFocus();
            if (c.Modal) {
                QTimer::singleShot(0, aberta.get(), ler);
                aberta->exec();
            } else {
                aberta->show();
            }
        };
        PressKeyFromWindowSystem(digitada.windowHandle(), Qt::Key_Insert, Qt::ControlModifier);
        TypeFromWindowSystem(digitada.windowHandle(), QStringLiteral("101\t"));
        EXPECT_TRUE(QTest::qWaitFor([&] { return aberta != nullptr; }, 5000));
        if (!c.Modal && aberta)
            ler();
        EXPECT_EQ(codigo, QString::fromLatin1(c.Codigo));
        EXPECT_EQ(foco, QString::fromLatin1(c.Foco)) << "the Tab typed after the code";
        AteAsTeclasChegarem();
        EXPECT_EQ(digitada.Teclas, c.NaJanelaDigitada);
        digitada.AoInserir = nullptr;
        aberta.reset();
    }
}

// Keys typed ahead of an error were meant for what comes after the refused step, not as
// its correction: the error drops them for its window, with one beep. A warning, an
// information box or a question keeps them for after the box. Keys given to
// another window are not the error's.
TEST_F(ExTypeAheadTest, AnErrorDropsTheKeysTypedAheadOfItInItsWindowWithOneBeepOtherBoxesKeepThem)
{
    const struct
    {
        const char *Caso;
        TMsgDlgType Tipo;
        QStringList Digitada;
        int Bipes;
    } casos[] = {
        {"an error", mtError, {}, 1},
        {"a warning", mtWarning, {"2", "Return", "3"}, 0},
        {"information", mtInformation, {"2", "Return", "3"}, 0},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        embaixo.Teclas.clear();
        digitada.Teclas.clear();
        Ativar(embaixo);
        Ativar(digitada);
        const BeepCounter bipes;
        MessageBoxRecorder caixas;
        caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
        TypeFromWindowSystem(digitada.windowHandle(), QStringLiteral("2\n3"));
        PressKeyFromWindowSystem(embaixo.windowHandle(), Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
        MsgDlg(QStringLiteral("Valor inválido no campo 'Quantidade'."), c.Tipo, mbOK);
        AteAsTeclasChegarem();
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "only the key pressed on it";
        EXPECT_EQ(digitada.Teclas, c.Digitada);
        EXPECT_EQ(embaixo.Teclas, QStringList{QStringLiteral("X")});
        EXPECT_EQ(bipes.Beeps(), c.Bipes);
    }
}

// A scan (keys faster than a person types, ending in Enter) that comes while a box shows
// was not typed by someone who read it: it never answers the box, which stays for the
// person's own key, with a beep. After a warning the scan goes on to its window once the
// box is answered; after an error it is dropped, as everything typed before the error
// was read.
TEST_F(ExTypeAheadTest, AScanThatComesWhileABoxShowsNeverAnswersIt)
{
    const struct
    {
        const char *Caso;
        TMsgDlgType Tipo;
        QStringList Digitada;
    } casos[] = {
        {"a warning", mtWarning, {"1", "0", "0", "5", "Return"}},
        {"an error", mtError, {}},
        {"a question", mtConfirmation, {"1", "0", "0", "5", "Return"}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        const BeepCounter bipes;
        MessageBoxRecorder caixas;
        caixas.ScanOnShownBoxes(QStringLiteral("1005\n"));
        caixas.AnswerShownBoxesWithKey(Qt::Key_Escape);
        const int resposta = MsgDlg(QStringLiteral("Produto frágil"), c.Tipo, c.Tipo == mtConfirmation ? mbYes | mbNo : mbOK);
        AteAsTeclasChegarem();
        EXPECT_EQ(resposta, c.Tipo == mtConfirmation ? mrNo : mrOk) << "answered by the person's Esc";
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Escape}}) << "the scan's keys never reach the box";
        EXPECT_EQ(digitada.Teclas, c.Digitada);
        EXPECT_EQ(bipes.Beeps(), 1);
    }
}

// A scan longer than the longest wait for a pause in typing is not split by it: the box
// shows once the whole scan has been taken, and the scan goes on to its window whole.
TEST_F(ExTypeAheadTest, AScanLongerThanTheLongestWaitForAPauseIsNotSplitByIt)
{
    Ativar(digitada);
    const BeepCounter bipes;
    MessageBoxRecorder caixas;
    caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
    // 1,200 keys 3 ms apart by the window system's clock: 3.6 s, whatever the machine's load.
    constexpr int kTeclas = 1200;
    QWindow *janela = digitada.windowHandle();
    std::thread scanner([janela] {
        const ulong inicio = QWindowSystemInterfacePrivate::eventTime.elapsed();
        for (int i = 0; i < kTeclas; ++i) {
            const ulong quando = inicio + 3 * ulong(i);
            const bool fim = i == kTeclas - 1;
            const Qt::Key tecla = fim ? Qt::Key_Return : Qt::Key(Qt::Key_0 + i % 10);
            const QString texto = fim ? QStringLiteral("\r") : QString(QChar(u'0' + i % 10));
            using Interface = QWindowSystemInterface;
            Interface::handleKeyEvent<Interface::AsynchronousDelivery>(janela, quando, QEvent::KeyPress, tecla,
                                                                       Qt::NoModifier, texto);
            Interface::handleKeyEvent<Interface::AsynchronousDelivery>(janela, quando, QEvent::KeyRelease, tecla,
                                                                       Qt::NoModifier, texto);
            std::this_thread::sleep_for(std::chrono::milliseconds(3));
        }
    });
    ASSERT_TRUE(QTest::qWaitFor([&] { return !digitada.Teclas.isEmpty(); }, 10000));
    ShowWarning(QStringLiteral("Produto frágil"));
    scanner.join();
    AteAsTeclasChegarem();
    EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Return}}) << "only the person's key";
    ASSERT_EQ(digitada.Teclas.size(), kTeclas) << "the whole scan reached its window";
    EXPECT_EQ(digitada.Teclas.last(), QStringLiteral("Return"));
    EXPECT_EQ(bipes.Beeps(), 0) << "nothing refused";
}

// A typist working from a paper list types on without looking up: a box that shows
// under their fingers is answered by none of their keys, not even an Enter typed right
// after it appeared, only by the key of the person who read it once the typing paused.
// The keys typed meanwhile go on to their window after a warning or a question (the
// default button of which is Yes, as the update's), and are dropped after an error; one
// beep tells that they did not reach the box.
TEST_F(ExTypeAheadTest, ATypistsKeysNeverAnswerABoxThatShowedUnderTheirFingers)
{
    const struct
    {
        const char *Caso;
        TMsgDlgType Tipo;
        TMsgDlgButtons Botoes;
        int Resposta;
        bool Seguem;
    } casos[] = {
        {"a warning", mtWarning, mbOK, mrOk, true},
        {"an error", mtError, mbOK, mrOk, false},
        {"a question whose default is Yes", mtWarning, mbYes | mbNo, mrNo, true},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        const BeepCounter bipes;
        std::atomic<bool> mostrada = false;
        Typist datilografo;
        MessageBoxRecorder caixas;
        caixas.OnShownBoxes([&] { mostrada = true; });
        caixas.LookUpWhen([&] { return datilografo.Done(); });
        caixas.AnswerShownBoxesWithKey(Qt::Key_Escape);
        datilografo.Start([&](Typist &t) {
            t.TypeUntil([&] { return mostrada.load(); }, QStringLiteral("abcdefghij"));
            t.Pause(100);  // Enter 100 ms after the last key, as the box appeared
            t.Type(QStringLiteral("\nklmnopqrstuvwxyz"), Typist::ptTypist);
        });
        QTest::qWait(300);  // the typing is under way
        const int antes = int(digitada.Teclas.size());
        const int resposta = MsgDlgDefault(QStringLiteral("Existe uma nova versão deste programa.\rDeseja atualizar agora?"),
                                           c.Tipo, c.Botoes, mbYes);
        datilografo.Join();
        AteAsTeclasChegarem();
        EXPECT_EQ(resposta, c.Resposta) << "answered by the person's Esc";
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Escape}}) << "no key of the typist reached the box";
        EXPECT_EQ(bipes.Beeps(), 1);
        if (c.Seguem) {
            EXPECT_EQ(digitada.Teclas.size(), datilografo.Presses()) << "every key typed reached its window";
            EXPECT_TRUE(digitada.Teclas.contains(QStringLiteral("Return")));
        } else {
            EXPECT_EQ(digitada.Teclas.size(), antes) << "none typed once the error came";
        }
    }
}

// The person who read the box answers it: a key typed once the box has been on screen a
// moment, after a pause in the typing, answers it; and so does a key typed after one
// that came in the box's first moment (a reflex), which was no typing under way: it was
// the reader's, too soon, and is dropped with a beep, never kept for the window.
TEST_F(ExTypeAheadTest, AKeyTypedAfterAPauseAnswersABoxAKeyInItsFirstMomentDoesNot)
{
    const struct
    {
        const char *Caso;
        bool Reflexo;
        int Resposta;
        QList<QList<int>> Tomadas;
        QStringList Digitada;
    } casos[] = {
        {"a typist who pauses, reads and types Enter", false, mrYes, {{Qt::Key_Return}}, {}},
        {"Enter a moment after the box appeared, then Esc", true, mrNo, {{Qt::Key_Escape}}, {}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        std::atomic<bool> mostrada = false;
        const BeepCounter bipes;
        Typist datilografo;
        MessageBoxRecorder caixas;
        caixas.OnShownBoxes([&] { mostrada = true; });
        caixas.AnswerShownBoxesWithKey(Qt::Key_Escape);
        if (c.Reflexo) {
            caixas.TypeOnShownBoxes(QStringLiteral("\n"), 150);
        } else {
            // Were the box not answered by the typist's Enter, the person's Esc would, later.
            caixas.LookUpWhen([&] { return datilografo.Done(); });
            caixas.ReadShownBoxesFor(2000);
            datilografo.Start([&](Typist &t) {
                t.TypeUntil([&] { return mostrada.load(); }, QStringLiteral("abc"));
                t.Type(QStringLiteral("abcabc"), Typist::ptTypist);
                t.Pause(900);
                t.Type(QStringLiteral("\n"), Typist::ptTypist);
            });
            QTest::qWait(300);
        }
        const int antes = int(digitada.Teclas.size());
        const int resposta = MsgDlgDefault(QStringLiteral("Confirmar este pedido?"), mtConfirmation, mbYes | mbNo, mbYes);
        datilografo.Join();
        AteAsTeclasChegarem();
        EXPECT_EQ(resposta, c.Resposta);
        EXPECT_EQ(caixas.KeysTaken(), c.Tomadas);
        if (c.Reflexo) {
            EXPECT_EQ(digitada.Teclas, c.Digitada) << "the reflex's Enter never reaches the window";
            EXPECT_EQ(bipes.Beeps(), 1) << "it was dropped with a beep";
        } else {
            EXPECT_EQ(digitada.Teclas.size(), datilografo.Presses() - 1) << "all but the answer reached the window";
            EXPECT_FALSE(digitada.Teclas.mid(antes).contains(QStringLiteral("Return")));
        }
    }
}

// A wait window takes no keys: those typed while it shows (the window manager gives it
// the focus) were typed for the window it covers, and reach it once the wait is over,
// in the order typed, whether they came while a call waited or between calls.
TEST_F(ExTypeAheadTest, KeysTypedWhileAWaitWindowShowsReachTheWindowItCovers)
{
    Ativar(digitada);
    Typist datilografo;
    {
        TExWaitDlg espera;
        espera.ShowMsg(QStringLiteral("Aguarde enquanto o sistema busca o endereço..."));
        datilografo.Start([](Typist &t) { t.Type(QStringLiteral("rua das flores"), Typist::ptTypist); });
        QElapsedTimer relogio;
        relogio.start();
        while (!datilografo.Done() || relogio.elapsed() < 300) {
            {
                TExCallWait chamada;
                QTest::qSleep(100);
                chamada.AnswerEvents();
            }
            espera.ProcessMessages();
            QTest::qSleep(100);
            espera.ProcessMessages();
        }
        datilografo.Join();
    }
    AteAsTeclasChegarem();
    EXPECT_EQ(digitada.Teclas, QStringList({"R", "U", "A", "Space", "D", "A", "S", "Space", "F", "L", "O", "R", "E", "S"}));
}

// The person reads the box, answers it and types on at a fluent pace, the first key 60 ms
// after the answer, while the program still tells the answer from a scan's first key:
// that key and every one after it reach the window under the box, in order, whatever the
// box and however it was answered (a letter that names a button answers at once).
TEST_F(ExTypeAheadTest, TheKeysTypedRightAfterTheAnswerReachTheWindowUnderTheBoxInOrder)
{
    const struct
    {
        const char *Caso;
        TMsgDlgType Tipo;
        TMsgDlgButtons Botoes;
        const char *Resposta;
        int Tecla, Resultado;
    } casos[] = {
        {"an error answered with Enter", mtError, mbOK, "\n", Qt::Key_Return, mrOk},
        {"a warning answered with Enter", mtWarning, mbOK, "\n", Qt::Key_Return, mrOk},
        {"a question answered with Enter", mtConfirmation, mbYes | mbNo, "\n", Qt::Key_Return, mrYes},
        {"a question answered with the letter of No", mtConfirmation, mbYes | mbNo, "n", Qt::Key_N, mrNo},
        {"a question answered with Esc", mtConfirmation, mbYes | mbNo, "\x1b", Qt::Key_Escape, mrNo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        Leitor leitor;
        auto &[bipes, socorro, pessoa, caixas] = leitor;
        pessoa.Start([&](Typist &t) {
            t.WaitUntil([&] { return caixas.Shown() > 0; });
            t.Pause(900);  // reads it
            t.Type(QString::fromLatin1(c.Resposta), Typist::ptTypist);
            t.Pause(60);
            t.Type(QStringLiteral("12\n"), Typist::ptTypist);
        });
        const int resultado = MsgDlg(QStringLiteral("Valor inválido no campo 'Quantidade'."), c.Tipo, c.Botoes);
        pessoa.Join();
        AteAsTeclasChegarem();
        EXPECT_EQ(resultado, c.Resultado);
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{c.Tecla}}) << "the box took its answer only";
        EXPECT_EQ(digitada.Teclas, QStringList({"1", "2", "Return"})) << "nothing typed after the answer lost";
        EXPECT_EQ(bipes.Beeps(), 0);
    }
}

// A key held down as the box it brings comes up (Enter held 1.2 s on a code with a
// warning): its repeats reached the box and are dropped with it, with one beep; none goes
// on to the window once the box has been answered.
TEST_F(ExTypeAheadTest, TheRepeatsOfAKeyHeldAsABoxComesUpAreDroppedWithIt)
{
    const struct
    {
        const char *Caso;
        TMsgDlgType Tipo;
        TMsgDlgButtons Botoes;
    } casos[] = {
        {"a warning", mtWarning, mbOK},
        {"a question", mtConfirmation, mbYes | mbNo},
        {"an error", mtError, mbOK},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        const BeepCounter bipes;
        Typist datilografo;
        MessageBoxRecorder caixas;
        caixas.LookUpWhen([&] { return datilografo.Done(); });
        caixas.AnswerShownBoxesWithKey(Qt::Key_Escape);
        bool respondida = false;
        digitada.AoEnter = [&] {
            MsgDlg(QStringLiteral("Produto sob encomenda: entrega em 15 dias."), c.Tipo, c.Botoes);
            respondida = true;
        };
        datilografo.Start([](Typist &t) {
            t.Type(QStringLiteral("1004"), Typist::ptTypist);
            t.Hold(QLatin1Char('\n'), 1200);
        });
        EXPECT_TRUE(QTest::qWaitFor([&] { return respondida; }, 20000));
        datilografo.Join();
        AteAsTeclasChegarem();
        digitada.AoEnter = nullptr;
        EXPECT_EQ(digitada.Teclas, QStringList({"1", "0", "0", "4", "Return"})) << "no repeat after the box";
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{{Qt::Key_Escape}}) << "no repeat answered it";
        EXPECT_EQ(bipes.Beeps(), 1);
    }
}

// A box that comes up over another (a timer's question over "Confirmar este pedido?"),
// with a key arriving as it comes up or a reflex on it, never leaves the first one
// unanswerable: the second is answered by its reader, and the first then takes its
// reader's key or click, whatever was held for it meanwhile. The keys aimed at the boxes
// reach no window.
TEST_F(ExTypeAheadTest, ABoxThatComesUpOverAnotherLeavesTheOneUnderItAnswerable)
{
    const struct
    {
        const char *Caso;
        bool TeclaAoSurgir, Reflexo, Clique;
        int Primeira;
    } casos[] = {
        {"a key arriving as the second comes up", true, false, false, mrYes},
        {"a reflex on the second", false, true, false, mrYes},
        {"both, the first answered with a click on No", true, true, true, mrNo},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        const BoxRescue socorro(15000);
        std::atomic<int> mostradas = 0;
        std::atomic<bool> segundaRespondida = false;
        int segunda = -1;
        Typist pessoa;
        MessageBoxRecorder caixas;
        caixas.ShowBoxesForTheKeyboard();
        caixas.OnShownBoxes([&] {
            if (++mostradas != 1)
                return;
            QTimer::singleShot(300, [&] {
                if (c.TeclaAoSurgir)
                    PressKeyFromWindowSystem(nullptr, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"));
                segunda = MsgDlgDefault(QStringLiteral("Existe uma nova versão deste programa.\rDeseja atualizar agora?"),
                                        mtWarning, mbYes | mbNo, mbYes);
                segundaRespondida = true;
                if (c.Clique)
                    QTimer::singleShot(700, [] {
                        if (QMessageBox *primeira = CaixaMostrada())
                            ClicarBotaoPeloSistema(*primeira, QStringLiteral("&Não"));
                    });
            });
        });
        pessoa.Start([&](Typist &t) {
            t.WaitUntil([&] { return mostradas.load() >= 2; });
            if (c.Reflexo) {
                t.Pause(150);
                t.Type(QStringLiteral("\n"), Typist::ptTypist);
            }
            t.Pause(900);
            t.Type(QStringLiteral("\x1b"), Typist::ptTypist);
            t.WaitUntil([&] { return segundaRespondida.load(); });
            if (!c.Clique) {
                t.Pause(700);
                t.Type(QStringLiteral("\n"), Typist::ptTypist);
            }
        });
        QElapsedTimer relogio;
        relogio.start();
        const int primeira = MsgDlg(QStringLiteral("Confirmar este pedido?"), mtConfirmation, mbYes | mbNo);
        pessoa.Join();
        AteAsTeclasChegarem();
        EXPECT_EQ(segunda, mrNo) << "the second answered by its reader's Esc";
        EXPECT_EQ(primeira, c.Primeira) << "the first answered by its reader";
        EXPECT_LT(relogio.elapsed(), 12000) << "the first was not left up";
        EXPECT_EQ(digitada.Teclas, QStringList()) << "no key aimed at a box reached the window";
    }
}

// A key held down on a box (a heavy press of Enter on "Deseja excluir o registro atual?"),
// its repeats coming as X11 gives them, most of them not marked as repeats: the box is
// answered at most once, by the press made once it could be read, never by a repeat;
// none of the repeats reaches the window once the box has gone, and one beep tells that
// they went. A press too soon is dropped with its repeats, and the reader answers after.
TEST_F(ExTypeAheadTest, AKeyHeldDownOnABoxAnswersItAtMostOnceAndNoneOfItsRepeatsReachesAWindow)
{
    const struct
    {
        const char *Caso;
        int Apos;  // ms after the box showed
        int Resultado;
        QList<int> Tomadas;
    } casos[] = {
        {"pressed once the box was read", 900, mrYes, {Qt::Key_Return}},
        {"pressed too soon, then No once read", 150, mrNo, {Qt::Key_N}},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Caso);
        digitada.Teclas.clear();
        Ativar(digitada);
        Leitor leitor;
        auto &[bipes, socorro, pessoa, caixas] = leitor;
        pessoa.Start([&](Typist &t) {
            t.WaitUntil([&] { return caixas.Shown() > 0; });
            t.Pause(c.Apos);
            t.Hold(QLatin1Char('\n'), 1500);
            if (c.Resultado == mrNo) {
                t.Pause(900);
                t.Type(QStringLiteral("n"), Typist::ptTypist);
            }
        });
        const int resultado = MsgDlg(QStringLiteral("Deseja excluir o registro atual?"), mtConfirmation, mbYes | mbNo);
        pessoa.Join();
        AteAsTeclasChegarem();
        EXPECT_EQ(resultado, c.Resultado);
        EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>{c.Tomadas}) << "answered once, by its reader";
        EXPECT_EQ(digitada.Teclas, QStringList()) << "no repeat reached the window";
        EXPECT_EQ(bipes.Beeps(), 1);
    }
}

// A wait window hides for a box raised during its work and shows again: the keys typed
// while it shows again are the window's it covered before the box, and reach it once the
// wait is over.
TEST_F(ExTypeAheadTest, KeysTypedUnderAWaitWindowThatShowsAgainAfterABoxReachTheWindowItCovers)
{
    Ativar(digitada);
    MessageBoxRecorder caixas;
    caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
    Typist datilografo;
    {
        TExWaitDlg espera;
        espera.ShowMsg(QStringLiteral("Gravando o pedido..."));
        ShowWarning(QStringLiteral("O pedido foi gravado sem o e-mail do cliente."));
        ASSERT_TRUE(QTest::qWaitFor([&] { return espera.Showing(); }, 10000)) << "the wait window shows again";
        datilografo.Start([](Typist &t) { t.Type(QStringLiteral("abc"), Typist::ptTypist); });
        while (!datilografo.Done())
            espera.ProcessMessages();
        espera.ProcessMessages();
    }
    datilografo.Join();
    AteAsTeclasChegarem();
    EXPECT_EQ(digitada.Teclas, QStringList({"A", "B", "C"}));
}

// An error that comes right after another box, raised where no key is being handled (a
// click, a timer: "Pedido gravado." then a failed print), refuses what was typed ahead of
// it in its window: the keys typed as the first box was answered are dropped with one
// beep, and the error waits for its own reader.
TEST_F(ExTypeAheadTest, AnErrorRightAfterAnotherBoxRaisedOutsideAKeysHandlingDropsTheKeysTypedAheadOfIt)
{
    Ativar(digitada);
    Leitor leitor;
    auto &[bipes, socorro, pessoa, caixas] = leitor;
    pessoa.Start([&](Typist &t) {
        t.WaitUntil([&] { return caixas.Shown() > 0; });
        t.Pause(900);
        t.Type(QStringLiteral("\n"), Typist::ptTypist);
        t.Pause(60);
        t.Type(QStringLiteral("xyz"), Typist::ptTypist);
        t.WaitUntil([&] { return caixas.Shown() > 1; });
        t.Pause(900);
        t.Type(QStringLiteral("\n"), Typist::ptTypist);
    });
    bool feito = false;
    QTimer::singleShot(0, [&] {
        ShowInfo(QStringLiteral("Pedido gravado."));
        ShowError(QStringLiteral("Falha ao imprimir o pedido."));
        feito = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return feito; }, 30000));
    pessoa.Join();
    AteAsTeclasChegarem();
    EXPECT_EQ(caixas.KeysTaken(), QList<QList<int>>({{Qt::Key_Return}, {Qt::Key_Return}}));
    EXPECT_EQ(digitada.Teclas, QStringList()) << "the keys typed ahead of the error were dropped";
    EXPECT_EQ(bipes.Beeps(), 1);
}

// A key the window system gives to no window as a wait window goes (before the window
// manager has given the focus back) is the window's the wait window covered, even when a
// box went a moment before over another window: held for that one, behind the modal
// window, it would come after everything typed in the modal window.
TEST_F(ExTypeAheadTest, AKeyGivenToNoWindowAsAWaitWindowGoesIsTheCoveredWindowsNotTheOneUnderAnEarlierBox)
{
    Ativar(digitada);
    {
        const BoxRescue socorro(15000);
        MessageBoxRecorder caixas;
        caixas.AnswerShownBoxesWithKey(Qt::Key_Return);
        ShowInfo(QStringLiteral("Pedido gravado."));
    }
    Janela modal{"Modal", trabalhando};
    modal.setWindowModality(Qt::ApplicationModal);
    Ativar(modal);
    {
        TExWaitDlg espera;
        espera.ShowMsg(QStringLiteral("Aguarde enquanto o sistema busca o endereço..."));
        espera.ProcessMessages();
    }
    QWindowSystemInterface::handleWindowActivated(nullptr);  // as the window manager leaves it a moment
    QCoreApplication::processEvents();
    PressKeyFromWindowSystem(nullptr, Qt::Key_X, Qt::NoModifier, QStringLiteral("x"));
    QCoreApplication::processEvents();
    Ativar(modal);
    AteAsTeclasChegarem();
    EXPECT_EQ(modal.Teclas, QStringList({"X"}));
    modal.close();
    AteAsTeclasChegarem();
    EXPECT_EQ(digitada.Teclas, QStringList());
}

// On X11 the window manager gives the focus to a wait window as it shows, so the keys
// come to it, also when a modal window (a customer's window looking up a postal code) is
// what it covers and Qt would drop keys for a window that window blocks: they are the
// modal window's, in the order typed.
TEST_F(ExTypeAheadTest, KeysTheWindowSystemGivesToAWaitWindowOverAModalWindowReachTheModalWindow)
{
    Janela modal{"Modal", trabalhando};
    modal.setWindowModality(Qt::ApplicationModal);
    Ativar(modal);
    {
        TExWaitDlg espera;
        espera.ShowMsg(QStringLiteral("Aguarde enquanto o sistema busca o endereço..."));
        ASSERT_TRUE(QTest::qWaitForWindowExposed(espera.Form()));
        Typist datilografo(espera.Form()->windowHandle());
        datilografo.Start([](Typist &t) { t.Type(QStringLiteral("rua"), Typist::ptTypist); });
        while (!datilografo.Done()) {
            TExCallWait chamada;
            QTest::qSleep(50);
            chamada.AnswerEvents();
            espera.ProcessMessages();
        }
        datilografo.Join();
        espera.ProcessMessages();
    }
    AteAsTeclasChegarem();
    EXPECT_EQ(modal.Teclas, QStringList({"R", "U", "A"}));
}
