/*
 * Tests the postal-code client TExWebServiceCEP against a local https test server. SetUp trusts
 * the test authority, writes an installation file that points the service URL at that server, and
 * installs a handler that answers every request with m_resposta. Each test sets the reply, the CEP
 * and any extra parameters, calls Execute, then checks the request target the server recorded, the
 * parsed fields, or the error text that ErrorOf captures. TearDown drops the trusted authority and
 * reloads the installation so later tests start without these settings. Failure cases cover a
 * closed port, an unverified certificate, an oversized reply and a server that never answers the
 * handshake.
 */
#include "ErrorOf.h"
#include "ExCurl.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "ExString.h"
#include "ExValidate.h"
#include "ExWebServiceCEP.h"
#include "TestHttpServer.h"
#include "TestProgramDir.h"

#include <QFile>
#include <QTcpServer>
#include <QTcpSocket>

#include <gtest/gtest.h>

namespace {

// The fixed key written as ChaveWebService. The signing test computes its expected MD5 from the
// same constant, so both sides always agree.
const QString kChave = QStringLiteral("0123456789ABCDEF0123456789ABCDEF");

// The installation's postal-code service at Url, with a fixed service key.
void EscreverInstalacao(const TestProgramDir &dir, const QString &url)
{
    QFile file(dir.File(QStringLiteral("Config/Instalacao.ini")));
    // A fatal assertion inside a void helper returns only from the helper; the calling test goes
    // on with whatever installation was loaded before.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("[Instalacao]\nURLWebServiceCEP=" + url.toUtf8() + "\nChaveWebService=" + kChave.toUtf8() + "\n");
    file.close();
    // The reload comes after close, so the buffered contents are on disk when the installation is
    // read again.
    RecarregarInstalacao();
}

} // namespace

// The service address points at a local https server trusted by the test authority,
// which answers with Resposta.
class WebServiceCEPTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        // The test authority must be trusted before any request. Otherwise the https server's
        // certificate fails verification.
        ExSetTrustedCAFile(TestHttpServer::CAFile());
        EscreverInstalacao(m_dir, m_server.Url(QStringLiteral("/webservice/cep/")));
        // The handler captures this and reads m_resposta when a request arrives, so a test may set
        // the reply after SetUp and before Execute.
        m_server.SetHandler([this](const TestHttpRequest &) { return TestHttpResponse::Ok(m_resposta); });
    }
    void TearDown() override
    {
        // An empty path clears the trusted authority, so no later test inherits it.
        ExSetTrustedCAFile(QString());
        RecarregarInstalacao();
    }

    TestProgramDir m_dir;
    TestHttpServer m_server{TestHttpServer::Tls};
    QByteArray m_resposta;
    TExWebServiceCEP m_ws;
};

// The caller's parameters keep their order and a space is sent as %20. The caller's own lower-case
// cep entry is replaced in place by CEP. The CEP " 01310100 " is trimmed to 01310100, and MD5 is
// appended last.
TEST_F(WebServiceCEPTest, TheQueryKeepsTheCallersParametersReplacesTheirCEPAndSignsTheCode)
{
    // The smallest reply that is accepted: only the state.
    m_resposta = "UF=SP\r\n";
    m_ws.Params() << QStringLiteral("Person_Key=A B") << QStringLiteral("cep=99999999")
                  << QStringLiteral("Video=1x1");
    m_ws.SetCEP(QStringLiteral(" 01310100 "));
    m_ws.Execute();

    // The signature covers the trimmed CEP, not the padded text that was given to SetCEP.
    const QString md5 = MD5HexUpper(QStringLiteral("01310100"), kChave);
    ASSERT_FALSE(m_server.Requests().isEmpty());
    EXPECT_EQ(QString::fromLatin1(m_server.Requests().last().Target),
              QStringLiteral("/webservice/cep/?Person_Key=A%20B&CEP=01310100&Video=1x1&MD5=") + md5);
    EXPECT_EQ(m_ws.CEP(), QStringLiteral("01310100"));
}

// One reply case. Nome names the test instance and is what PrintTo prints. Erro is the expected
// message, and the remaining fields are the expected parsed values.
struct TRespostaCaso
{
    const char *Nome;
    friend void PrintTo(const TRespostaCaso &caso, std::ostream *os) { *os << caso.Nome; }
    QByteArray Corpo;
    QString Erro;  // empty: accepted
    QString Logradouro, TipoLogradouro, Bairro, Localidade, UF;
};

