// Many streams of keys, each made from a seed (KeyStreams.h), typed at their own times on
// the window system's queue against the real type-ahead and the real boxes: a typist, a
// reader who answers early or once the box is read, a scanner, a key held down, a second
// box over the first, a timer's box. Each key press is followed to where it went, and on
// every stream:
// (a) no key pressed after a box was drawn, but the typing under way as it appeared and
//     a scan, reaches any window but that box;
// (b) nothing typed after the answer is lost or comes out of order;
// (c) every box, over another or not, takes its reader's key or click once read;
// (d) every key goes to exactly one place, or is dropped with a beep.
// ZELPAR_KEY_STREAMS (how many streams) and ZELPAR_KEY_STREAM_SEED (the first seed) run
// other streams; a failure names its seed, the stream, and where each key went.
#include "ExDialogs.h"
#include "ExTypeAhead.h"
#include "KeyStreams.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "TestChild.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDevice>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPointer>
#include <QPointingDevice>
#include <QProcess>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <qpa/qwindowsysteminterface_p.h>

using namespace KeyStreams;

namespace {

// The window's keys go where the focus is; the boxes are numbered as the stream asks them.
constexpr int kJanela = -1;
constexpr int kOutra = -2;
constexpr int kDescartada = -3;
// A box left up this long was left unanswerable (the stream answers each within seconds).
constexpr qint64 kAbandonada = 25000;

struct TFato
{
    enum TTipo { Entregue, Descartada, Bipe, Abre, Fecha } Tipo;
    ulong Stamp = 0;
    int Key = 0;
    int Onde = kOutra;  // Entregue: the main window, or the box; Abre, Fecha: the box
};

qint64 AgoraNoRelogioDasTeclas()
{
    return QWindowSystemInterfacePrivate::eventTime.elapsed();
}

// The program the stream types into: a window that takes keys and opens the box its
// Enter brings, the boxes a timer opens, and what the test sees of each key.
class Programa : public QWidget
{
public:
    explicit Programa(TTela &tela) : m_tela(tela)
    {
        setWindowTitle(QStringLiteral("Pedido"));
        setFocusPolicy(Qt::StrongFocus);
        resize(300, 200);
        qApp->installEventFilter(this);
        m_ociosa.start();
        QObject::connect(&m_relogio, &QTimer::timeout, this, [this] { Olhar(); });
        m_relogio.start(10);
    }
    ~Programa() override { qApp->removeEventFilter(this); }

    TPrograma Pedidos()
    {
        TPrograma p;
        p.AbrirCaixa = [this](int caixa, int tipo) {
            QMetaObject::invokeMethod(this, [this, caixa, tipo] { Abrir(caixa, tipo); }, Qt::QueuedConnection);
        };
        p.Gatilho = [this](ulong stamp, int caixa, int tipo) {
            const std::lock_guard<std::mutex> lock(m_mutex);
            m_gatilhos[stamp] = {caixa, tipo};
        };
        return p;
    }

    std::vector<TFato> Fatos;
    std::map<int, int> Resultados;  // box, its answer
    QStringList Abandonadas;

protected:
    void keyPressEvent(QKeyEvent *event) override
    {
        std::pair<int, int> caixa{-1, 0};
        {
            const std::lock_guard<std::mutex> lock(m_mutex);
            if (auto it = m_gatilhos.find(event->timestamp()); it != m_gatilhos.end() && !event->isAutoRepeat())
                caixa = it->second;
        }
        if (caixa.first >= 0 && event->key() == Qt::Key_Return)
            Abrir(caixa.first, caixa.second);
    }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        auto *caixa = qobject_cast<QMessageBox *>(watched);
        switch (event->type()) {
        case QEvent::KeyPress:
            if (watched->isWindowType() && event->spontaneous()) {
                const auto *key = static_cast<QKeyEvent *>(event);
                Fatos.push_back({TFato::Entregue, key->timestamp(), key->key(), Onde(static_cast<QWindow *>(watched))});
            }
            break;
        case QEvent::Show:
            if (caixa && caixa->windowHandle() && !m_pilha.empty()) {
                m_caixas[caixa->windowHandle()] = m_pilha.back();
                m_mostradas[m_pilha.back()] = caixa;
            }
            break;
        case QEvent::Expose:
            if (watched->isWindowType() && static_cast<QWindow *>(watched)->isExposed())
                Desenhada(static_cast<QWindow *>(watched));
            break;
        case QEvent::Hide:
            if (caixa && caixa->windowHandle())
                if (auto it = m_caixas.find(caixa->windowHandle()); it != m_caixas.end())
                    m_tela.Sumiu[it->second] = AgoraNoRelogioDasTeclas();
            break;
        default: break;
        }
        return false;
    }

private:
    int Onde(const QWindow *window) const
    {
        if (window == windowHandle())
            return kJanela;
        auto it = m_caixas.find(window);
        return it == m_caixas.end() ? kOutra : it->second;
    }

