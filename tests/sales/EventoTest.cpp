/*
 * Tests the field handlers reached through Evento() against one row held in m_ds, using the data
 * of the VendasTest fixture. The handlers cover civil-state and yes/no text, documents and phones
 * by region, the postal-code lookup over HTTP, and lookups by code that fill several fields at
 * once. SetUp builds a fresh row after the base fixture is ready. TearDown drops the row before
 * the base teardown, then clears the trusted certificate file and reloads the installation
 * settings. Servico must run before a lookup that should reach a server, because the handlers read
 * the service URL from the reloaded settings.
 */
#include "DbField.h"
#include "ErrorOf.h"
#include "ExCurl.h"
#include "ExDBClient.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "TestHttpServer.h"
#include "SeamOverrides.h"
#include "VendasFixture.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uEvento.h"

#include <QFile>

namespace {

// One row in edit state with the fields of an order header, a customer's address and
// an order item.
std::unique_ptr<TExClientDataSet> Registro()
{
    // Field defs are added before Open, and Append then makes the single new row current, so every
    // handler under test writes into it without a separate Edit.
    auto ds = std::make_unique<TExClientDataSet>();
    // Text fields default to 50 characters. The smaller sizes matter: Logradouro at 40 is what
    // cuts the 60-character street returned by the service.
    auto texto = [&](const char *nome, int tamanho = 50) {
        ds->FieldDefs().Add(QString::fromLatin1(nome), TExFieldType::ftString, tamanho);
    };
    auto inteiro = [&](const char *nome) { ds->FieldDefs().Add(QString::fromLatin1(nome), TExFieldType::ftInteger); };
    inteiro("EstCivil");
    texto("Documento");
    texto("Telefone");
    texto("CEP", 10);
    texto("Logradouro", 40);
    texto("Bairro", 40);
    inteiro("Localidade_Id");
    inteiro("Localidade_Codigo");
    texto("Localidade_Nome");
    texto("UF_Nome");
    texto("Pais_Nome");
    inteiro("Cliente_Id");
    inteiro("Cliente_Codigo");
    texto("Cliente_Nome");
    inteiro("Produto_Id");
    texto("Produto_Codigo");
    texto("Descricao");
    // BCD, so the product price can be read back as an exact Currency such as 19.8.
    ds->FieldDefs().Add(QStringLiteral("PrecoVenda"), TExFieldType::ftBCD);
    ds->Open();
    ds->Append();
    return ds;
}

// Reads a field of Ds as text by its Latin-1 name.
QString Texto(TDataSet &ds, const char *campo)
{
    return ds.FieldByName(QString::fromLatin1(campo))->AsString();
}

} // namespace