class WebServiceCEPRespostaTest : public WebServiceCEPTest, public ::testing::WithParamInterface<TRespostaCaso>
{
};

TEST_P(WebServiceCEPRespostaTest, ReadsTheReplyLines)
{
    const TRespostaCaso &caso = GetParam();
    m_resposta = caso.Corpo;
    m_ws.SetCEP(QStringLiteral("01310100"));
    // ErrorOf gives the thrown message, or an empty string when Execute returns normally.
    EXPECT_EQ(ErrorOf([&] { m_ws.Execute(); }), caso.Erro);
    // After an error the fields hold nothing the test relies on, so they are not compared.
    if (!caso.Erro.isEmpty())
        return;
    EXPECT_EQ(m_ws.TipoLogradouro(), caso.TipoLogradouro);
    EXPECT_EQ(m_ws.Logradouro(), caso.Logradouro);
    EXPECT_EQ(m_ws.Bairro(), caso.Bairro);
    EXPECT_EQ(m_ws.Localidade(), caso.Localidade);
    EXPECT_EQ(m_ws.UF(), caso.UF);
}

// Keys match in any case and values are trimmed ("uf= SP " gives SP). Both LF and CRLF line ends
// are read. A reply with no known field, whether an info line or an HTML page, gets the generic
// refusal. MsgErro wins even when UF follows, and its '|' becomes '\r'.
INSTANTIATE_TEST_SUITE_P(
    Respostas, WebServiceCEPRespostaTest,
    ::testing::Values(
        TRespostaCaso{"OnlyTheStateIsEnough", "uf= SP \n", {}, {}, {}, {}, {}, QStringLiteral("SP")},
        TRespostaCaso{"NothingIsRefused", "MsgInfo=nada\r\n",
                      QStringLiteral("O serviço não retornou os dados esperados."), {}, {}, {}, {}, {}},
        TRespostaCaso{"AnErrorPageIsRefused", "<html><body>Not found</body></html>",
                      QStringLiteral("O serviço não retornou os dados esperados."), {}, {}, {}, {}, {}},
        TRespostaCaso{"TheServiceErrorComesOnTwoLines",
                      QStringLiteral("MsgErro=CEP não encontrado|Verifique\r\nUF=SP\r\n").toUtf8(),
                      QStringLiteral("CEP não encontrado\rVerifique"), {}, {}, {}, {}, {}},
        TRespostaCaso{"WithoutTheKindOfStreet", "Logradouro=Paulista\nBairro=Bela Vista\nLocalidade=Sao Paulo\nUF=SP\n",
                      {}, QStringLiteral("Paulista"), {}, QStringLiteral("Bela Vista"), QStringLiteral("Sao Paulo"),
                      QStringLiteral("SP")},
        TRespostaCaso{"AccentsInCodePage1252", StrToCodePage(QStringLiteral("TipoLogradouro=Avenida\r\nLogradouro=São João\r\n"
                                                                            "Bairro=Centro\r\nLocalidade=São Paulo\r\nUF=SP\r\n"),
                                                             CP_1252),
                      {}, QStringLiteral("São João"), QStringLiteral("Avenida"), QStringLiteral("Centro"),
                      QStringLiteral("São Paulo"), QStringLiteral("SP")}),
    [](const ::testing::TestParamInfo<TRespostaCaso> &caso) { return std::string(caso.param.Nome); });

TEST_F(WebServiceCEPTest, ARefusedConnectionGivesTheWrappedText)
{
    // Nothing listens on ClosedPort, so the connection is refused. The message is the fixed
    // header, "\r\r", the inner message, "\r\r", then the advice.
    EscreverInstalacao(m_dir, QStringLiteral("http://127.0.0.1:%1/webservice/cep/").arg(TestHttpServer::ClosedPort()));
    m_ws.SetCEP(QStringLiteral("01310100"));
    const QString erro = ErrorOf([&] { m_ws.Execute(); });
    EXPECT_TRUE(erro.startsWith(QStringLiteral("Erro de conexão com o serviço de CEP.\r\r"))) << erro.toStdString();
    EXPECT_TRUE(erro.endsWith(QStringLiteral("\r\rVerifique a conexão de Internet e tente novamente.")));
    EXPECT_TRUE(erro.contains(QStringLiteral("O servidor \"127.0.0.1\" recusou a conexão.")));
}

