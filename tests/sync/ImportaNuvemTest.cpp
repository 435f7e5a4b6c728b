/*
 * Runs the cloud import end to end against a local TLS TestHttpServer that Instalacao.ini is
 * pointed at. The handler takes the operation from each request's form body, logs it under a mutex
 * and answers with the response the test stored for it, else a 500 error. Tests store answers with
 * Lista, Arquivo and Responder, answer the file list with ModalAnswer and message boxes with
 * MessageBoxRecorder, then compare the logged operations. TearDown removes the handler and the
 * ini, reloads the installation, clears the trusted CA file and releases the local settings so the
 * next test starts afresh.
 */
#include "DataModuleFixture.h"
#include "ErrorOf.h"
#include "ExCurl.h"
#include "ExDialogs.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "ExSysUtil.h"
#include "ImportaArquivo.h"
#include "NuvemLocal.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uImporta.h"
#include "uImportaTextos.h"

#include <QDialog>
#include <QDir>
#include <QLabel>
#include <QMutex>

namespace {

// The cloud service on a local TLS server: answers each operation with what the
// test set and records the operations asked.
class ImportaNuvem : public DataModuleTest
{
protected:
    void SetUp() override
    {
        DataModuleTest::SetUp();
        ASSERT_TRUE(ApontarNuvem(m_dir.File(QStringLiteral("Config/Instalacao.ini")), m_server));
        m_server.SetHandler([this](const TestHttpRequest &request) {
            const QList<QByteArray> campos = request.Body.split('&');
            // The operation is the first field after its first nine characters; for "6" the last
            // field is logged too, giving entries such as "6 remover=1".
            const QByteArray operacao = campos.first().mid(9);
            // The log and the answers are read by the test through Operacoes and Responder, so
            // both sides take the same mutex.
            QMutexLocker lock(&m_mutex);
            m_operacoes << QString::fromLatin1(operacao + (operacao == "6" ? " " + campos.last() : QByteArray()));
            return m_respostas.value(operacao, TestHttpResponse{500, {}, R"({"erro":"inesperado"})"});
        });
        // A company token is set so the import reaches the server; one test clears it to reach the
        // settings window.
        ConfigGlobal().SetTokenEmpresa(QStringLiteral("0123456789abcdef0123456789abcdef"));
    }
    void TearDown() override
    {
        // The handler captures this, so it is removed before the fixture goes away.
        m_server.SetHandler(nullptr);
        QFile::remove(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        RecarregarInstalacao();
        ExSetTrustedCAFile(QString());
        LiberarConfigLocal();  // its file lives in this test's program folder
        DataModuleTest::TearDown();
    }
    void Responder(const QByteArray &operacao, const TestHttpResponse &resposta)
    {
        QMutexLocker lock(&m_mutex);
        m_respostas.insert(operacao, resposta);
    }
    // The list holds one file with code 9, which later shows up in error text as "Arquivo da nuvem
    // 9".
    void Lista() { Responder("4", TestHttpResponse::Ok(R"([{"codigo":"9","origem":{"nome":"Matriz"},"sistema":{"nome":"Qiv","versao":"5.1"},"dataHora":"2024-03-05 08:09:10"}])")); }
    // The document is saved by the real exchange writer and its bytes become the answer to "5".
    void Arquivo(const ImportaArquivo &a)
    {
        const QString nome = m_dir.File(QStringLiteral("nuvem.dat"));
        a.Gravar(nome);
        QFile file(nome);
        file.open(QIODevice::ReadOnly);
        Responder("5", TestHttpResponse::Ok(file.readAll()));
    }
    QStringList Operacoes()
    {
        QMutexLocker lock(&m_mutex);
        return m_operacoes;
    }
    // Files left in the private temporary folder.
    static QStringList Temporarios() { return QDir(TempDir()).entryList(QDir::Files); }

    TestHttpServer m_server{TestHttpServer::Tls};
    QMutex m_mutex;
    QHash<QByteArray, TestHttpResponse> m_respostas;
    QStringList m_operacoes;
};

void UmPais(ImportaArquivo &a)
{
    a.Linha("TabelaPais", {{"UUID", "P1"}, {"Nome", "Brasil"}});
}

} // namespace

TEST_F(ImportaNuvem, TheChosenFileIsDownloadedImportedAndConfirmedWithTheRemoveAnswer)
{
    Lista();
    ImportaArquivo a;
    UmPais(a);
    Arquivo(a);
    Responder("6", TestHttpResponse::Ok("{}"));
    const QStringList antes = Temporarios();
    QString titulo;
    const ModalAnswer escolha([&](QDialog &dialog) {
        titulo = dialog.windowTitle();
        return int(mrOk);
    });
    // Both answers to the remove question are tried: Yes sends remover=1 and leads to a second
    // box, No sends remover=2 and shows only the first.
    for (const int resposta : {mrYes, mrNo}) {
        SCOPED_TRACE(resposta);
        m_operacoes.clear();
        MessageBoxRecorder boxes(resposta);
        EXPECT_TRUE(TImporta::ExecutarNuvem());
        EXPECT_EQ(titulo, "Arquivos recebidos para importação");
        EXPECT_EQ(Operacoes(), QStringList({"4", "5", resposta == mrYes ? "6 remover=1" : "6 remover=2"}));
        ASSERT_FALSE(boxes.Requests().isEmpty());
        EXPECT_EQ(boxes.Requests().first().Text,
                  MsgDlgText("Operação concluída com sucesso.\r\nDeseja remover arquivo importado do servidor?"));
        EXPECT_EQ(boxes.Requests().size(), resposta == mrYes ? 2 : 1);
        EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pais WHERE Importado = 1").AsInteger(), 1);
        // The downloaded file must be gone from the temporary folder afterwards.
        EXPECT_EQ(Temporarios(), antes) << "the download is deleted";
    }
}

TEST_F(ImportaNuvem, ACancelledListOrAFailedImportSendsNoReceipt)
{
    Lista();
    Responder("6", TestHttpResponse::Ok("{}"));
    {
        // Cancelling the file list stops after "4", with no download and no receipt.
        const ModalAnswer cancela(mrCancel);
        EXPECT_FALSE(TImporta::ExecutarNuvem());
        EXPECT_EQ(Operacoes(), QStringList({"4"}));
    }
    m_operacoes.clear();
    const ModalAnswer escolhe(mrOk);
    // A file written by an older generator version fails with kTextoArquivoAntigo after the
    // download, sends no "6" and leaves no temporary file.
    const ImportaArquivo antigo(ExNow(), QStringLiteral("QIVLUME"), QStringLiteral("4.1.8.9"));
    Arquivo(antigo);
    const QStringList antes = Temporarios();
    EXPECT_EQ(ErrorOf([] { TImporta::ExecutarNuvem(); }), kTextoArquivoAntigo);
    EXPECT_EQ(Operacoes(), QStringList({"4", "5"}));
    EXPECT_EQ(Temporarios(), antes);

    m_operacoes.clear();
    // The body of a 404 answer becomes the error text.
    Responder("5", TestHttpResponse{404, {}, "Arquivo não encontrado."});
    EXPECT_EQ(ErrorOf([] { TImporta::ExecutarNuvem(); }), "Arquivo não encontrado.");
    EXPECT_EQ(Operacoes(), QStringList({"4", "5"}));
}

TEST_F(ImportaNuvem, AnEmptyListSaysSoAndWithoutACompanyTokenTheCancelledSettingsWindowEndsSilently)
{
    Responder("4", TestHttpResponse::Ok("[]"));
    MessageBoxRecorder boxes;
    EXPECT_FALSE(TImporta::ExecutarNuvem());
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().Text, "Nenhum arquivo disponível.");

