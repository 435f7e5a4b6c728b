/*
 * Makes random, seeded episodes of people typing while the program shows boxes, and plays them as
 * key and mouse events on Qt's window system queue from a worker thread. Gerar builds the episodes
 * and Descrever puts one into words for a failure message. TPessoa::Start fixes two time origins
 * and runs each episode on its thread. Every send is clamped to m_ultima, so times never go back.
 * The GUI thread reports through TTela, and this thread polls it: drawn and gone stamps, idleness,
 * and windows and button centres under the mutex.
 */
#include "KeyStreams.h"

#include <QMetaObject>
#include <algorithm>

namespace KeyStreams {

namespace {

constexpr qint64 kSolta = 8;           // from a typist's press to its release (before a rolled-over key)
constexpr qint64 kAtrasoRepete = 500;  // a key held down repeats after this long...
constexpr qint64 kRepete = 33;         // ...at this pace
constexpr qint64 kScanner = 3;         // between a scanner's keys
constexpr int kEspera = 30000;         // the longest wait for the program, which never comes near it

// Errors, warnings and information boxes have only an OK button, while the question kinds have Yes
// and No.
bool SoOk(int tipo)
{
    return tipo == tpErro || tipo == tpAviso || tipo == tpInfo;
}

} // namespace

const char *NomeDoPapel(TPapel papel)
{
    switch (papel) {
    case TPapel::Antes: return "before";
    case TPapel::Gatilho: return "trigger";
    case TPapel::Digitando: return "typing on";
    case TPapel::Repeticao: return "repeat";
    case TPapel::Scan: return "scan";
    case TPapel::LeitorCedo: return "reader, early";
    case TPapel::Leitor: return "reader";
    case TPapel::Depois: return "after";
    }
    // Reached only for a value outside the enum.
    return "?";
}

// One generator drives every choice, so the same seed and count give the same list with the same
// standard library.
std::vector<TEpisodio> Gerar(unsigned seed, int episodios)
{
    std::mt19937 r(seed);
    // A fresh distribution is made on each draw, but all of them share r, so the order of the
    // draws fixes the result: moving one draw changes every later episode of a seed.
    const auto chance = [&](double p) { return std::bernoulli_distribution(p)(r); };
    const auto entre = [&](int a, int b) { return std::uniform_int_distribution<int>(a, b)(r); };
    const auto letras = [&](int n) {
        QString s;
        for (int i = 0; i < n; ++i)
            s += QChar(u'a' + entre(0, 25));
        return s;
    };
    const auto leitura = [&] {
        TLeitura l;
        l.Tipo = entre(0, kTipos - 1);
        // 40% of boxes get an early key 100 to 300 ms after drawing, and 30% of those hold it
        // down.
        l.Cedo = chance(0.4) ? entre(100, 300) : -1;
        l.SeguraCedo = l.Cedo >= 0 && chance(0.3) ? entre(800, 1500) : 0;
        l.Le = entre(800, 1100);
        const QStringList botoes = SoOk(l.Tipo) ? QStringList{"&OK"} : QStringList{"&Sim", "&Não"};
        // Keys that answer: Enter, Esc and 'o' for an OK box, and Enter, Esc, 's' and 'n' for a
        // question.
        const QString teclas = SoOk(l.Tipo) ? QStringLiteral("\n\x1bo") : QStringLiteral("\n\x1bsn");
        if (chance(0.2))
            l.Resposta.Botao = botoes.at(entre(0, int(botoes.size()) - 1));
        else
            l.Resposta.Tecla = teclas.at(entre(0, int(teclas.size()) - 1));
        // Only an answer given by a key can be held down, since a click has no key.
        l.Segura = l.Resposta.Botao.isEmpty() && chance(0.2) ? entre(800, 1500) : 0;
        return l;
    };
    std::vector<TEpisodio> lista;
    for (int i = 0; i < episodios; ++i) {
        TEpisodio e;
        e.Caixa = leitura();
        e.PorTimer = chance(0.2);
        e.Antes = letras(entre(2, 6));
        // Only an Enter can be held, so a timer's box never has one.
        e.Segura = !e.PorTimer && chance(0.2) ? entre(800, 1500) : 0;
        // Typing that goes on is only drawn for an Enter that is not held.
        e.Continua = e.Segura == 0 && chance(0.25);
        e.ContinuaApos = entre(0, 250);
        if (e.Continua)
            e.Caixa.Cedo = -1;  // the typing goes on where an early key would come
        if (chance(0.3)) {
            e.ScanApos = entre(150, 600);
            const int n = entre(4, 13);
            for (int d = 0; d < n; ++d)
                e.Scan += !e.Scan.isEmpty() && chance(0.25) ? e.Scan.back() : QChar(u'0' + entre(0, 9));
            e.Scan += QLatin1Char('\n');
        }
        e.Aninhada = chance(0.25);
        e.AbreApos = entre(150, 500);
        e.Segunda = leitura();
        e.DepoisApos = entre(30, 100);
        if (chance(0.75))
            e.Depois = letras(entre(1, 5));
        lista.push_back(e);
    }
    return lista;
}

QString Descrever(const TEpisodio &e)
{
    // Indexed by Tipo, in the order of TTipo.
    static const char *const tipos[] = {"error", "warning", "information", "question", "question (default No)"};
    const auto leitura = [](const TLeitura &l) {
        QString s = QString::fromLatin1(tipos[l.Tipo]);
        if (l.Cedo >= 0)
            s += QStringLiteral(", an early key at %1 ms").arg(l.Cedo);
        if (l.SeguraCedo)
            s += QStringLiteral(" held %1 ms").arg(l.SeguraCedo);
        s += QStringLiteral(", answered %1 ms after its drawing or the last key with ").arg(l.Le);
        if (!l.Resposta.Botao.isEmpty())
            s += QStringLiteral("a click on ") + l.Resposta.Botao;
        else
            s += QStringLiteral("the key 0x%1").arg(l.Resposta.Tecla.unicode(), 0, 16);
        if (l.Segura)
            s += QStringLiteral(" held %1 ms").arg(l.Segura);
        return s;
    };
    QString s = QStringLiteral("\"%1\" then %2; box: %3").arg(e.Antes, e.PorTimer ? QStringLiteral("a timer's box")
                                                                         : e.Segura ? QStringLiteral("Enter held %1 ms").arg(e.Segura)
                                                                                    : QStringLiteral("Enter"),
                                                                   leitura(e.Caixa));
    if (e.Continua)
        s += QStringLiteral("; the typing goes on until %1 ms after it is drawn").arg(e.ContinuaApos);
    if (e.ScanApos >= 0)
        s += QStringLiteral("; a scan of %1 at %2 ms").arg(QString(e.Scan).replace(QLatin1Char('\n'), QStringLiteral("\\n"))).arg(e.ScanApos);
    if (e.Aninhada)
        s += QStringLiteral("; a second box at %1 ms: %2").arg(e.AbreApos).arg(leitura(e.Segunda));
    if (!e.Depois.isEmpty())
        s += QStringLiteral("; then \"%1\" from %2 ms after the answer").arg(e.Depois).arg(e.DepoisApos);
    return s;
}

// The seed feeds only m_random, which draws the gaps between keys, apart from the generator used
// by Gerar.
TPessoa::TPessoa(TTela &tela, TPrograma programa, unsigned seed)
    : m_tela(tela), m_programa(std::move(programa)), m_random(seed)
{
}

void TPessoa::Start(std::vector<TEpisodio> episodios)
{
    // Two origins: the steady clock for sleeping until a key's time, and the elapsed time of Qt's
    // window-system event timer for stamps. A time t in ms goes out with stamp m_stamp0 + t.
    m_t0 = std::chrono::steady_clock::now();
    m_stamp0 = QWindowSystemInterfacePrivate::eventTime.elapsed();
    // The thread holds this, so the object must outlive it, which the destructor makes sure of by
    // joining.
    m_thread = std::thread([this, episodios = std::move(episodios)] {
        for (const TEpisodio &e : episodios)
            Episodio(e);
        EsperarOciosa();
        m_done = true;
    });
}

void TPessoa::Episodio(const TEpisodio &e)
{
    // Each episode starts only once the program is idle, so the previous box has gone.
    EsperarOciosa();
    // Boxes are numbered across all episodes, one or two each, and the numbers index TTela's
    // arrays, so the total must stay below TTela::kCaixas.
    const int a = int(m_caixas.size());
    m_caixas.push_back(e.Caixa);
    Digitar(e.Antes, TPapel::Antes, -1);
    if (e.PorTimer) {
        // A timer's box is opened from this thread 50 ms after the last key.
        std::this_thread::sleep_until(m_t0 + std::chrono::milliseconds(m_ultima + 50));
        m_programa.AbrirCaixa(a, e.Caixa.Tipo);
    } else {
        const qint64 at = m_ultima + Gap();
        // The program hears the Enter's stamp before the key is sent, so it can tell which press
        // brings the box.
        m_programa.Gatilho(ulong(m_stamp0 + at), a, e.Caixa.Tipo);
        if (e.Segura)
            Segurar(at, QLatin1Char('\n'), TPapel::Gatilho, a, e.Segura);
        else
            Tecla(at, QLatin1Char('\n'), TPapel::Gatilho, a);
    }
    if (e.Continua) {
        const QString letras = QStringLiteral("asnoct");
        const qint64 limite = Agora() + kEspera;
        // Letters are typed until the box has been drawn and the last key falls ContinuaApos past
        // it, or until kEspera runs out. For example, drawn at stream time 1000 with ContinuaApos
        // 120, the typing stops once m_ultima reaches 1120.
        for (int i = 0;; ++i) {
            const qint64 desenhada = m_tela.Desenhada[a];
            // Desenhada holds a stamp, and subtracting m_stamp0 turns it into stream time.
            if ((desenhada >= 0 && m_ultima >= desenhada - m_stamp0 + e.ContinuaApos) || Agora() > limite)
                break;
            Tecla(m_ultima + Gap(), letras.at(i % letras.size()), TPapel::Digitando, a);
        }
    }
    const qint64 desenhada = EsperarDesenhada(a);
    Cedo(e.Caixa, a, desenhada);
    if (e.ScanApos >= 0) {
        // A scan starts no sooner than 150 ms after the last key. Its keys are kScanner apart, and
        // a digit equal to the one before is sent marked as a repeat.
        qint64 at = std::max(desenhada + e.ScanApos, m_ultima + 150);
        for (int i = 0; i < e.Scan.size(); ++i, at += kScanner)
            Tecla(at, e.Scan.at(i), TPapel::Scan, a, i > 0 && e.Scan.at(i) == e.Scan.at(i - 1));
    }
    // The answer's reading time counts from whichever is later, the drawing or the last key.
    qint64 depois = std::max(desenhada, m_ultima);
    if (e.Aninhada) {
        const int b = int(m_caixas.size());
        m_caixas.push_back(e.Segunda);
        const qint64 at = std::max(desenhada + e.AbreApos, m_ultima + 150);
        std::this_thread::sleep_until(m_t0 + std::chrono::milliseconds(at));
        m_programa.AbrirCaixa(b, e.Segunda.Tipo);
        const qint64 segunda = EsperarDesenhada(b);
        Cedo(e.Segunda, b, segunda);
        // The second box is answered first, and the first box's reading time then counts from the
        // moment the second one went.
        Responder(e.Segunda, b, std::max(segunda, m_ultima));
        depois = std::max(EsperarSumida(b), m_ultima);
    }
    qint64 at = Responder(e.Caixa, a, depois) + e.DepoisApos;
    for (const QChar c : e.Depois) {
        Tecla(at, c, TPapel::Depois, a);
        // Each letter after the first comes a gap after the previous key.
        at = m_ultima + Gap();
    }
}

void TPessoa::Cedo(const TLeitura &leitura, int caixa, qint64 desenhada)
{
    if (leitura.Cedo < 0)
        return;
    const qint64 at = desenhada + leitura.Cedo;
    // An early key needs 450 ms since the last key. Without that room it is noted and left out.
    if (at < m_ultima + 450) {
        m_notas << QStringLiteral("box %1: no room for the early key").arg(caixa);
        return;
    }
    // A reader who will click presses Enter early.
    const QChar tecla = leitura.Resposta.Botao.isEmpty() ? leitura.Resposta.Tecla : QLatin1Char('\n');
    if (leitura.SeguraCedo)
        Segurar(at, tecla, TPapel::LeitorCedo, caixa, leitura.SeguraCedo);
    else
        Tecla(at, tecla, TPapel::LeitorCedo, caixa);
}

qint64 TPessoa::Responder(const TLeitura &leitura, int caixa, qint64 desde)
{
    const qint64 at = desde + leitura.Le;
    if (leitura.Resposta.Botao.isEmpty() && leitura.Segura) {
        Segurar(at, leitura.Resposta.Tecla, TPapel::Leitor, caixa, leitura.Segura);
        // A held key returns its release time, a typed key its press time, and a click the moment
        // the box went.
        return m_ultima;
    }
    if (leitura.Resposta.Botao.isEmpty()) {
        Tecla(at, leitura.Resposta.Tecla, TPapel::Leitor, caixa);
        return at;
    }
    Clicar(at, caixa, leitura.Resposta.Botao);
    return EsperarSumida(caixa);  // a click's time is the program's
}

qint64 TPessoa::Agora() const
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - m_t0).count();
}

