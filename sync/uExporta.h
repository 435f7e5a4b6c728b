#pragma once

#include "ExBusy.h"
#include "uImportaExporta.h"

#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <chrono>
#include <functional>

struct TExExportaCabecalho;
class TExExportaFonte;

// The export of the customers registered and the orders confirmed here: each run
// records a batch and writes it as an exchange file into a folder or to the cloud.
// A new batch exists only once its file stands under its name (local) or was sent
// (cloud). From its first moment the program counts as busy, so no timer's check
// (the cloud's received files, the program's update) runs in the middle of it.
class TExporta : public TImportaExporta
{
public:
    TExporta();

    // Lets the user choose the destination (when the cloud serves this device).
    static void Executar();
    // The cloud only: asks for the company token first when there is none.
    static void ExecutarNuvem();
    // Writes the batch Id again, without a new batch.
    static void RepetirExportacao(qint64 id);

    void ExportarLocal();
    void ExportarNuvem();
    void RepetirLocal(qint64 id);
    void RepetirNuvem(qint64 id);
    // The chosen folder with a trailing "/"; empty when cancelled.
    QString SelecionarPasta();
    // Records the batch in the transaction begun (its row and the links to every
    // customer and order that waits, each taken until the transaction ends); false
    // when nothing was left to link (another computer reversed or sent it meanwhile).
    bool NovaExportacao();
    void GravarArquivo(const QString &fileName);
    // The same into a file already open (the local export's temporary file).
    void GravarArquivo(QFileDevice &arquivo);
    // Sends the file and deletes it, also on failure.
    void EnviarNuvem(const QString &fileName);

    qint64 Id() const { return m_id; }
    QDateTime DataHora() const { return m_dataHora; }

private:
    // Whether a person or an order waits to be exported.
    static bool HaPendentes();
    // False, after the warning, when nothing waits to be exported.
    bool ExistemPendentes();
    // Begins a counted transaction that holds the database's one export turn; while
    // another export holds it, waits behind the wait window (Cancel gives up).
    void AguardarVez();
    // Runs Tentar until it is done (true). While another computer holds what it needs
    // (false), waits behind the wait window with Texto and asks again now and then
    // (Cancel gives up); the wait is written to the log once, as Registro. A wait that
    // lasts says what may hold it.
    void Aguardar(const std::function<bool()> &tentar, const QString &texto, const QString &registro);
    // One try at the batch (kSQLNovaExportacao): false while another computer writes
    // one of the rows it takes; otherwise the orders and customers it linked.
    bool TomarLote(qint64 &pedidos, qint64 &pessoas);
    // Ends the counted transaction begun at Nivel; its own error is dropped, since the
    // first error is the one to show (and a connection that fails drops undone work).
    static void Desfazer(int nivel);
    // In the turn's transaction: the batch (nothing left to link: the warning, nothing
    // written, false), Gravar, the commit. On any failure Recolher
    // takes back what Gravar left (before the rollback) and the error passes on; when
    // the commit's answer was lost, the batch is read again: committed, Restaurar puts
    // back what Recolher took and the export counts as done; not committed or not
    // readable, Incerta is raised.
    bool NovoLote(const std::function<void()> &gravar, const std::function<void()> &recolher,
                  const std::function<void()> &restaurar, const QString &incerta);
    bool LoteGravado();
    // Reads the queues once the batch is committed (kSQLRecolherFilas); a failure is
    // dropped: the batch stands.
    static void RecolherFilas() noexcept;
    // Removes the committed batch (a cloud batch whose upload failed), so its rows are
    // pending again; false when the database could not be reached.
    bool DesfazerLote();
    // Whether the exchange file Arquivo holds this batch of this database.
    bool DesteLote(const QString &arquivo) const;
    void CarregarExportacao(qint64 id);
    QString NomeArquivo(const QString &pasta) const;
    static void PerguntarAbrirPasta(const QString &fileName);
    // Hands Gravar the batch to read as it writes the file, behind the wait window.
    void Gravar(const std::function<void(const TExExportaCabecalho &, TExExportaFonte &)> &gravar);

    TExBusyGuard m_ocupado;
    qint64 m_id = 0;
    QDateTime m_dataHora;
};

// How often an export that waits (for its turn, or for a row another computer is
// writing) asks again, and after how long its wait window says what may hold it.
struct TEsperaExportacao
{
    std::chrono::milliseconds Intervalo{200};
    std::chrono::milliseconds Aviso{30000};
};
// Replaces the waits' timing; returns the one it replaced.
TEsperaExportacao SetEsperaExportacao(TEsperaExportacao espera);

// Runs just before a new batch is committed; tests stop there to see what a lost
// commit answer leaves.
using TAntesDeRegistrarExportacao = std::function<void()>;
// Installs Funcao (empty: none) and returns the one it replaces.
TAntesDeRegistrarExportacao SetAntesDeRegistrarExportacao(TAntesDeRegistrarExportacao funcao);
TAntesDeRegistrarExportacao &AntesDeRegistrar();

// The cloud upload's code: a new GUID as 32 lower-case hexadecimal digits.
QString NovoCodigoEnvio();
// The program file's version as four numbers.
QString VersaoPrograma();