    // Without a company token the settings window opens; cancelling it aborts before any request
    // is sent.
    ConfigGlobal().SetTokenEmpresa(QString());
    m_operacoes.clear();
    const ModalAnswer cancela(mrCancel);
    EXPECT_EQ(ErrorOf([] { TImporta::ExecutarNuvem(); }), "Operação abortada.");
    EXPECT_TRUE(Operacoes().isEmpty());
}

TEST_F(ImportaNuvem, TheReceivedFilesNoticeShowsPendingFilesAndTheIntervalIsKeptWithinItsRange)
{
    // "qtd" above zero shows the notice with a pointing cursor, and zero clears it. "tempo" is
    // kept when accepted (900, 86400), while 30 and 86401 fall back to 1800.
    const struct
    {
        const char *resposta;
        QString aviso;
        int intervalo;
    } casos[] = {{R"({"qtd": 2, "tempo": "900"})", " Existe um ou mais arquivos pendentes de importação.", 900},
                 {R"({"qtd": 0, "tempo": "30"})", "", 1800},
                 {R"({"qtd": 1, "tempo": "86401"})", " Existe um ou mais arquivos pendentes de importação.", 1800},
                 {R"({"qtd": 0, "tempo": "86400"})", "", 86400}};
    QLabel aviso;
    for (const auto &caso : casos) {
        SCOPED_TRACE(caso.resposta);
        Responder("3", TestHttpResponse::Ok(caso.resposta));
        TImporta::VerificarNovosArquivos(&aviso);
        EXPECT_EQ(aviso.text(), caso.aviso);
        EXPECT_EQ(aviso.cursor().shape(), caso.aviso.isEmpty() ? Qt::ArrowCursor : Qt::PointingHandCursor);
        EXPECT_EQ(ConfigLocal()->IntervaloVerificacao(), caso.intervalo);
    }
}

TEST_F(ImportaNuvem, ADamagedDownloadIsNamedAfterTheCloudFileAndSendsNoReceipt)
{
    Lista();
    // A body that is not a ZIP archive fails with an error naming the file by its code from the
    // list, and no receipt is sent.
    Responder("5", TestHttpResponse::Ok("isto não é um arquivo compactado"));
    const ModalAnswer escolhe(mrOk);
    EXPECT_EQ(ErrorOf([] { TImporta::ExecutarNuvem(); }),
              "Erro no arquivo compactado:\rArquivo da nuvem 9\rO arquivo não é um arquivo compactado no formato ZIP.");
    EXPECT_EQ(Operacoes(), QStringList({"4", "5"}));
}
