#pragma once

#include <QPointF>
#include <QString>
#include <QStringList>
#include <QWindow>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>
#include <qpa/qwindowsysteminterface.h>
#include <qpa/qwindowsysteminterface_p.h>

// Streams of keys made from a seed, as people and a scanner give them while the program
// shows its boxes: a typist, a reader who answers a box early or once read, a scanner, a
// key held down, a second box over the first, a timer's box. The keys go on the window
// system's queue from a thread of their own, with their own times, to the window that has
// the focus, as X11 hands them over; where each goes is for the test to follow.
namespace KeyStreams {

// The kinds of box, as the program asks them.
enum TTipo { tpErro, tpAviso, tpInfo, tpPergunta, tpPerguntaNao, kTipos };

// What a key press is, in the stream.
enum class TPapel {
    Antes,       // typed with no box up
    Gatilho,     // the Enter whose handling brings a box
    Digitando,   // the typing that goes on as a box appears
    Repeticao,   // the repeat of a key held down
    Scan,        // a key of a scan
    LeitorCedo,  // the reader's key, before the box could be read
    Leitor,      // the reader's key, once the box was read
    Depois,      // typed after the answer
};
const char *NomeDoPapel(TPapel papel);

// How the reader answers a box.
struct TResposta
{
    QChar Tecla;     // '\n' Enter, '\x1b' Esc, or a letter; none: a click
    QString Botao;   // the button clicked
};

// One box and what its reader does.
struct TLeitura
{
    int Tipo = tpAviso;
    int Cedo = -1;        // the reader's early key, ms after the box was drawn (-1: none)
    int SeguraCedo = 0;   // ms the early key is held down (0: typed)
    int Le = 900;         // ms from the later of its drawing and the last key to the answer
    TResposta Resposta;
    int Segura = 0;       // ms the answering key is held down (0: typed)
};

// One episode: typing, the box it brings (or a timer's), what comes while it shows, the
// answer and the typing after it.
struct TEpisodio
{
    TLeitura Caixa;
    bool PorTimer = false;  // a timer's box, not the Enter's
    QString Antes;          // letters typed before
    int Segura = 0;         // ms the Enter is held down (0: typed)
    bool Continua = false;  // the typing goes on as the box appears...
    int ContinuaApos = 0;   // ...until this long after it was drawn
    int ScanApos = -1;      // a scan this long after the box was drawn (-1: none)
    QString Scan;
    bool Aninhada = false;  // a second box comes over the first...
    int AbreApos = 0;       // ...this long after the first was drawn
    TLeitura Segunda;
    int DepoisApos = 60;    // the typing after the answer begins this long after it
    QString Depois;
};

// The episodes of a seed.
std::vector<TEpisodio> Gerar(unsigned seed, int episodios);
QString Descrever(const TEpisodio &e);

// A key press sent, and what it was.
struct TEnviada
{
    qint64 At = 0;  // ms after the stream began
    ulong Stamp = 0;
    int Key = 0;
    QString Texto;
    TPapel Papel = TPapel::Antes;
    int Caixa = -1;  // the box it was typed for or under
};

// What the program shows, as the stream sees it: set on the GUI thread, read on the
// stream's.
struct TTela
{
    static constexpr int kCaixas = 64;
    std::array<std::atomic<qint64>, kCaixas> Desenhada{};  // stamp, -1 until drawn
    std::array<std::atomic<qint64>, kCaixas> Sumiu{};      // stamp, -1 until gone
    std::atomic<bool> Ociosa = false;  // no box, nothing held, nothing queued, for a moment
    std::mutex Mutex;
    std::array<QWindow *, kCaixas> Janela{};                 // under Mutex
    std::array<QList<QPair<QString, QPointF>>, kCaixas> Botoes{};  // under Mutex
    TTela()
    {
        for (auto &d : Desenhada)
            d = -1;
        for (auto &s : Sumiu)
            s = -1;
    }
};

// What the stream asks of the program: a box opened by a timer (AbrirCaixa(k, tipo)), and
// the box that the Enter with a stamp brings.
struct TPrograma
{
    std::function<void(int caixa, int tipo)> AbrirCaixa;  // called on the stream's thread
    std::function<void(ulong stamp, int caixa, int tipo)> Gatilho;
};

// Plays episodes on a thread of its own.
class TPessoa
{
public:
    TPessoa(TTela &tela, TPrograma programa, unsigned seed);
    ~TPessoa() { Join(); }
    void Start(std::vector<TEpisodio> episodios);
    void Join()
    {
        if (m_thread.joinable())
            m_thread.join();
    }
    bool Done() const { return m_done; }
    // Read once joined.
    const std::vector<TEnviada> &Enviadas() const { return m_enviadas; }
    const QStringList &Notas() const { return m_notas; }
    // The boxes asked for, in order, and what their readers did.
    const std::vector<TLeitura> &Caixas() const { return m_caixas; }

private:
    void Episodio(const TEpisodio &e);
    // The box's reader: a key pressed too soon, when there is room for it...
    void Cedo(const TLeitura &leitura, int caixa, qint64 desenhada);
    // ...and the answer once read, Le after Desde: what the typing after it counts from.
    qint64 Responder(const TLeitura &leitura, int caixa, qint64 desde);
    qint64 Agora() const;
    qint64 EsperarDesenhada(int caixa);
    qint64 EsperarSumida(int caixa);
    // The stamp set in Quando as it comes, on the stream's clock (Nunca noted if it never does).
    qint64 Esperar(const std::atomic<qint64> &quando, const QString &nunca);
    void EsperarOciosa();
    void Tecla(qint64 at, QChar c, TPapel papel, int caixa, bool repeat = false, bool solta = true);
    // The key pressed at At and held down for Ms, repeating as X11 repeats it.
    void Segurar(qint64 at, QChar c, TPapel papel, int caixa, int ms);
    void Digitar(const QString &teclas, TPapel papel, int caixa);
    void Clicar(qint64 at, int caixa, const QString &botao);
    void Enviar(qint64 at, QEvent::Type type, int key, const QString &text, bool repeat);
    qint64 Gap();

    TTela &m_tela;
    TPrograma m_programa;
    std::mt19937 m_random;
    std::thread m_thread;
    std::atomic<bool> m_done = false;
    std::chrono::steady_clock::time_point m_t0;
    qint64 m_stamp0 = 0;
    qint64 m_ultima = 0;  // the At of the last key sent
    std::vector<TLeitura> m_caixas;
    std::vector<TEnviada> m_enviadas;
    QStringList m_notas;
};

} // namespace KeyStreams
