#include "uImporta.h"

#include "ExApplication.h"
#include "ExClock.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExException.h"
#include "ExIntercambio.h"
#include "ExIntercambioLeitura.h"
#include "ExSysUtil.h"
#include "ExWaitDlg.h"
#include "ExXMLDoc.h"
#include "ExZip.h"
#include "uConfigGlobal.h"
#include "uCursorEspera.h"
#include "uDM.h"
#include "uErro.h"
#include "uImportaGravacao.h"
#include "uImportaTextos.h"
#include "uImportaVerificacao.h"

#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QScopeGuard>

namespace {

// Repaints at most this often while the document is read and written: often enough
// for a window that never looks hung, seldom enough to cost nothing per row.
constexpr qint64 kIntervaloPinturaMs = 50;

// Copies Origem into the fresh private file Destino; any failure raises.
void CopiarArquivo(const QString &origem, const QString &destino)
{
    QFile entrada(origem);
    QFile saida(destino);
    if (!entrada.open(QIODevice::ReadOnly))
        RaiseErrorFmt(QStringLiteral("Não foi possível abrir o arquivo \"%1\":\r%2"), origem, entrada.errorString());
    if (!saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        RaiseErrorFmt(QStringLiteral("Não foi possível copiar o arquivo \"%1\":\r%2"), origem, saida.errorString());
    while (!entrada.atEnd()) {
        const QByteArray bloco = entrada.read(1 << 20);
        if (bloco.isEmpty() && entrada.error() != QFileDevice::NoError)
            RaiseErrorFmt(QStringLiteral("Não foi possível abrir o arquivo \"%1\":\r%2"), origem, entrada.errorString());
        if (saida.write(bloco) != bloco.size())
            RaiseErrorFmt(QStringLiteral("Não foi possível copiar o arquivo \"%1\":\r%2"), origem, saida.errorString());
    }
    if (!saida.flush())
        RaiseErrorFmt(QStringLiteral("Não foi possível copiar o arquivo \"%1\":\r%2"), origem, saida.errorString());
}

// The import's own words for the ends that the network and other computers bring: its
// whole transaction was undone.
[[noreturn]] void RelancarFalha()
{
    try {
        throw;
    } catch (const std::exception &e) {
        if (TErro::FalhaDeRede(e))
            RaiseError(kTextoSemServidor);
        if (TErro::RegistroEmUso(e))
            RaiseError(kTextoRegistroEmUso);
        throw;
    }
}

} // namespace

int IntervaloVerificacaoValido(qint64 segundos)
{
    return segundos >= 60 && segundos <= 86400 ? static_cast<int>(segundos) : 1800;
}

TImporta::TImporta(TMomento momento) : m_momento(momento) {}

void TImporta::ImportarArquivo(const QString &fileName, const QString &nome)
{
    // A private copy created exclusively: no other file can ever be read in its place.
    const QString copia = UniqueTempFileName(QStringLiteral("dat"));
    const auto apagar = qScopeGuard([&copia] { QFile::remove(copia); });
    CopiarArquivo(fileName, copia);
    // Inflated as the document is read: the content is never held whole.
    Importar([&](TExXMLDoc &doc) { LerArquivoIntercambio(copia, doc, nome.isEmpty() ? fileName : nome); });
}

void TImporta::ImportarStream(QIODevice &stream)
{
    Importar([&stream](TExXMLDoc &doc) {
        doc.MaxTreeBytes = ZipMaxEntrySize();
        doc.LoadFromStream(stream);
    });
}

void TImporta::Importar(const std::function<void(TExXMLDoc &)> &carregar)
{
    const TCursorEspera cursor;
    m_waitDlg->ShowMsg(kTextoAguarde);
    const auto esconder = qScopeGuard([this] { m_waitDlg->Hide(); });
    m_desdePintura.start();

    TExXMLDoc doc;
    // All of it runs on the GUI thread: the wait window is painted between the pieces
    // of a long document as it is between the rows.
    doc.OnRead = [this] { Repintar(); };
    carregar(doc);
    const TExXMLNodes &raiz = doc.Root().Nodes();
    const TExIntercambioCabecalho cabecalho = LerCabecalhoIntercambio(raiz);
    VerificarVersaoGerador(cabecalho);
    VerificarIdadeArquivo(cabecalho, ExNow());
    if (m_momento == TMomento::AntesDoLogin)
        VerificarEmpresa(raiz, ConfigGlobalAtual().RegUUID());
    VerificarValoresConfig(raiz);
    Gravar(raiz);
}

void TImporta::Gravar(const TExXMLNodes &raiz)
{
    TExDatabaseLaz &database = *DM->Database();
    const int nivel = database.TransCount();
    database.BeginTrans();
    try {
        TImportaGravacao(database, [this] { Repintar(); }).Gravar(raiz);
        database.CommitTrans();
    } catch (...) {
        try {
            if (database.TransCount() > nivel)
                database.RollbackTrans();
        } catch (const std::exception &) {
            // The first error is the one to show; the connection drops undone work.
        }
        // The cache still holds what the undone transaction wrote; a lost server is not
        // asked again now (the next use reads it).
        try {
            if (database.Connected() && !database.Connection().Lost())
                RecarregarConfigGlobal();
            else
                LiberarConfigGlobal();
        } catch (const std::exception &) {
            LiberarConfigGlobal();
        }
        RelancarFalha();
    }
}

void TImporta::Repintar()
{
    if (m_desdePintura.isValid() && m_desdePintura.elapsed() < kIntervaloPinturaMs)
        return;
    m_desdePintura.start();
    // No click, key or menu may start other work on the connection mid-import.
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}
