#pragma once

#include "uImportaExporta.h"

#include <QElapsedTimer>
#include <QString>
#include <QStringList>

#include <functional>

class QIODevice;
class QLabel;
class TExXMLDoc;
class TExXMLNodes;

// The import of the back office's data file, from a local file or from the cloud,
// into the local database: checked first, then written in one transaction, so a
// file is imported whole or not at all.
class TImporta : public TImportaExporta
{
public:
    // Before the login only a new installation or the company's own file is imported.
    enum class TMomento { AntesDoLogin, DepoisDoLogin };

    explicit TImporta(TMomento momento = TMomento::DepoisDoLogin);

    // Lets the user choose the source (when the cloud serves this device) and imports.
    static void Executar(TMomento momento);
    // Imports a file waiting in the cloud; true when one was imported.
    static bool ExecutarNuvem();
    // Counts the files waiting in the cloud, writes the notice and stores the interval.
    static void VerificarNovosArquivos(QLabel *aviso);

    // Repeats the file dialog until it is cancelled.
    void ImportarArquivoLocal();
    bool ImportarNuvem();
    bool ImportarArquivoRecebido();
    // The code of the received file chosen in the list; empty when none or cancelled.
    QString SelecionarArquivoRecebido();
    // Imports a private copy of the file, deleted afterwards. Messages name Nome (the
    // cloud file's name), else FileName, never the copy.
    void ImportarArquivo(const QString &fileName, const QString &nome = QString());
    // Imports the XML document the stream holds.
    void ImportarStream(QIODevice &stream);

private:
    // Loads the document with Carregar behind the wait window, checks it and writes it.
    void Importar(const std::function<void(TExXMLDoc &)> &carregar);
    void Gravar(const TExXMLNodes &raiz);
    // Repaints while the document is read and the transaction is open; user input
    // waits.
    void Repintar();

    TMomento m_momento;
    QElapsedTimer m_desdePintura;  // since the window last repainted
};

// The interval of the received-files check, in seconds, as it is stored: the service's
// value from one minute to one day, else half an hour.
int IntervaloVerificacaoValido(qint64 segundos);

// The local file dialog's filters: a name and the exchange mask it shows (the dialog
// matches it without regard to letter case).
QStringList FiltrosArquivoImportacao();
