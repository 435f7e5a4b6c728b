/*
 * Runs the cloud export against a local TLS server and checks what it uploads and what it leaves
 * behind. SetUp points the installation file at the server and installs a handler that answers
 * with m_status and stores the multipart fields of each request under m_mutex. It also sets the
 * salesperson, the tokens and the company registration, then snapshots the temporary folder. The
 * tests then drive the export in several ways: a new batch, a repeated batch, a failed upload with
 * a fallback to a folder, the repeat window, and the prompt for the company token. Each test
 * inspects the stored requests, the Exportacao tables and the temporary files.
 */
#include "DbField.h"
#include "ErrorOf.h"
#include "ExApplication.h"
#include "ExClock.h"
#include "ExCurl.h"
#include "ExDataSet.h"
#include "ExDBGrid.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExException.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "ExIntercambio.h"
#include "ExSysUtil.h"
#include "ExWebServiceZelpar.h"
#include "ExXMLDoc.h"
#include "ExXMLNode.h"
#include "MessageBoxRecorder.h"
#include "NuvemLocal.h"
#include "SeamOverrides.h"
#include "TestHttpServer.h"
#include "uConfigGlobal.h"
#include "uExporta.h"
#include "uFormRepetirExportacao.h"
#include "VendasDados.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFocusEvent>
#include <QLineEdit>
#include <QMutex>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

using Campos = QList<std::pair<QByteArray, QByteArray>>;

// The cloud service on a local TLS server that answers every upload with Status and
// keeps the multipart fields it received; people 2 and 5 wait to be exported.
class ExportaNuvem : public VendasDadosTest
{
protected:
    void SetUp() override
    {
        VendasDadosTest::SetUp();
        // The ASSERT stops the test before any export if the installation file could not be
        // pointed at the server; TearDown removes that file and reloads the installation.
        ASSERT_TRUE(ApontarNuvem(m_dir.File(QStringLiteral("Config/Instalacao.ini")), m_server));
        // Requests are appended under the same mutex that Pedidos takes, so a test reading the
        // list never sees it half written. Status 200 answers "ok"; any other status answers a
        // JSON body whose erro text is the message the failure test expects.
        m_server.SetHandler([this](const TestHttpRequest &request) {
            QMutexLocker lock(&m_mutex);
            m_pedidos << Partes(request);
            return TestHttpResponse{m_status, {}, m_status == 200 ? "ok" : R"({"erro":"Serviço indisponível."})"};
        });
        ConfigGlobal().SetVendedor_Id(1);
        // The device token comes back as origemTokenPrivado and, through PublicDeviceToken, as
        // origemTokenPublico; the company token is sent as destinoTokenPublico.
        ConfigGlobal().SetTokenDispositivo(QStringLiteral("privado"));
        ConfigGlobal().SetTokenEmpresa(QStringLiteral("0123456789abcdef0123456789abcdef"));
        // The registration feeds the destino fields, and the CPF/CNPJ is sent as digits only:
        // "11.222.333/0001-81" becomes "11222333000181".
        for (const auto &[chave, valor] : {std::pair{"RegPais", "BRASIL"}, {"RegCPF_CNPJ", "11.222.333/0001-81"},
                                           {"RegNome", "EMPRESA LTDA"}, {"RegEmail", "empresa@example.com"}})
            ConfigGlobal().SetReg(QString::fromLatin1(chave), QString::fromUtf8(valor));
        // Files already in the temporary folder before the test, compared at the end to prove the
        // export deleted its own.
        m_temporarios = Temporarios();
    }
    void TearDown() override
    {
        // The handler is dropped first, because it captures this and no late request should reach
        // it while the fixture is torn down.
        m_server.SetHandler(nullptr);
        QFile::remove(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        RecarregarInstalacao();
        ExSetTrustedCAFile(QString());
        VendasDadosTest::TearDown();
    }

    // The form fields of a multipart body, in order.
    static Campos Partes(const TestHttpRequest &request)
    {
        // With Content-Type "multipart/form-data; boundary=XYZ", the boundary line is "--XYZ". If
        // the type has no '=', indexOf gives -1 and mid(0) takes the whole header.
        const QByteArray tipo = request.Header("Content-Type");
        const QByteArray limite = "--" + tipo.mid(tipo.indexOf('=') + 1);
        Campos campos;
        qsizetype inicio = request.Body.indexOf(limite);
        while (inicio >= 0) {
            // A part ends at the CRLF before the next boundary line. The closing "--XYZ--" has no
            // boundary after it, so fim is -1 there and the loop stops.
            const qsizetype fim = request.Body.indexOf("\r\n" + limite, inicio + limite.size());
            if (fim < 0)
                break;
            // The +2 skips the CRLF after the boundary, so the part begins at its headers.
            const QByteArray parte = request.Body.mid(inicio + limite.size() + 2, fim - inicio - limite.size() - 2);
            // The field name lies between name=" and the next quote, and the value is everything
            // after the first blank line.
            const qsizetype nome = parte.indexOf("name=\"") + 6;
            const qsizetype corpo = parte.indexOf("\r\n\r\n") + 4;
            campos.append({parte.mid(nome, parte.indexOf('"', nome) - nome), parte.mid(corpo)});
            // Adding 2 skips the CRLF and lands exactly on the next boundary line.
            inicio = fim + 2;
        }
        return campos;
    }
    QList<Campos> Pedidos()
    {
        QMutexLocker lock(&m_mutex);
        return m_pedidos;
    }
    int Lotes() { return Scalar("SELECT COUNT(*) FROM Exportacao").AsInteger(); }
    // Only file names are compared, so a file that was replaced with the same name would go
    // unnoticed.
    static QStringList Temporarios() { return QDir(TempDir()).entryList(QDir::Files); }

    TestHttpServer m_server{TestHttpServer::Tls};
    QMutex m_mutex;
    // The handler reads this value; tests set it to 500 to make the service check or the upload
    // fail.
    int m_status = 200;
    QList<Campos> m_pedidos;
    QStringList m_temporarios;
};

} // namespace