TEST_F(WebServiceCEPTest, ACertificateThatDoesNotVerifyIsReportedAndTheServiceIsNeverAskedInTheClear)
{
    // With the authority untrusted, the test server's certificate cannot be verified. Even though
    // the URL says http, the result is a certificate error, and no request reaches the server.
    // Logradouro therefore stays empty although m_resposta would fill it.
    ExSetTrustedCAFile(QString());
    m_resposta = "Logradouro=Rua do Atacante\r\nBairro=Centro\r\n";
    EscreverInstalacao(m_dir, QStringLiteral("http://localhost:%1/webservice/cep/").arg(m_server.Port()));
    m_ws.Params() << QStringLiteral("Person_Key=segredo");
    m_ws.SetCEP(QStringLiteral("01310100"));
    EXPECT_EQ(ErrorOf([&] { m_ws.Execute(); }),
              QStringLiteral("Erro de conexão com o serviço de CEP.\r\rO certificado de segurança do servidor "
                             "\"localhost\" não pôde ser verificado.\r\rVerifique a conexão de Internet e tente "
                             "novamente."));
    EXPECT_TRUE(m_ws.Logradouro().isEmpty());
    EXPECT_TRUE(m_server.Requests().isEmpty());
}

TEST_F(WebServiceCEPTest, AnOversizedReplyIsRefused)
{
    // 6 << 20 = 6291456 bytes of padding after a valid line. That exceeds the 4194304-byte cap, so
    // the whole reply is refused even though its first line alone would be accepted.
    m_resposta = "UF=SP\r\n" + QByteArray(6 << 20, ' ');
    m_ws.SetCEP(QStringLiteral("01310100"));
    EXPECT_EQ(ErrorOf([&] { m_ws.Execute(); }),
              QStringLiteral("Erro de conexão com o serviço de CEP.\r\rA resposta do servidor excede o tamanho "
                             "máximo de 4194304 bytes.\r\rVerifique a conexão de Internet e tente novamente."));
}

// A server that takes the connection and never answers the handshake may be anyone on
// the way: once a connection was made, the postal code is never asked again in the
// clear.
TEST_F(WebServiceCEPTest, AStalledHandshakeIsReportedAndTheServiceIsNeverAskedInTheClear)
{
    QTcpServer silencioso;  // accepts and never answers
    ASSERT_TRUE(silencioso.listen(QHostAddress::LocalHost));
    EscreverInstalacao(m_dir, QStringLiteral("http://127.0.0.1:%1/webservice/cep/").arg(silencioso.serverPort()));
    m_ws.Params() << QStringLiteral("Person_Key=segredo");
    m_ws.SetCEP(QStringLiteral("01310100"));
    // One second keeps the wait for the stalled handshake short.
    m_ws.SetTimeout(1000);
    EXPECT_EQ(ErrorOf([&] { m_ws.Execute(); }),
              QStringLiteral("Erro de conexão com o serviço de CEP.\r\rTempo esgotado: o servidor \"127.0.0.1\" não "
                             "respondeu a tempo.\r\rVerifique a conexão de Internet e tente novamente."));
    // Every connection was made before the error came: the first is waited for, then
    // any other is already there.
    QList<QByteArray> recebidos;
    // The first wait is up to 20 s; after that, 200 ms for further connections. The loop ends once
    // no new connection arrives in that time.
    for (int espera = 20000; silencioso.waitForNewConnection(espera); espera = 200) {
        while (QTcpSocket *conexao = silencioso.nextPendingConnection()) {
            // Reads whatever the client sent on that connection before it gave up.
            conexao->waitForReadyRead(20000);
            recebidos << conexao->readAll();
        }
    }
    // Exactly one connection shows that no second attempt in the clear followed the failed secure
    // one.
    ASSERT_EQ(recebidos.size(), 1) << "one connection, the secure one";
    EXPECT_TRUE(recebidos.first().startsWith("\x16\x03")) << "a handshake";
    // The caller's Person_Key value never appears in the bytes that were sent.
    EXPECT_FALSE(recebidos.first().contains("segredo"));
}
