// Keys typed while the program waits for a call, and ahead of a box, reach only the
// window they were typed in: keys come as the window system hands them over, to the
// window that has the focus when they are taken from its queue, as X11 gives them.
#include "ExCallWait.h"
#include "ExDialogs.h"
#include "ExTypeAhead.h"
#include "MessageBoxRecorder.h"
#include "WindowSystemKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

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

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        Teclas << (m_trabalhando ? QStringLiteral("durante ") : QString()) + QKeySequence(event->key()).toString();
    }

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

// Lets what the keys set off happen: nothing is held any more, nothing waits in the
// window system's queue.
void AteAsTeclasChegarem()
{
    EXPECT_TRUE(QTest::qWaitFor(
        [] { return ExTypeAhead::HeldCount() == 0 && QWindowSystemInterface::windowSystemEventsQueued() == 0; },
        10000));
    QTest::qWait(50);
}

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