TEST_F(ExportaNuvem, ACloudExportSendsTheExactUploadAndCommitsItsBatch)
{
    MessageBoxRecorder boxes;
    TExporta().ExportarNuvem();
    // A successful export ends with exactly one message box, one batch, and the two waiting people
    // recorded in ExportacaoPessoa.
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().Text, MsgDlgText("Operação concluída com sucesso."));
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPessoa").AsInteger(), 2);
    EXPECT_EQ(Temporarios(), m_temporarios) << "the private file is deleted";

    ASSERT_EQ(Pedidos().size(), 1);
    Campos campos = Pedidos().first();
    ASSERT_GE(campos.size(), 3);
    // The second field is a fresh 32-digit lowercase hex code on each upload. It is replaced with
    // "codigo" so the remaining fields can be compared as a whole, in order.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{32}$"))
                    .match(QString::fromLatin1(campos[1].second))
                    .hasMatch())
        << campos[1].second.constData();
    campos[1].second = "codigo";
    // The archive must be the last field; it is taken out before the comparison and checked on its
    // own.
    ASSERT_EQ(campos.last().first, "arquivo");
    const QByteArray arquivo = campos.takeLast().second;
    const QByteArray publico = TExWebServiceZelpar::PublicDeviceToken(QStringLiteral("privado")).toUtf8();
    const Campos esperados = {
        {"operacao", "2"},
        {"codigo", "codigo"},
        {"tipo", "2"},
        {"origemPais", "BRASIL"},
        {"origemNome", "ANINHA"},
        {"origemTokenPrivado", "privado"},
        {"origemTokenPublico", publico},
        {"destinoPais", "BRASIL"},
        {"destinoDocto", "11222333000181"},
        {"destinoNome", "EMPRESA LTDA"},
        {"destinoEmail", "empresa@example.com"},
        {"destinoTokenPublico", "0123456789abcdef0123456789abcdef"},
        {"sistemaNome", RemoveInvalidFileNameChars(ExApplicationTitle()).toUtf8()},
        {"sistemaVersao", VersaoPrograma().toUtf8()},
    };
    EXPECT_EQ(campos, esperados);

    // The file part is the exchange archive of the batch.
    const QString copia = m_dir.File(QStringLiteral("enviado.dat"));
    // The upload bytes go to a file because LerArquivoIntercambio reads from a path.
    QFile file(copia);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(arquivo);
    file.close();
    TExXMLDoc doc;
    LerArquivoIntercambio(copia, doc);
    EXPECT_EQ(doc.Root().Nodes().Find(QStringLiteral("TabelaPessoa"), true)->Nodes().Count(), 2);
}