    // The box's window is on the screen: the stream's reader sees it, and where its
    // buttons are.
    void Desenhada(QWindow *window)
    {
        auto it = m_caixas.find(window);
        if (it == m_caixas.end() || m_tela.Desenhada[it->second] >= 0)
            return;
        const int k = it->second;
        {
            const std::lock_guard<std::mutex> lock(m_tela.Mutex);
            m_tela.Janela[k] = window;
            if (QMessageBox *caixa = m_mostradas[k])
                for (QAbstractButton *botao : caixa->buttons())
                    m_tela.Botoes[k].append({botao->text(), botao->mapTo(caixa, QPointF(botao->rect().center()))});
        }
        m_tela.Desenhada[k] = AgoraNoRelogioDasTeclas();
    }

    void Abrir(int caixa, int tipo)
    {
        static const char *const textos[] = {"Valor inválido no campo 'Quantidade'.",
                                              "Produto sob encomenda: entrega em 15 dias.",
                                              "Não existem dados para exportar.", "Confirmar este pedido?",
                                              "Deseja excluir o registro atual?"};
        const QString texto = QString::fromUtf8(textos[tipo]);
        Fatos.push_back({TFato::Abre, 0, 0, caixa});
        m_pilha.push_back(caixa);
        int resultado = mrNone;
        switch (tipo) {
        case tpErro: resultado = ShowError(texto); break;
        case tpAviso: resultado = ShowWarning(texto); break;
        case tpInfo: resultado = ShowInfo(texto); break;
        case tpPergunta: resultado = Confirm(texto) ? mrYes : mrNo; break;
        default: resultado = ConfirmDefaultNo(texto) ? mrYes : mrNo; break;
        }
        m_pilha.pop_back();
        Fatos.push_back({TFato::Fecha, 0, 0, caixa});
        Resultados[caixa] = resultado;
    }

    // Whether the program is at rest, for the stream's next episode; and no box is left
    // up that nothing answers.
    void Olhar()
    {
        const bool ociosa = m_pilha.empty() && !ExTypeAhead::BoxUp() && ExTypeAhead::HeldCount() == 0 &&
                            QWindowSystemInterface::windowSystemEventsQueued() == 0;
        if (!ociosa)
            m_ociosa.restart();
        m_tela.Ociosa = ociosa && m_ociosa.elapsed() >= 150;
        for (const auto &[k, caixa] : m_mostradas) {
            const qint64 desenhada = m_tela.Desenhada[k];
            if (caixa && caixa->isVisible() && desenhada >= 0 && AgoraNoRelogioDasTeclas() - desenhada > kAbandonada &&
                caixa == QApplication::activeModalWidget()) {
                Abandonadas << QStringLiteral("box %1 was still up %2 ms after it showed").arg(k).arg(kAbandonada);
                caixa->done(QMessageBox::Cancel);
            }
        }
    }

    TTela &m_tela;
    QTimer m_relogio;
    QElapsedTimer m_ociosa;
    std::mutex m_mutex;
    std::map<ulong, std::pair<int, int>> m_gatilhos;  // stamp: box, kind
    std::vector<int> m_pilha;                          // the boxes being asked, innermost last
    std::map<const QWindow *, int> m_caixas;
    std::map<int, QPointer<QMessageBox>> m_mostradas;
};