qint64 TPessoa::EsperarDesenhada(int caixa)
{
    return Esperar(m_tela.Desenhada[std::size_t(caixa)], QStringLiteral("box %1 never drawn").arg(caixa));
}

qint64 TPessoa::EsperarSumida(int caixa)
{
    // Never earlier than the last key sent.
    return std::max(Esperar(m_tela.Sumiu[std::size_t(caixa)], QStringLiteral("box %1 never went").arg(caixa)), m_ultima);
}

qint64 TPessoa::Esperar(const std::atomic<qint64> &quando, const QString &nunca)
{
    const qint64 limite = Agora() + kEspera;
    // Polls every millisecond for up to kEspera. On a timeout the reason is noted and the current
    // time is returned instead.
    while (quando < 0 && Agora() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    if (quando < 0) {
        m_notas << nunca;
        return Agora();
    }
    return quando - m_stamp0;
}

void TPessoa::EsperarOciosa()
{
    const qint64 limite = Agora() + kEspera;
    // The first 50 ms give the program time to take the last events before Ociosa is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    while (!m_tela.Ociosa && Agora() < limite)
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Later keys count from now, not from a key sent long before.
    m_ultima = std::max(m_ultima, Agora());
}

qint64 TPessoa::Gap()
{
    std::uniform_int_distribution<int> sexta(0, 5), cruzada(10, 30), normal(40, 90);
    // One draw in six gives a 10 to 30 ms gap, as rolled-over keys do. The rest are 40 to 90 ms.
    return sexta(m_random) == 0 ? cruzada(m_random) : normal(m_random);
}

void TPessoa::Tecla(qint64 at, QChar c, TPapel papel, int caixa, bool repeat, bool solta)
{
    // A letter's key code is its upper case. Enter becomes Key_Return with text "\r", and Esc
    // becomes Key_Escape, keeping its own character as text.
    int key = c.toUpper().unicode();
    QString text(c);
    if (c == QLatin1Char('\n')) {
        key = Qt::Key_Return;
        text = QStringLiteral("\r");
    } else if (c == QChar(0x1b)) {
        key = Qt::Key_Escape;
    }
    at = std::max(at, m_ultima);
    // The press is recorded with its clamped time before it is sent.
    m_enviadas.push_back(TEnviada{at, ulong(m_stamp0 + at), key, text, papel, caixa});
    Enviar(at, QEvent::KeyPress, key, text, repeat);
    // A scanner's key is released at once, a typist's a moment later.
    if (solta)
        Enviar(at + (papel == TPapel::Scan ? 0 : kSolta), QEvent::KeyRelease, key, text, false);
}

void TPessoa::Segurar(qint64 at, QChar c, TPapel papel, int caixa, int ms)
{
    // Sent without a release, since the release comes from the loop below.
    Tecla(at, c, papel, caixa, false, false);
    const TEnviada pressionada = m_enviadas.back();
    // As X11 gives a key held down: a release and a press of the same moment. Qt marks the
    // pair a repeat only when it finds the press queued already as it takes the release,
    // which it often does not: every other pair comes unmarked, the first one among them.
    bool marcada = true;
    // Held for 1000 ms, pairs come at 500, 533 and on up to 995: 16 pairs, marked false, true,
    // false and so on. The final release comes at 1000.
    for (qint64 r = pressionada.At + kAtrasoRepete; r < pressionada.At + ms; r += kRepete) {
        marcada = !marcada;
        Enviar(r, QEvent::KeyRelease, pressionada.Key, pressionada.Texto, marcada);
        Tecla(r, c, TPapel::Repeticao, caixa, marcada, false);
    }
    Enviar(pressionada.At + ms, QEvent::KeyRelease, pressionada.Key, pressionada.Texto, false);
}

void TPessoa::Digitar(const QString &teclas, TPapel papel, int caixa)
{
    for (const QChar c : teclas)
        Tecla(m_ultima + Gap(), c, papel, caixa);
}

void TPessoa::Clicar(qint64 at, int caixa, const QString &botao)
{
    at = std::max(at, m_ultima);
    std::this_thread::sleep_until(m_t0 + std::chrono::milliseconds(at));
    QWindow *janela = nullptr;
    QPointF local, global;
    {
        const std::lock_guard<std::mutex> lock(m_tela.Mutex);
        janela = m_tela.Janela[caixa];
        // A button not found leaves the point at (0, 0). The global position is set to the local
        // one.
        for (const auto &[texto, centro] : m_tela.Botoes[caixa])
            if (texto == botao)
                local = centro;
        global = local;
    }
    if (!janela) {
        m_notas << QStringLiteral("box %1: nothing to click").arg(caixa);
        return;
    }
    m_notas << QStringLiteral("box %1: click on %2 at %3 ms").arg(caixa).arg(botao).arg(at);
    using Interface = QWindowSystemInterface;
    const ulong stamp = ulong(m_stamp0 + at);
    // Press and release go to the box's window one stamp apart.
    Interface::handleMouseEvent<Interface::AsynchronousDelivery>(janela, stamp, local, global, Qt::LeftButton,
                                                                 Qt::LeftButton, QEvent::MouseButtonPress);
    Interface::handleMouseEvent<Interface::AsynchronousDelivery>(janela, stamp + 1, local, global, Qt::NoButton,
                                                                 Qt::LeftButton, QEvent::MouseButtonRelease);
    m_ultima = at;
}

// Clamps the time and moves m_ultima forward, sleeps until that time, then posts the key. With no
// window given, Qt delivers it to the focus window.
void TPessoa::Enviar(qint64 at, QEvent::Type type, int key, const QString &text, bool repeat)
{
    at = std::max(at, m_ultima);
    m_ultima = at;
    std::this_thread::sleep_until(m_t0 + std::chrono::milliseconds(at));
    using Interface = QWindowSystemInterface;
    Interface::handleKeyEvent<Interface::AsynchronousDelivery>(nullptr, ulong(m_stamp0 + at), type, key,
                                                               Qt::NoModifier, text, repeat);
}

} // namespace KeyStreams