TEST_F(ExportaNuvem, AFailedUploadOrAnInvalidCompanyDocumentLeavesNoBatchAndNoTemporaryFile)
{
    m_status = 500;
    // The message comes from the erro of the 500 body, and the one failed request is still
    // recorded.
    EXPECT_EQ(ErrorOf([] { TExporta().ExportarNuvem(); }), QStringLiteral("Serviço indisponível."));
    EXPECT_EQ(Pedidos().size(), 1);

    m_status = 200;
    // A CPF/CNPJ with wrong check digits is refused before any upload, so the request count stays
    // at 1 and no batch or temporary file remains.
    ConfigGlobal().SetReg(QStringLiteral("RegCPF_CNPJ"), QStringLiteral("11.222.333/0001-00"));
    const QString erro = ErrorOf([] { TExporta().ExportarNuvem(); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("CPF/CNPJ inválido: "))) << erro.toStdString();
    EXPECT_EQ(Pedidos().size(), 1) << "nothing is sent";
    EXPECT_EQ(Lotes(), 0);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM ExportacaoPessoa").AsInteger(), 0);
    EXPECT_EQ(Temporarios(), m_temporarios);
}

TEST_F(ExportaNuvem, ARepeatedCloudExportSendsTheBatchAndChangesNoTable)
{
    MessageBoxRecorder boxes;
    TExporta().ExportarNuvem();
    const qint64 id = Scalar("SELECT Id FROM Exportacao").AsLargeInt();
    // GEN_ID with increment 0 reads the generator without advancing it. An unchanged value after
    // the repeat shows that the repeat took no new batch id.
    const int gerador = Scalar("SELECT GEN_ID(SQ_Exportacao_Id, 0) FROM RDB$DATABASE").AsInteger();
    TExporta().RepetirNuvem(id);
    ASSERT_EQ(Pedidos().size(), 2);
    EXPECT_EQ(Pedidos()[1].last().first, "arquivo");
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(Scalar("SELECT GEN_ID(SQ_Exportacao_Id, 0) FROM RDB$DATABASE").AsInteger(), gerador);
    EXPECT_EQ(Temporarios(), m_temporarios);
}

TEST_F(ExportaNuvem, WithoutTheServiceTheExportGoesToAFolderAndWithoutASalespersonNowhere)
{
    // The failing service check sends Executar to the folder dialog, which the ModalAnswer fills
    // with the temporary folder and confirms.
    m_status = 500;
    QTemporaryDir pasta;
    int dialogos = 0;
    const ModalAnswer pastaEscolhida([&](QDialog &dialog) {
        ++dialogos;
        dialog.findChild<QLineEdit *>()->setText(pasta.path());
        return int(mrOk);
    });
    MessageBoxRecorder boxes(mrNo);
    TExporta::Executar();
    EXPECT_EQ(dialogos, 1) << "no destination is offered";
    EXPECT_EQ(Pedidos().size(), 1) << "only the service check";
    EXPECT_EQ(Lotes(), 1);
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);

    // With no salesperson, both the new export and the repeat refuse before any request; the
    // request count stays at the one service check.
    ConfigGlobal().SetVendedor_Id(0);
    EXPECT_TRUE(ErrorOf([] { TExporta::Executar(); }).startsWith(QStringLiteral("Vendedor não configurado.")));
    EXPECT_TRUE(ErrorOf([] { TExporta::RepetirExportacao(1); }).startsWith(QStringLiteral("Vendedor não configurado.")));
    EXPECT_EQ(Pedidos().size(), 1);
}