// The answer a box gets from its reader.
int RespostaEsperada(const TLeitura &l)
{
    if (l.Tipo == tpErro || l.Tipo == tpAviso || l.Tipo == tpInfo)
        return mrOk;
    if (!l.Resposta.Botao.isEmpty())
        return l.Resposta.Botao == QStringLiteral("&Sim") ? mrYes : mrNo;
    if (l.Resposta.Tecla == QLatin1Char('\n'))
        return l.Tipo == tpPergunta ? mrYes : mrNo;
    return l.Resposta.Tecla == QLatin1Char('s') ? mrYes : mrNo;
}

QString NomeDoDestino(int onde)
{
    switch (onde) {
    case kJanela: return QStringLiteral("the window");
    case kOutra: return QStringLiteral("another window");
    case kDescartada: return QStringLiteral("dropped");
    default: return QStringLiteral("box %1").arg(onde);
    }
}

// Where each key press of the stream went, and what of (a) to (d) does not hold.
class Verificacao
{
public:
    Verificacao(const TPessoa &pessoa, const Programa &programa, const TTela &tela)
        : m_pessoa(pessoa), m_programa(programa), m_tela(tela)
    {
    }

    QStringList Falhas()
    {
        QStringList falhas = m_programa.Abandonadas;
        for (const TEnviada &tecla : m_pessoa.Enviadas()) {
            const QList<int> destinos = Destinos(tecla);
            m_destinos.append(destinos);
            const QString nome = QStringLiteral("the %1 key 0x%2 at %3 ms")
                                     .arg(QString::fromLatin1(NomeDoPapel(tecla.Papel)))
                                     .arg(tecla.Key, 0, 16)
                                     .arg(tecla.At);
            if (destinos.size() != 1) {
                falhas << QStringLiteral("(d) %1 went to %2 places").arg(nome).arg(destinos.size());
                continue;
            }
            if (destinos[0] != Esperado(tecla))
                falhas << QStringLiteral("%1 went to %2, not %3")
                              .arg(nome, NomeDoDestino(destinos[0]), NomeDoDestino(Esperado(tecla)));
            if (destinos[0] == kJanela && Lida(tecla))
                falhas << QStringLiteral("(a) %1 reached the window while a box showed").arg(nome);
        }
        falhas << EmOrdem() << Caixas() << Bipes();
        return falhas;
    }

    // Every key sent, and where it went.
    QString Relatorio() const
    {
        QString s;
        const std::vector<TEnviada> &enviadas = m_pessoa.Enviadas();
        for (std::size_t i = 0; i < enviadas.size(); ++i) {
            const TEnviada &t = enviadas[i];
            QStringList onde;
            for (const int d : m_destinos.value(qsizetype(i)))
                onde << NomeDoDestino(d);
            s += QStringLiteral("  %1 ms  %2  key 0x%3 (box %4) -> %5\n")
                     .arg(t.At, 6)
                     .arg(QString::fromLatin1(NomeDoPapel(t.Papel)), -14)
                     .arg(t.Key, 0, 16)
                     .arg(t.Caixa)
                     .arg(onde.isEmpty() ? QStringLiteral("nowhere") : onde.join(QStringLiteral(", ")));
        }
        for (std::size_t k = 0; k < m_pessoa.Caixas().size(); ++k)
            s += QStringLiteral("  box %1: drawn at %2, gone at %3 (stamps)\n")
                     .arg(k)
                     .arg(m_tela.Desenhada[k].load())
                     .arg(m_tela.Sumiu[k].load());
        return s;
    }

private:
    QList<int> Destinos(const TEnviada &tecla) const
    {
        QList<int> destinos;
        for (const TFato &f : m_programa.Fatos)
            if (f.Stamp == tecla.Stamp && f.Key == tecla.Key) {
                if (f.Tipo == TFato::Entregue)
                    destinos << f.Onde;
                else if (f.Tipo == TFato::Descartada)
                    destinos << kDescartada;
            }
        return destinos;
    }

    int TipoDaCaixa(int caixa) const
    {
        const auto &caixas = m_pessoa.Caixas();
        return caixa >= 0 && std::size_t(caixa) < caixas.size() ? caixas[std::size_t(caixa)].Tipo : tpAviso;
    }

