/*
 * Helpers for tests that run the program against a database on a private Firebird server. They
 * build a company's exchange file, dump the rows an import writes, and capture what the program
 * shows for an action, a local export or a refused start. The Servidor fixture puts the schema on
 * the server's data file and points the program folder's installation at it. NuvemDoServidor
 * points the installation at a local TLS server and records each upload under a mutex that Envios
 * and UltimoEnvio also take.
 */
#include "ServidorFixture.h"

#include "ExApplication.h"
#include "ExCurl.h"
#include "ExDatabaseLaz.h"
#include "ExInstalacao.h"
#include "ExGuard.h"
#include "ImportaArquivo.h"
#include "MessageBoxRecorder.h"
#include "SeamOverrides.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uErro.h"
#include "uExporta.h"
#include "uImporta.h"

#include <QDialog>
#include <QLineEdit>

#include <QFile>

const QString kEmUso = QStringLiteral("O registro está sendo alterado em outro computador. Tente novamente em instantes.");
const QString kImportacaoEmUso = QStringLiteral(
    "A importação não foi feita: o registro está sendo alterado em outro computador. Tente novamente em instantes.");
const QString kSemServidor =
    QStringLiteral("Não foi possível alcançar o servidor do banco de dados ou a conexão com ele foi perdida: "
                   "o que estava sendo feito não foi salvo, tente novamente.");

// References between rows go by UUID, so each referenced row (country, state, group, table,
// manufacturer) is written before the rows that name it.
QString ArquivoDaLoja(const QString &fileName, int pessoas, int produtos)
{
    ImportaArquivo a;
    ImportaArquivo::Com(a.Elemento("Registro"), {{"UUID", "EMPRESA-1"}, {"Nome", "Comercial Ltda"}});
    ImportaArquivo::Com(a.Elemento("Config"), {{"PrecoVendaDec", "2"}});
    a.Linha("TabelaPais", {{"UUID", "P1"}, {"Codigo", "1058"}, {"Nome", "Brasil"}});
    for (int i = 1; i <= 3; ++i)
        a.Linha("TabelaUF", {{"UUID", QStringLiteral("U%1").arg(i)}, {"Codigo", QString::number(i)},
                             {"Nome", QStringLiteral("Estado %1").arg(i)}, {"Sigla", QStringLiteral("E%1").arg(i)},
                             {"Pais_UUID", "P1"}});
    // States cycle as i % 3 + 1: locality 1 goes to U2, 2 to U3, 3 to U1.
    for (int i = 1; i <= 6; ++i)
        a.Linha("TabelaLocalidade", {{"UUID", QStringLiteral("L%1").arg(i)}, {"Codigo", QString::number(i)},
                                     {"Nome", QStringLiteral("São Cidade %1").arg(i)},
                                     {"UF_UUID", QStringLiteral("U%1").arg(i % 3 + 1)}});
    a.Linha("TabelaGrupoPessoa", {{"UUID", "G1"}, {"Codigo", "1"}, {"Nome", "Varejo"}});
    // Each person yields five rows (Pessoa, PessoaFisica, two phones, one address) and points at
    // locality i % 6 + 1, so person 6 gets L1. The phone for t = 1, i = 7 reads "(19) 91-0007".
    for (int i = 1; i <= pessoas; ++i) {
        TExXMLNode &p = a.Linha("TabelaPessoa",
                                {{"UUID", QStringLiteral("C%1").arg(i)}, {"Codigo", QString::number(i)},
                                 {"Nome", QStringLiteral("José da Silva %1").arg(i)}, {"TipoPessoa", "1"},
                                 {"CPF_CNPJ", QString::number(10000000000LL + i)}, {"Cliente", "1"},
                                 {"Localidade_UUID", QStringLiteral("L%1").arg(i % 6 + 1)}, {"GrupoPessoa_UUID", "G1"},
                                 {"DataCad", "01/02/2024"}});
        ImportaArquivo::Com(a.Elemento("PessoaFisica", &p), {{"RG", QString::number(900000 + i)}});
        for (int t = 1; t <= 2; ++t)
            a.Linha("TabelaPessoaTelefone",
                    {{"Ordem", QString::number(t)}, {"Numero", QStringLiteral("(19) 9%1-%2").arg(t).arg(i, 4, 10, QLatin1Char('0'))}},
                    &p);
        a.Linha("TabelaPessoaInternet",
                {{"Ordem", "1"}, {"Tipo", "1"}, {"Endereco", QStringLiteral("cliente%1@exemplo.com.br").arg(i)}}, &p);
    }
    for (int i = 1; i <= 3; ++i)
        a.Linha("TabelaTabelaPreco", {{"UUID", QStringLiteral("T%1").arg(i)}, {"Codigo", QString::number(i)},
                                      {"Nome", QStringLiteral("Tabela %1").arg(i)}, {"Coeficiente", "1,05"}});
    a.Linha("TabelaFabricante", {{"UUID", "F1"}, {"Codigo", "1"}, {"Nome", "Fabricante"}});
    // Each product yields four rows (Produto, two coefficients, one promotion). Prices wrap, so
    // product 53 costs "3,25" and sells for "53,99".
    for (int i = 1; i <= produtos; ++i) {
        TExXMLNode &p = a.Linha("TabelaProduto",
                                {{"UUID", QStringLiteral("PROD-%1").arg(i)}, {"Codigo", QString::number(i)},
                                 {"CodigoBarras", QString::number(7890000000000LL + i)},
                                 {"Descricao", QStringLiteral("Produto número %1").arg(i)}, {"Unidade", "UN"},
                                 {"Fabricante_UUID", "F1"}, {"PrecoCusto", QStringLiteral("%1,25").arg(i % 50)},
                                 {"PrecoVenda", QStringLiteral("%1,99").arg(i % 70)}});
        for (int t = 1; t <= 2; ++t)
            a.Linha("TabelaTabelaPrecoProd",
                    {{"TabelaPreco_UUID", QStringLiteral("T%1").arg(t)}, {"Coeficiente", QStringLiteral("1,%1").arg(t)}},
                    &p);
        a.Linha("TabelaPromocao", {{"TabelaPreco_UUID", "T3"}, {"Coeficiente", "0,9"}, {"DataInicial", "01/01/2026"},
                                   {"DataFinal", "31/12/2026"}},
                &p);
    }
    // The seller refers to customer C1, which exists only when pessoas is at least 1.
    ImportaArquivo::Com(a.Elemento("Vendedor"), {{"UUID", "C1"}});
    return a.Gravar(fileName);
}