TEST_F(ExportaNuvem, TheRepeatWindowListsTheBatchesOfThePeriodAndWritesTheChosenOneAgain)
{
    {
        // Before any batch, the period runs from five days ago to today and the OK button stays
        // disabled.
        TFormRepetirExportacao vazio;
        EXPECT_EQ(vazio.windowTitle(), "Repetir exportação de dados");
        EXPECT_EQ(vazio.edtDataRegInicial()->AsDate(), ExNow().date().addDays(-5));
        EXPECT_EQ(vazio.edtDataRegFinal()->AsDate(), ExNow().date());
        EXPECT_FALSE(vazio.btnOk()->isEnabled());
        EXPECT_EQ(vazio.btnOk()->text(), "Exportar");
    }
    {
        MessageBoxRecorder boxes;
        TExporta().ExportarNuvem();
    }
    TFormRepetirExportacao form;
    TExDataSet &ds = *form.dsPrincipal();
    ASSERT_EQ(ds.RecordCount(), 1);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("QtdPessoas"))->AsInteger(), 2);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("QtdPedidos"))->AsInteger(), 0);
    EXPECT_EQ(ds.FieldByName(QStringLiteral("DataReg"))->DisplayLabel(), "Data");
    EXPECT_FALSE(ds.FieldByName(QStringLiteral("Id"))->Visible());
    EXPECT_TRUE(form.btnOk()->isEnabled());
    // Focus on the final date makes Localizar the default button, while focus on the grid hands
    // that role to OK. Leaving the grid takes it away again.
    QFocusEvent entra(QEvent::FocusIn), sai(QEvent::FocusOut);
    QCoreApplication::sendEvent(form.edtDataRegFinal(), &entra);
    EXPECT_TRUE(form.btnLocalizar()->isDefault());
    QCoreApplication::sendEvent(form.edtDataRegFinal(), &sai);
    QCoreApplication::sendEvent(form.grdPrincipal(), &entra);
    EXPECT_FALSE(form.btnLocalizar()->isDefault());
    EXPECT_TRUE(form.btnOk()->isDefault());
    QCoreApplication::sendEvent(form.grdPrincipal(), &sai);
    EXPECT_FALSE(form.btnOk()->isDefault());

    // Without the service the batch goes to a folder; the window stays open.
    m_status = 500;
    QTemporaryDir pasta;
    const ModalAnswer pastaEscolhida([&](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(pasta.path());
        return int(mrOk);
    });
    {
        MessageBoxRecorder boxes(mrNo);
        // With the service failing, OK writes the chosen batch to the folder after one message
        // box. A closing result of 0 means the window stays open, and the count of 1 batch means
        // no new batch was created.
        form.btnOk()->click();
        EXPECT_EQ(boxes.Requests().size(), 1);
    }
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files).size(), 1);
    EXPECT_EQ(form.ResultadoFechamento(), 0);
    EXPECT_EQ(Lotes(), 1);

    // The customers view, and the warning of a batch without orders.
    int vistas = 0;
    QString titulo;
    const ModalAnswer vista([&](QDialog &dialog) {
        ++vistas;
        titulo = dialog.windowTitle();
        return int(mrOk);
    });
    MessageBoxRecorder boxes;
    form.btnVisualizarPessoasClick();
    EXPECT_EQ(vistas, 1);
    EXPECT_EQ(titulo, "Visualização de clientes");
    // The batch has no orders, so instead of a dialog the window shows one message, and the view
    // count stays at 1.
    form.edtVisualizarPedidosClick();
    EXPECT_EQ(vistas, 1);
    ASSERT_EQ(boxes.Requests().size(), 1);
    EXPECT_EQ(boxes.Requests().first().Text, MsgDlgText("Não há cadastro de pedidos nessa exportação."));

    // The period is checked before the search.
    form.edtDataRegInicial()->setText(QString());
    // The period is checked before the search: the initial date must not be blank or after the
    // final date. A period with no batches empties the grid and disables OK.
    EXPECT_EQ(ErrorOf([&] { form.btnLocalizarClick(); }), "O campo 'Data inicial' não pode ficar em branco.");
    form.edtDataRegInicial()->SetAsDate(ExNow().date().addDays(1));
    EXPECT_EQ(ErrorOf([&] { form.btnLocalizarClick(); }), "Periodo inválido.");
    form.edtDataRegInicial()->SetAsDate(ExNow().date().addDays(-30));
    form.edtDataRegFinal()->SetAsDate(ExNow().date().addDays(-20));
    form.btnLocalizarClick();
    EXPECT_TRUE(form.dsPrincipal()->IsEmpty());
    EXPECT_FALSE(form.btnOk()->isEnabled());
}

TEST_F(ExportaNuvem, TheCloudOnlyExportAsksForTheCompanyTokenAndEndsSilentlyWithoutIt)
{
    ConfigGlobal().SetTokenEmpresa(QString());
    int janelas = 0;
    {
        // Cancelling the token dialog ends the export with EAbort, with nothing sent and no batch.
        const ModalAnswer cancelar([&](QDialog &) { return ++janelas, int(mrCancel); });
        EXPECT_THROW(TExporta::ExecutarNuvem(), EAbort);
    }
    EXPECT_EQ(janelas, 1);
    EXPECT_TRUE(Pedidos().isEmpty());
    EXPECT_EQ(Lotes(), 0);

    // Once the token is set, the same call uploads once and creates one batch.
    ConfigGlobal().SetTokenEmpresa(QStringLiteral("0123456789abcdef0123456789abcdef"));
    MessageBoxRecorder boxes;
    TExporta::ExecutarNuvem();
    EXPECT_EQ(Pedidos().size(), 1);
    EXPECT_EQ(Lotes(), 1);
}