    int Esperado(const TEnviada &tecla) const
    {
        switch (tecla.Papel) {
        case TPapel::Antes:
        case TPapel::Gatilho:
        case TPapel::Depois: return kJanela;
        case TPapel::Digitando:
        case TPapel::Scan: return TipoDaCaixa(tecla.Caixa) == tpErro ? kDescartada : kJanela;
        case TPapel::Repeticao:
        case TPapel::LeitorCedo: return kDescartada;
        case TPapel::Leitor: return tecla.Caixa;
        }
        return kOutra;
    }

    // Whether the key is a person's, pressed while a box was on the screen to be read
    // (with a margin for the moment it was drawn), before its answer.
    bool Lida(const TEnviada &tecla) const
    {
        if (tecla.Papel == TPapel::Digitando || tecla.Papel == TPapel::Scan || tecla.Papel == TPapel::Depois)
            return false;
        for (std::size_t k = 0; k < m_pessoa.Caixas().size(); ++k) {
            const qint64 desenhada = m_tela.Desenhada[k], sumiu = m_tela.Sumiu[k];
            if (desenhada >= 0 && qint64(tecla.Stamp) > desenhada + 20 && (sumiu < 0 || qint64(tecla.Stamp) < sumiu))
                return true;
        }
        return false;
    }

    // (b) The window gets its keys in the order typed.
    QStringList EmOrdem() const
    {
        ulong antes = 0;
        for (const TFato &f : m_programa.Fatos) {
            if (f.Tipo != TFato::Entregue || f.Onde != kJanela)
                continue;
            if (f.Stamp < antes)
                return {QStringLiteral("(b) the key 0x%1 of stamp %2 reached the window after one of stamp %3")
                            .arg(f.Key, 0, 16)
                            .arg(f.Stamp)
                            .arg(antes)};
            antes = f.Stamp;
        }
        return {};
    }

    // (c) Every box was answered by its reader.
    QStringList Caixas() const
    {
        QStringList falhas;
        const auto &caixas = m_pessoa.Caixas();
        for (std::size_t k = 0; k < caixas.size(); ++k) {
            auto it = m_programa.Resultados.find(int(k));
            if (it == m_programa.Resultados.end())
                falhas << QStringLiteral("(c) box %1 was never answered").arg(k);
            else if (it->second != RespostaEsperada(caixas[k]))
                falhas << QStringLiteral("(c) box %1 answered %2, its reader chose %3")
                              .arg(k)
                              .arg(it->second)
                              .arg(RespostaEsperada(caixas[k]));
        }
        return falhas;
    }

    // (d) A key is dropped with a beep: one since the box under which it went came up.
    QStringList Bipes() const
    {
        QStringList falhas;
        std::vector<std::size_t> abertas;  // where each living box came up, innermost last
        std::size_t ultima = 0;            // where the last box came up
        for (std::size_t i = 0; i < m_programa.Fatos.size(); ++i) {
            const TFato &f = m_programa.Fatos[i];
            if (f.Tipo == TFato::Abre) {
                abertas.push_back(i);
                ultima = i;
            } else if (f.Tipo == TFato::Fecha && !abertas.empty()) {
                abertas.pop_back();
            } else if (f.Tipo == TFato::Descartada) {
                const std::size_t desde = abertas.empty() ? ultima : abertas.back();
                bool bipou = false;
                for (std::size_t j = desde; j < i && !bipou; ++j)
                    bipou = m_programa.Fatos[j].Tipo == TFato::Bipe;
                if (!bipou)
                    falhas << QStringLiteral("(d) the key 0x%1 of stamp %2 was dropped without a beep")
                                  .arg(f.Key, 0, 16)
                                  .arg(f.Stamp);
            }
        }
        return falhas;
    }

    const TPessoa &m_pessoa;
    const Programa &m_programa;
    const TTela &m_tela;
    QList<QList<int>> m_destinos;
};