// Rows are sorted and prefixed with their table, so two databases compare equal whatever order the
// engine returns. NULL prints as "<null>" so it differs from an empty string.
QStringList Linhas(TExDatabaseLaz &db)
{
    QStringList linhas;
    for (const char *tabela : {"Pais", "UF", "Localidade", "GrupoPessoa", "Pessoa", "PessoaFisica", "PessoaTelefone",
                               "PessoaInternet", "TabelaPreco", "Fabricante", "Produto", "TabelaPrecoProd", "Promocao"}) {
        auto query = Exec(db, QStringLiteral("SELECT * FROM %1").arg(QLatin1String(tabela)));
        for (; !query->Eof(); query->Next()) {
            QStringList campos{QString::fromLatin1(tabela)};
            for (int i = 0; i < query->FieldCount(); ++i)
                campos << (query->Field(i).IsNull() ? QStringLiteral("<null>") : query->Field(i).AsString());
            linhas << campos.join(QLatin1Char('|'));
        }
    }
    linhas.sort();
    return linhas;
}

// Returns the first recorded box only; later boxes are ignored.
QString Mostrado(const std::function<void()> &action)
{
    MessageBoxRecorder boxes;
    TErro erro;
    ExGuard(action);
    return boxes.Requests().isEmpty() ? QString() : boxes.Requests().first().Text;
}

QStringList ExportarPara(const QString &pasta)
{
    // The folder dialog gets Pasta in its first line edit and is accepted.
    const ModalAnswer pastaEscolhida([&pasta](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(pasta);
        return int(mrOk);
    });
    // Answers No to the closing question, so no folder is opened.
    MessageBoxRecorder boxes(mrNo);
    const TErro erro;
    ExGuard([] { TExporta().ExportarLocal(); });
    QStringList textos;
    for (const TExMessageBoxRequest &r : boxes.Requests())
        textos << r.Text;
    return textos;
}

// The terminated flag is cleared before and after, so neither an earlier nor a later start sees a
// stale value.
QString InicioRecusado()
{
    MessageBoxRecorder boxes(mrOk);
    ExResetApplicationTerminated();
    DM = new TDM(nullptr);
    EXPECT_FALSE(DM->Database()->Connected());
    EXPECT_TRUE(ExApplicationTerminated());
    EXPECT_EQ(boxes.Requests().size(), 1);
    delete DM;
    ExResetApplicationTerminated();
    return boxes.Requests().isEmpty() ? QString() : boxes.Requests().first().Text;
}

void Servidor::SetUp()
{
    // Checked before the base fixture runs, since the database is created on this server.
    ASSERT_TRUE(server.Failure().isEmpty()) << server.Failure().toStdString();
    DataModuleTest::SetUp();
}

