// The delete question of the customer and order lists, answered on a real X server: a
// key held down (the server repeats it), a reader who presses too soon. A key held down
// answers a box at most once, by its first press after the box could be read (half a
// second on screen); none of its repeats reaches any window. A press before then is
// dropped with a beep of its own; the repeats that go with the box add none. Every time
// counts from the moment the box was drawn on the screen.
#include "RealX.h"

#include <QStringList>

struct TLista;
struct TLeitor;

struct TCasoExclusao
{
    const TLista *Lista;
    const TLeitor *Leitor;
    friend void PrintTo(const TCasoExclusao &caso, std::ostream *os);
};

class PerguntaDeExclusao : public RealX, public ::testing::WithParamInterface<TCasoExclusao>
{
public:
    // The customers "CLIENTE A" to "E" found by name; from the search text to the rows.
    void Clientes()
    {
        const XWindowSeen lista = Open(QStringLiteral("c"), QStringLiteral("c"), QStringLiteral("Clientes"));
        keys->At(lista.Drawn, 600, QStringLiteral("the list drawn")).Type(QStringLiteral("cliente\n"));
        keys->Pause(700).Type(QStringLiteral("\t\t"));
    }
    // All orders of the last 30 days: the period the program proposes, taken with Enter.
    void Pedidos()
    {
        Open(QStringLiteral("m"), QStringLiteral("p"), QStringLiteral("Pedidos"));
        const XWindowSeen periodo = Open(QStringLiteral("f"), QStringLiteral("m"), QStringLiteral("Período"));
        keys->At(periodo.Drawn, 700, QStringLiteral("the period drawn")).Type(QStringLiteral("\n"));
    }
};

// A list window with its rows shown and the first one current, as a person gets there.
struct TLista
{
    const char *Nome;
    void (PerguntaDeExclusao::*Mostrar)();
    const char *Edicao;  // the title of its edit window, which Enter on a row opens
    const char *Linhas;  // its rows in the database, in the list's order
    const char *Todas;   // as the fixture has them
    const char *SemAPrimeira;
};

// What the person does on the question, from the moment it was drawn, and what the
// program must do with it.
struct TLeitor
{
    const char *Nome;
    std::function<void(XKeyboard &, qint64 desenhada)> Responder;
    bool Exclui;  // the answer Yes reaches the box, once
    int Bipes;    // at most
    bool Exatos;  // and at least: a press too soon is told
};

namespace {

const TLista kClientes{"Clientes", &PerguntaDeExclusao::Clientes, "Cliente :: Alterar",
                       "SELECT LIST(Codigo) FROM (SELECT Codigo FROM Pessoa WHERE Cliente = 1 ORDER BY Nome)",
                       "101,102,103,104,105,106", "102,103,104,105,106"};
const TLista kPedidos{"Pedidos", &PerguntaDeExclusao::Pedidos, "Pedido :: Alterar",
                      "SELECT LIST(Id) FROM (SELECT Id FROM Pedido ORDER BY Id)", "901,902,903", "902,903"};

// Enter pressed At ms after the question was drawn and held 1.5 s: the server repeats it
// from 0.66 s on, 25 times a second.
std::function<void(XKeyboard &, qint64)> EnterSeguradoDesde(int at)
{
    return [at](XKeyboard &k, qint64 desenhada) {
        k.At(desenhada, at, QStringLiteral("the question drawn")).Hold(QStringLiteral("Return"), 1500);
    };
}

// Too soon to have read it: dropped with a beep, and its repeats with it; the question stays.
const TLeitor kSeguradoCedo{"EnterHeldFrom150ms", EnterSeguradoDesde(150), false, 1, true};
// Once read: Yes, once; the repeats go with the question.
const TLeitor kSeguradoLido{"EnterHeldFrom900ms", EnterSeguradoDesde(900), true, 1, false};
// A quick reader: Enter too soon, then again once the question is read.
const TLeitor kApressado{"EnterAt300msThenAt1500ms",
                         [](XKeyboard &k, qint64 desenhada) {
                             k.At(desenhada, 300, QStringLiteral("the question drawn")).Type(QStringLiteral("\n"));
                             k.At(desenhada, 1500, QStringLiteral("the question drawn")).Type(QStringLiteral("\n"));
                         },
                         true, 1, true};

} // namespace

void PrintTo(const TCasoExclusao &caso, std::ostream *os)
{
    *os << caso.Lista->Nome << ", " << caso.Leitor->Nome;
}

TEST_P(PerguntaDeExclusao, TheRecordGoesOnlyByAReadAnswerAndNothingElseOpens)
{
    const TLista &lista = *GetParam().Lista;
    const TLeitor &leitor = *GetParam().Leitor;
    Start();
    (this->*lista.Mostrar)();
    keys->Pause(1000).Key(QStringLiteral("Delete"), {QStringLiteral("Control_L")});
    const qint64 antes = screen->Now();
    Send();
    const XWindowSeen pergunta = Drawn(QStringLiteral("Confirmação"), antes);
    leitor.Responder(*keys, pergunta.Drawn);
    Send();
    screen->For(3000);  // what the keys set off shows within this after the last one

    QStringList vistas;
    for (const XWindowSeen &w : screen->Seen())
        if (!w.Popup && !w.Title.isEmpty() && !w.Showings.isEmpty() && w.Showings.last() > pergunta.Mapped)
            vistas << w.Title.section(QStringLiteral(" \u2014 "), 0, 0);
    const QStringList abertas = screen->Open();
    const bool perguntaAberta = std::any_of(abertas.begin(), abertas.end(), [](const QString &t) {
        return TitleIs(t, QStringLiteral("Confirmação"));
    });
    const int bipes = Bells(pergunta.Drawn);
    const auto db = Ended();
    const QString linhas = Scalar(*db, QString::fromLatin1(lista.Linhas)).AsString();
    Observed(QStringLiteral("rows %1; shown after the question: %2; question open at the end: %3; beeps: %4")
                 .arg(linhas, vistas.join(QStringLiteral(" | ")), perguntaAberta ? QStringLiteral("yes") : QStringLiteral("no"))
                 .arg(bipes));

    EXPECT_EQ(linhas, QString::fromLatin1(leitor.Exclui ? lista.SemAPrimeira : lista.Todas));
    EXPECT_TRUE(Shown(QString::fromUtf8(lista.Edicao), pergunta.Mapped).isEmpty()) << "no edit window opens";
    EXPECT_EQ(perguntaAberta, !leitor.Exclui) << "the question is answered only by a read answer";
    EXPECT_LE(bipes, leitor.Bipes);
    if (leitor.Exatos) {
        EXPECT_EQ(bipes, leitor.Bipes) << "a press too soon is told with a beep";
    }
}

INSTANTIATE_TEST_SUITE_P(X11, PerguntaDeExclusao,
                         ::testing::Values(TCasoExclusao{&kClientes, &kSeguradoCedo},
                                           TCasoExclusao{&kClientes, &kSeguradoLido},
                                           TCasoExclusao{&kPedidos, &kSeguradoCedo},
                                           TCasoExclusao{&kPedidos, &kSeguradoLido},
                                           TCasoExclusao{&kClientes, &kApressado}),
                         [](const ::testing::TestParamInfo<TCasoExclusao> &caso) {
                             return std::string(caso.param.Lista->Nome) + "_" + caso.param.Leitor->Nome;
                         });
