#pragma once

#include "uImportaExporta.h"

#include <QDateTime>
#include <QFileDevice>
#include <QString>
#include <functional>

struct TExExportaDados;

// The export of the customers registered and the orders confirmed here: each run
// records a batch and writes it as an exchange file into a folder or to the cloud.
// A new batch exists only once its file stands under its name (local) or was sent
// (cloud).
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
    void NovaExportacao();
    void GravarArquivo(const QString &fileName);
    // The same into a file already open (the local export's temporary file).
    void GravarArquivo(QFileDevice &arquivo);
    // Sends the file and deletes it, also on failure.
    void EnviarNuvem(const QString &fileName);

    qint64 Id() const { return m_id; }
    QDateTime DataHora() const { return m_dataHora; }

private:
    // False, after the warning, when nothing waits to be exported.
    bool ExistemPendentes();
    void CarregarExportacao(qint64 id);
    QString NomeArquivo(const QString &pasta) const;
    // Runs Acao in a transaction; any error rolls it back and passes on.
    static void EmTransacao(const std::function<void()> &acao);
    static void PerguntarAbrirPasta(const QString &fileName);
    // Reads the batch behind the wait window and hands it to Gravar.
    void Gravar(const std::function<void(const TExExportaDados &)> &gravar);

    qint64 m_id = 0;
    QDateTime m_dataHora;
};

// The cloud upload's code: a new GUID as 32 lower-case hexadecimal digits.
QString NovoCodigoEnvio();
// The program file's version as four numbers.
QString VersaoPrograma();