class EventoTest : public VendasTest
{
protected:
    // Each test gets a new row, so values written by one test never reach the next.
    void SetUp() override
    {
        VendasTest::SetUp();
        m_ds = Registro();
    }
    void PesquisarCEP(const QString &texto)
    {
        // The field names go in the order the handler takes them: code, street, district, locality
        // id, code and name, state name, country name.
        Evento().CEPSetTextPesquisa(m_ds.get(), texto, "CEP", "Logradouro", "Bairro", "Localidade_Id",
                                    "Localidade_Codigo", "Localidade_Nome", "UF_Nome", "Pais_Nome");
    }
    // The postal-code service at Url; a local https server is trusted through the test
    // authority.
    void Servico(const QString &url)
    {
        // Lets the https test server's certificate be accepted. TearDown sets it back to an empty
        // file name.
        ExSetTrustedCAFile(TestHttpServer::CAFile());
        QFile file(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        // Append mode keeps the settings already in the file and adds an [Instalacao] section
        // carrying only the service URL.
        ASSERT_TRUE(file.open(QIODevice::Append));
        file.write("\n[Instalacao]\nURLWebServiceCEP=" + url.toUtf8() + "\n");
        file.close();
        // Without the reload the new URL would not be seen by the lookup.
        RecarregarInstalacao();
    }
    void TearDown() override
    {
        // The row is destroyed while the base fixture's database and settings still exist.
        m_ds.reset();
        VendasTest::TearDown();
        // Runs after the base teardown, so the test certificate and the settings Servico changed
        // do not carry over into later tests.
        ExSetTrustedCAFile(QString());
        RecarregarInstalacao();
    }

    // The one-row data set every handler writes into.
    std::unique_ptr<TExClientDataSet> m_ds;
};

struct TOpcaoCaso
{
    QString Digitado;
    // A zero in Codigo marks a case the handler must refuse.
    int Codigo;  // 0: refused
};

// Accepted input: "cas" matches the start of a label (2), "3" is a code, "s" gives 1, and an
// accented upper-case label gives 5. "x" and "0" are refused, because 0 is not in the list.
TEST_F(EventoTest, TheCivilStateTakesANumberALabelOrItsStart)
{
    TField *campo = m_ds->FieldByName("EstCivil");
    campo->SetDisplayLabel(QStringLiteral("Estado civil"));
    for (const TOpcaoCaso &caso : {TOpcaoCaso{"cas", 2}, TOpcaoCaso{"3", 3}, TOpcaoCaso{"s", 1},
                                   TOpcaoCaso{"VIÚVO", 5}, TOpcaoCaso{"x", 0}, TOpcaoCaso{"0", 0}}) {
        // Clearing first lets IsNull prove that a refusal wrote nothing, instead of leaving the
        // previous case's value behind.
        campo->Clear();
        const QString erro = ErrorOf([&] { Evento().EstCivilSetText(campo, caso.Digitado); });
        if (caso.Codigo == 0) {
            EXPECT_EQ(erro, QStringLiteral("Valor inválido no campo 'Estado civil'.")) << caso.Digitado.toStdString();
            EXPECT_TRUE(campo->IsNull());
        } else {
            EXPECT_EQ(campo->AsInteger(), caso.Codigo) << caso.Digitado.toStdString();
        }
    }
    // Blank text clears the field and raises no error.
    Evento().EstCivilSetText(campo, QStringLiteral("  "));
    EXPECT_TRUE(campo->IsNull());
}

TEST_F(EventoTest, ACodeOutsideTheListShowsEmpty)
{
    TField *campo = m_ds->FieldByName("EstCivil");
    QString texto;
    campo->SetAsInteger(2);
    Evento().EstCivilGetText(campo, texto, true);
    EXPECT_EQ(texto, QStringLiteral("CASADO"));
    // 7 is outside the list, so the displayed text is empty rather than the number.
    campo->SetAsInteger(7);
    Evento().EstCivilGetText(campo, texto, true);
    EXPECT_EQ(texto, QString());
    campo->SetAsInteger(2);
    // The yes/no handler shows "NÃO" for the value 2.
    Evento().SimNaoGetText(campo, texto, true);
    EXPECT_EQ(texto, QStringLiteral("NÃO"));
}

struct TDocCaso
{
    // Regiao selects the document and phone rules. Gravado is what the field holds afterwards, and
    // an empty Erro means accepted.
    int Regiao;
    QString Digitado, Gravado, Erro;
};

TEST_F(EventoTest, DocumentAndPhoneHandlersByRegionKeepTheTypedTextWhenRefused)
{
    TField *doc = m_ds->FieldByName("Documento");
    for (const TDocCaso &caso :
         {TDocCaso{1, "529.982.247-25", "52998224725", {}},
          TDocCaso{1, "111.111.111-11", "111.111.111-11", "CPF/CNPJ inválido: 111.111.111-11"},
          TDocCaso{2, "PT-123/45", "PT-123/45", {}}, TDocCaso{2, "PT--123", "PT--123", "NIF inválido: PT--123"}}) {
        // The region is set before each call, since the handler reads it from the global settings
        // when it runs.
        ConfigGlobal().SetRegiao(caso.Regiao);
        // In region 1 a valid CPF is stored as digits only. In region 2 a NIF keeps its
        // punctuation. A refused text is stored as typed, with the message naming it.
        EXPECT_EQ(ErrorOf([&] { Evento().CPF_CNPJSetText(doc, caso.Digitado); }), caso.Erro);
        EXPECT_EQ(doc->AsString(), caso.Gravado);
    }
    TField *fone = m_ds->FieldByName("Telefone");
    for (const TDocCaso &caso : {TDocCaso{1, "(11) 3333-4444", "(11) 3333-4444", {}},
                                 TDocCaso{2, "(11) 3333-4444", "(11) 3333-4444", {}},
                                 TDocCaso{1, "3333-444", "3333-444", "Número de telefone inválido: 3333-444"},
                                 TDocCaso{2, "+55 11 3333", "+55 11 3333", "Número de telefone inválido: +55 11 3333"}}) {
        ConfigGlobal().SetRegiao(caso.Regiao);
        // The same formatted number passes in both regions. Each region refuses its own malformed
        // number.
        EXPECT_EQ(ErrorOf([&] { Evento().TelefoneSetText(fone, caso.Digitado); }), caso.Erro);
        EXPECT_EQ(fone->AsString(), caso.Gravado);
    }
}

TEST_F(EventoTest, WithTheLookupOffTheCodeIsOnlyFormatted)
{
    // With the automatic lookup off, "88101000" only gains its hyphen and no address field is
    // touched.
    ConfigLocal()->SetAutoPesquisarCEP(false);
    PesquisarCEP(QStringLiteral("88101000"));
    EXPECT_EQ(Texto(*m_ds, "CEP"), QStringLiteral("88101-000"));
    EXPECT_TRUE(m_ds->FieldByName("Logradouro")->IsNull());
}

TEST_F(EventoTest, TheLookupFillsTheAddressCutToTheColumnsAndFindsTheAccentedCity)
{
    TestHttpServer server(TestHttpServer::Tls, [](const TestHttpRequest &) {
        // The fake service answers with CRLF-separated key=value lines. The 60-character street
        // checks truncation, and the accented city name checks matching against the fixture's
        // unaccented upper-case locality.
        return TestHttpResponse::Ok("TipoLogradouro=Rua\r\nLogradouro=" + QByteArray(60, 'L') +
                                    "\r\nBairro=Kobrasol\r\nLocalidade=S\xc3\xa3o Jos\xc3\xa9\r\nUF=SC\r\n");
    });
    Servico(server.Url(QStringLiteral("/webservice/cep/")));
    ConfigLocal()->SetAutoPesquisarCEP(true);
    PesquisarCEP(QStringLiteral("88101-000"));
    // A successful lookup shows no message box.
    EXPECT_TRUE(m_boxes.Requests().isEmpty());
    EXPECT_EQ(Texto(*m_ds, "Logradouro"), QString(40, QLatin1Char('L')));
    EXPECT_EQ(Texto(*m_ds, "Bairro"), QStringLiteral("Kobrasol"));
    // Locality 1 is the fixture's row whose name matches the returned city.
    EXPECT_EQ(m_ds->FieldByName("Localidade_Id")->AsInteger(), 1);
    EXPECT_EQ(Texto(*m_ds, "Localidade_Nome"), QStringLiteral("SAO JOSE"));
    EXPECT_EQ(Texto(*m_ds, "Pais_Nome"), QStringLiteral("BRASIL"));
    ASSERT_FALSE(server.Requests().isEmpty());
    EXPECT_TRUE(server.Requests().last().Target.contains("Application_Key="));
    // The request carries the code with its hyphen, between the application key and the MD5
    // parameter.
    EXPECT_TRUE(server.Requests().last().Target.contains("&CEP=88101-000&MD5="));
}

TEST_F(EventoTest, AnUnknownCityClearsThePlace)
{
    TestHttpServer server(TestHttpServer::Tls, [](const TestHttpRequest &) {
        return TestHttpResponse::Ok("Logradouro=Rua X\r\nLocalidade=Lugar Nenhum\r\nUF=SC\r\n");
    });
    Servico(server.Url(QStringLiteral("/webservice/cep/")));
    ConfigLocal()->SetAutoPesquisarCEP(true);
    // Prefilled values show that an unmatched city clears the locality rather than leaving the
    // previous one.
    m_ds->FieldByName("Localidade_Id")->SetAsInteger(2);
    m_ds->FieldByName("Localidade_Nome")->SetAsString(QStringLiteral("SAO PAULO"));
    PesquisarCEP(QStringLiteral("88101000"));
    EXPECT_EQ(Texto(*m_ds, "Logradouro"), QStringLiteral("Rua X"));
    EXPECT_TRUE(m_ds->FieldByName("Localidade_Id")->IsNull());
    EXPECT_TRUE(m_ds->FieldByName("Localidade_Nome")->IsNull());
}

TEST_F(EventoTest, AnUnreachableServiceIsShownAndTheCodeStays)
{
    // ClosedPort has no listener, so the connection fails. The code is still formatted and exactly
    // one error box is shown.
    Servico(QStringLiteral("http://127.0.0.1:%1/webservice/cep/").arg(TestHttpServer::ClosedPort()));
    ConfigLocal()->SetAutoPesquisarCEP(true);
    PesquisarCEP(QStringLiteral("88101000"));
    EXPECT_EQ(Texto(*m_ds, "CEP"), QStringLiteral("88101-000"));
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_TRUE(m_boxes.Requests()[0].Text.startsWith(QStringLiteral("Erro de conexão com o serviço de CEP.")));
}

TEST_F(EventoTest, CodeLookupsFillTheirFieldsOrSayWhatWasNotFound)
{
    // The surrounding spaces are trimmed. Code 3550 is the fixture locality with id 2, whose state
    // name is "SAO PAULO".
    Evento().BuscarLocalidade(m_ds.get(), QStringLiteral(" 3550 "), "Localidade_Id", "Localidade_Codigo",
                              "Localidade_Nome", "UF_Nome", "Pais_Nome");
    EXPECT_EQ(m_ds->FieldByName("Localidade_Id")->AsInteger(), 2);
    EXPECT_EQ(Texto(*m_ds, "UF_Nome"), QStringLiteral("SAO PAULO"));
    EXPECT_EQ(ErrorOf([&] {
                  Evento().BuscarLocalidade(m_ds.get(), "9999", "Localidade_Id", "Localidade_Codigo", "Localidade_Nome",
                                            "UF_Nome", "Pais_Nome");
              }),
              QStringLiteral("Localidade não encontrada: 9999"));
    // The locality fields also serve as the id, code and name targets of the profession and
    // person-group lookups.
    EXPECT_EQ(ErrorOf([&] { Evento().BuscarProfissao(m_ds.get(), "11", "Localidade_Id", "Localidade_Codigo", "Localidade_Nome"); }),
              QStringLiteral("Profissao não encontrada: 11"));
    Evento().BuscarGrupoPessoa(m_ds.get(), "5", "Localidade_Id", "Localidade_Codigo", "Localidade_Nome");
    EXPECT_EQ(Texto(*m_ds, "Localidade_Nome"), QStringLiteral("VAREJO"));
    EXPECT_EQ(ErrorOf([&] { Evento().BuscarGrupoPessoa(m_ds.get(), "6", "Localidade_Id", "Localidade_Codigo", "Localidade_Nome"); }),
              QStringLiteral("Grupo de pessoa não encontrado: 6"));
    // Empty names stand for target fields this lookup should leave alone.
    EXPECT_EQ(ErrorOf([&] { Evento().BuscarCliente(m_ds.get(), "102", "Cliente_Id", "Cliente_Codigo", "Cliente_Nome", "", "", "", "", "", "", "", ""); }),
              QStringLiteral("Cliente não encontrado: 102"));
    // The message shows the code trimmed, " P3 " becoming "P3".
    EXPECT_EQ(ErrorOf([&] { Evento().BuscarProduto(m_ds.get(), " P3 ", "Produto_Id", "Produto_Codigo", "", "", "Descricao", "", "PrecoVenda", 1); }),
              QStringLiteral("Produto não encontrado: P3"));
    // A bar code of 13 digits is longer than any product's code: no product has it.
    EXPECT_EQ(ErrorOf([&] { Evento().BuscarProduto(m_ds.get(), "7891234567895", "Produto_Id", "Produto_Codigo", "", "", "Descricao", "", "PrecoVenda", 1); }),
              QStringLiteral("Produto não encontrado: 7891234567895"));
    // An empty code clears the id and the other target fields, here checked on UF_Nome.
    Evento().BuscarLocalidade(m_ds.get(), "", "Localidade_Id", "Localidade_Codigo", "Localidade_Nome", "UF_Nome",
                              "Pais_Nome");
    EXPECT_TRUE(m_ds->FieldByName("Localidade_Id")->IsNull());
    EXPECT_TRUE(m_ds->FieldByName("UF_Nome")->IsNull());
}

TEST_F(EventoTest, TheProductsWarningComesBeforeItsFieldsFill)
{
    QStringList avisos;
    QString descricaoNoAviso = QStringLiteral("-");
    // The seam records each box's text and the description at that moment, then answers OK. It
    // only lasts for this scope.
    SeamOverride<TExMessageBoxFunc, ExSetMessageBoxSeam> caixa([&](TExMessageBoxRequest &r) {
        avisos << r.Text;
        descricaoNoAviso = Texto(*m_ds, "Descricao");
        return int(mrOk);
    });
    Evento().BuscarProduto(m_ds.get(), "P2", "Produto_Id", "Produto_Codigo", "", "", "Descricao", "", "PrecoVenda", 2);
    EXPECT_EQ(avisos, QStringList({QStringLiteral("Produto frágil")}));
    // The description was still empty when the warning showed, so the warning comes before any
    // field is filled.
    EXPECT_EQ(descricaoNoAviso, QString());
    EXPECT_EQ(Texto(*m_ds, "Descricao"), QStringLiteral("VASO"));
    // With the last argument 2, the price written is 19.8.
    EXPECT_EQ(m_ds->FieldByName("PrecoVenda")->AsCurrency().ToString(), QStringLiteral("19.8"));
}

TEST_F(EventoTest, ACustomerCodeOfTwoCustomersOpensTheSearchOnThatCode)
{
    // Presets the search to return the row whose Nome is "DUPLO B". With code 103 shared by two
    // customers, the handler opens the search prefilled on Codigo=103 and takes that customer (id
    // 5).
    EscolherNaBusca(QStringLiteral("Nome"), QStringLiteral("DUPLO B"));
    Evento().BuscarCliente(m_ds.get(), "103", "Cliente_Id", "Cliente_Codigo", "Cliente_Nome", "", "", "", "", "", "",
                           "", "");
    EXPECT_EQ(m_ultima.Aberturas, 1);
    EXPECT_EQ(m_ultima.DefField, QStringLiteral("Codigo"));
    EXPECT_EQ(m_ultima.DefValue, QStringLiteral("103"));
    EXPECT_EQ(m_ds->FieldByName("Cliente_Id")->AsInteger(), 5);
    Evento().BuscarCliente(m_ds.get(), "101", "Cliente_Id", "Cliente_Codigo", "Cliente_Nome", "", "", "", "", "", "",
                           "", "");
    // A unique code (101) fills the fields without opening the search again and shows that
    // customer's warning.
    EXPECT_EQ(m_ultima.Aberturas, 1);
    EXPECT_EQ(Texto(*m_ds, "Cliente_Nome"), QStringLiteral("BETO"));
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, QStringLiteral("Cobrar antes"));
}