void Servidor::TearDown()
{
    // Local settings are freed before the data module is torn down. The installation is reloaded
    // afterwards, once this program folder's server file has been used.
    LiberarConfigLocal();
    DataModuleTest::TearDown();
    RecarregarInstalacao();
}

// The path argument is ignored. The database goes to the server's data file, and the installation
// in m_dir names it.
void Servidor::CreateDatabaseFile(const QString &)
{
    CreateSchemaDatabase(Banco());
    WriteInstalacao(m_dir, server.Instalacao(Banco()));
}

QString Servidor::Arquivo(int pessoas, int produtos)
{
    // The counter is incremented first, so the files are QIVLUME1.dat, QIVLUME2.dat and so on, and
    // no call overwrites an earlier file.
    return ArquivoDaLoja(m_dir.File(QStringLiteral("QIVLUME%1.dat").arg(++m_arquivos)), pessoas, produtos);
}

void Servidor::Importar(const QString &arquivo)
{
    TImporta().ImportarArquivo(arquivo);
}

// For id 1 this inserts customer 1001 with code 5001, order "PED-1" with Confirmado 2, and one
// item of the lowest product Id. It needs a product already imported.
void Servidor::Pedido(qint64 id)
{
    Exec("INSERT INTO Pessoa (Id, UUID, Codigo, Nome, Cliente, Importado) VALUES (?, ?, ?, 'LOCAL', 1, 2)",
         {TExValue(1000 + id), TExValue(QStringLiteral("LOCAL-%1").arg(id)), TExValue(5000 + id)});
    Exec("INSERT INTO Pedido (Id, UUID, DataEmissao, Cliente_Id, Confirmado) VALUES (?, ?, CURRENT_DATE, ?, 2)",
         {TExValue(id), TExValue(QStringLiteral("PED-%1").arg(id)), TExValue(1000 + id)});
    Exec("INSERT INTO PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) VALUES (?, ?, 1, 5, 0)",
         {TExValue(id), Scalar("SELECT MIN(Id) FROM Produto")});
}

void Servidor::TrocarPeloEmbarcado(const TestProgramDir &embarcado)
{
    // The server's data module is torn down before the embedded database is created and opened.
    DataModuleTest::TearDown();
    CreateSchemaDatabase(embarcado.File("Dados.fdb"));
    RecarregarInstalacao();
    DM = new TDM(nullptr);
    ASSERT_FALSE(DM->BancoNoServidor());
}

void Servidor::FecharEmbarcado()
{
    // Global settings are freed before the module that loaded them is deleted; DM is set to null.
    LiberarConfigGlobal();
    delete DM;
    DM = nullptr;
}

NuvemDoServidor::NuvemDoServidor(const TestProgramDir &dir, const QByteArray &instalacao)
{
    ExSetTrustedCAFile(TestHttpServer::CAFile());
    // The given installation is extended with the service URL, and the test server's CA is trusted
    // so TLS succeeds.
    WriteInstalacao(dir, instalacao + "URLWebServiceZelpar=" +
                             m_server.Url(QStringLiteral("/webservice/zelpar/")).toUtf8() + "\n");
    ConfigGlobal().SetTokenDispositivo(QStringLiteral("privado"));
    ConfigGlobal().SetReg(QStringLiteral("RegCPF_CNPJ"), QStringLiteral("11.222.333/0001-81"));
    // AoEnviar runs with the mutex held, so it must not call Envios or UltimoEnvio. Every upload
    // gets 200 "ok".
    m_server.SetHandler([this](const TestHttpRequest &request) {
        QMutexLocker lock(&m_mutex);
        ++m_envios;
        m_ultimo = request.Body;
        if (AoEnviar)
            AoEnviar(m_envios);
        return TestHttpResponse{200, {}, "ok"};
    });
}

NuvemDoServidor::~NuvemDoServidor()
{
    // The handler is cleared first, so no request reaches this object while it is being destroyed.
    m_server.SetHandler(nullptr);
    ExSetTrustedCAFile(QString());
}

int NuvemDoServidor::Envios()
{
    QMutexLocker lock(&m_mutex);
    return m_envios;
}

QByteArray NuvemDoServidor::UltimoEnvio()
{
    QMutexLocker lock(&m_mutex);
    return m_ultimo;
}

QStringList NuvemDoServidor::Exportar()
{
    MessageBoxRecorder boxes;
    const TErro erro;
    ExGuard([] { TExporta().ExportarNuvem(); });
    QStringList textos;
    for (const TExMessageBoxRequest &r : boxes.Requests())
        textos << r.Text;
    return textos;
}