// Plays the stream of a seed against a window of its own: the report of what does not
// hold, empty when all does.
QString RodarFluxo(unsigned seed)
{
    const std::vector<TEpisodio> episodios = Gerar(seed, 2);
    QString fluxo = QStringLiteral("seed %1 (ZELPAR_KEY_STREAM_SEED=%1 ZELPAR_KEY_STREAMS=1):\n").arg(seed);
    for (const TEpisodio &e : episodios)
        fluxo += QStringLiteral("  ") + Descrever(e) + QLatin1Char('\n');
    TTela tela;
    Programa programa(tela);
    MessageBoxRecorder caixas;
    caixas.ShowBoxesForTheKeyboard();
    const SeamOverride<TExBeepFunc, ExSetBeepSeam> bipes([&programa] { programa.Fatos.push_back({TFato::Bipe}); });
    const SeamOverride<ExTypeAhead::TDroppedFunc, ExTypeAhead::SetDroppedSeam> descartes(
        [&programa](ulong stamp, int key) { programa.Fatos.push_back({TFato::Descartada, stamp, key}); });
    programa.show();
    programa.activateWindow();
    QApplication::setActiveWindow(&programa);
    if (!QTest::qWaitForWindowActive(&programa))
        return fluxo + QStringLiteral("the window never had the focus\n");

    TPessoa pessoa(tela, programa.Pedidos(), seed);
    pessoa.Start(episodios);
    const bool acabou = QTest::qWaitFor([&] { return pessoa.Done(); }, 120000);
    pessoa.Join();
    Verificacao verificacao(pessoa, programa, tela);
    QStringList falhas = verificacao.Falhas();
    if (!acabou)
        falhas.prepend(QStringLiteral("the stream did not end"));
    if (falhas.isEmpty())
        return QString();
    return fluxo + falhas.join(QLatin1Char('\n')) + QLatin1Char('\n') + pessoa.Notas().join(QLatin1Char('\n')) +
           QLatin1Char('\n') + verificacao.Relatorio();
}

// The streams of a few seeds, in a process of its own; what fails goes to its output.
const bool g_fluxos = RegisterTestChild(QStringLiteral("FluxosDeTeclas"), [](const QStringList &args) {
    // The keyboard and the pointer are made once, on this thread, before the stream's
    // thread types and clicks.
    QInputDevice::primaryKeyboard();
    QPointingDevice::primaryPointingDevice();
    QString falhas;
    for (unsigned seed = args.value(0).toUInt(); seed < args.value(0).toUInt() + args.value(1).toUInt(); ++seed)
        falhas += RodarFluxo(seed);
    fputs(qPrintable(falhas), stdout);
    return falhas.isEmpty() ? 0 : 1;
});

unsigned Ambiente(const char *nome, unsigned padrao)
{
    bool ok = false;
    const unsigned valor = qEnvironmentVariable(nome).toUInt(&ok);
    return ok ? valor : padrao;
}

} // namespace

// The streams run four at a time, each set in a process of its own (the type-ahead is the
// process's), as they spend their time waiting for their people.
TEST(ExTypeAheadStreams, EveryKeyOfAStreamGoesWhereItsPersonMeantItOrIsDroppedWithABeep)
{
    constexpr unsigned kProcessos = 4;
    const unsigned primeira = Ambiente("ZELPAR_KEY_STREAM_SEED", 7401);
    const unsigned fluxos = Ambiente("ZELPAR_KEY_STREAMS", 12);
    std::vector<std::pair<QStringList, std::unique_ptr<QProcess>>> processos;
    for (unsigned p = 0, inicio = primeira; p < kProcessos && inicio < primeira + fluxos; ++p) {
        const unsigned quantos = (fluxos + kProcessos - 1 - p) / kProcessos;
        const QStringList args{QString::number(inicio), QString::number(quantos)};
        processos.emplace_back(args, StartTestChild(QStringLiteral("FluxosDeTeclas"), args));
        inicio += quantos;
    }
    for (const auto &[args, processo] : processos) {
        const bool acabou = processo->waitForFinished(600000);
        if (!acabou)
            processo->kill();
        EXPECT_TRUE(acabou && processo->exitStatus() == QProcess::NormalExit && processo->exitCode() == 0)
            << "the streams of seeds " << args[0].toUInt() << " to " << args[0].toUInt() + args[1].toUInt() - 1
            << (acabou ? "" : ", which did not end,") << " ended with " << processo->exitCode()
            << (processo->exitStatus() == QProcess::CrashExit ? " (a crash)" : "") << ":\n"
            << qPrintable(QString::fromLocal8Bit(processo->readAll()));
    }
}
