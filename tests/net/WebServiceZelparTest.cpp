/*
 * Tests TExWebServiceZelpar, a client for a file exchange service, against a local TLS server that
 * records every request. The fixture writes an installation file whose URLWebServiceZelpar points
 * at that server, plus any extra setting lines, then reloads it. Responder fixes the status and
 * body the server answers with. Each test calls one operation and checks the recorded method,
 * target, headers and body through UltimoPedido, or the parsed result, or the error text. The
 * tests show operations numbered 1 to 6 in the "operacao" field, trimmed values, blank fields left
 * out, and JSON replies read under limits on nesting, number range and size.
 */
#include "ErrorOf.h"
#include "ExConvertError.h"
#include "ExHTTPBody.h"
#include "ExInstalacao.h"
#include "ExWebServiceZelpar.h"
#include "NetTestSupport.h"
#include "TestProgramDir.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QUrl>
#include <QUuid>

namespace {

// The fixed private token. It is used as a multipart field value and as the input of the
// public-token hash.
const QByteArray kTokenPrivado = "0123456789abcdef0123456789abcdef";

// The form body's fields decoded as a service reads them.
QStringList CamposDecodificados(const QByteArray &body)
{
    // Splits on '&' before decoding each pair. A percent-encoded '&' or '=' therefore stays inside
    // its value, while a raw '&' would split the field.
    QStringList campos;
    for (const QByteArray &par : body.split('&'))
        campos.append(QUrl::fromPercentEncoding(par));
    return campos;
}

TExWebServiceZelparDispositivo Dispositivo(const QString &privado, const QString &publico)
{
    TExWebServiceZelparDispositivo d;
    d.TokenPrivado = privado;
    d.TokenPublico = publico;
    return d;
}

} // namespace

// The service address points at a local TLS server that records every request.
class WebServiceZelparTest : public TrustTestCA
{
protected:
    void SetUp() override
    {
        // The base setup runs first, then the installation is written with no extra settings.
        TrustTestCA::SetUp();
        EscreverInstalacao({});
    }
    void TearDown() override
    {
        // Cleanup runs in the reverse order of SetUp: reload first, then the base teardown.
        RecarregarInstalacao();
        TrustTestCA::TearDown();
    }
    // The service at Server (the TLS one unless told), with Extra lines of settings.
    void EscreverInstalacao(const QByteArray &extra, const TestHttpServer *server = nullptr)
    {
        // Defaults to the TLS server. Passing another server, such as a plain one, points the
        // service at it instead.
        const QString url = (server ? *server : m_server).Url(QStringLiteral("/webservice/zelpar/"));
        QFile file(m_dir.File(QStringLiteral("Config/Instalacao.ini")));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // Extra is appended as raw bytes after the URL line, so every extra setting must end with
        // its own newline.
        file.write("[Instalacao]\nURLWebServiceZelpar=" + url.toUtf8() + "\n" + extra);
        file.close();
        RecarregarInstalacao();
    }
    void Responder(int status, const QByteArray &body, bool chunked = false)
    {
        // The lambda copies status, body and chunked, because the handler outlives this call.
        // Every later request gets the same answer.
        m_server.SetHandler([=](const TestHttpRequest &) {
            TestHttpResponse r{status, {}, body};
            // A chunked reply carries no Content-Length, so the client learns the size only while
            // it reads.
            r.Chunked = chunked;
            return r;
        });
    }
    TestHttpRequest UltimoPedido() const
    {
        const QList<TestHttpRequest> pedidos = m_server.Requests();
        // With no request recorded, an empty request is returned, so the checks fail on its fields
        // instead of crashing.
        return pedidos.isEmpty() ? TestHttpRequest() : pedidos.last();
    }

    TestProgramDir m_dir;
    TestHttpServer m_server{TestHttpServer::Tls};
    TExWebServiceZelpar m_ws;
};

// "  abc123 " is sent as abc123 and " Zelpar " as Zelpar. The public token holds only spaces and
// is left out entirely. Fields follow a fixed order after operacao=1.
TEST_F(WebServiceZelparTest, VerificarServicoPostsTrimmedFieldsInOrderAndLeavesBlanksOut)
{
    Responder(200, R"({"estado": 1})");
    TExWebServiceZelparReqVerificarServico req;
    req.Dispositivo = Dispositivo(QStringLiteral("  abc123 "), QStringLiteral("   "));
    req.Sistema.Nome = QStringLiteral(" Zelpar ");
    req.Sistema.Versao = QStringLiteral("1.0.2");
    EXPECT_TRUE(m_ws.VerificarServico(req));

    const TestHttpRequest pedido = UltimoPedido();
    EXPECT_EQ(pedido.Method, "POST");
    EXPECT_EQ(pedido.Target, "/webservice/zelpar/");
    EXPECT_EQ(pedido.Header("Content-Type"), "application/x-www-form-urlencoded");
    EXPECT_EQ(pedido.Body, "operacao=1&tokenPrivado=abc123&sistemaNome=Zelpar&sistemaVersao=1.0.2");
}

// estado 1 gives true and the string "2" gives false without error. A missing or null estado is
// reported as blank, and 1.5 is a conversion error. `{"estado":` is 10 bytes, so the error
// position 11 is just past its end.
TEST_F(WebServiceZelparTest, VerificarServicoReadsTheRequiredEstado)
{
    struct Caso
    {
        QByteArray Body;
        bool Servido;
        QString Erro;
    };
    const Caso casos[] = {
        {R"({"estado":1})", true, {}},
        {R"({"estado":"2"})", false, {}},
        {R"({"outro":1})", false, QStringLiteral("O campo 'estado' não pode ficar em branco.")},
        {R"({"estado":null})", false, QStringLiteral("O campo 'estado' não pode ficar em branco.")},
    };
    for (const Caso &caso : casos) {
        Responder(200, caso.Body);
        bool servido = false;
        // When the call throws, servido keeps its false start value, which matches the error
        // cases.
        EXPECT_EQ(ErrorOf([&] { servido = m_ws.VerificarServico({}); }), caso.Erro) << caso.Body.constData();
        EXPECT_EQ(servido, caso.Servido) << caso.Body.constData();
    }
    Responder(200, R"({"estado":1.5})");
    EXPECT_FALSE(ErrorOf<EConvertError>([&] { m_ws.VerificarServico({}); }).isEmpty());
    Responder(200, R"({"estado":)");
    EXPECT_EQ(ErrorOf([&] { m_ws.VerificarServico({}); }), QStringLiteral("JSON inválido na posição 11."));
}

// With no device, only operacao and the two system fields are sent. '&', '+', '=' and 'é' are
// encoded so that each value decodes whole.
TEST_F(WebServiceZelparTest, ValuesWithAmpersandPlusAndEqualsArriveWhole)
{
    Responder(200, R"({"estado":1})");
    TExWebServiceZelparReqVerificarServico req;
    req.Sistema.Nome = QStringLiteral("Silva & Filhos");
    req.Sistema.Versao = QStringLiteral("a+b=c é");
    m_ws.VerificarServico(req);
    EXPECT_EQ(CamposDecodificados(UltimoPedido().Body),
              QStringList({QStringLiteral("operacao=1"), QStringLiteral("sistemaNome=Silva & Filhos"),
                           QStringLiteral("sistemaVersao=a+b=c é")}));
}

// On an error status, a JSON "erro" is used trimmed. A body that is not JSON is used as it stands,
// and an empty "erro" falls back to the whole body text.
TEST_F(WebServiceZelparTest, ErrorStatusRaisesTheServicesMessage)
{
    struct Caso
    {
        int Status;
        QByteArray Body;
        QString Erro;
    };
    const Caso casos[] = {
        {500, R"({"erro": "   Dispositivo não autorizado.  "})", QStringLiteral("Dispositivo não autorizado.")},
        {500, "Internal Server Error", QStringLiteral("Internal Server Error")},
        {403, R"({"erro": ""})", QStringLiteral(R"({"erro": ""})")},
    };
    for (const Caso &caso : casos) {
        Responder(caso.Status, caso.Body);
        EXPECT_EQ(ErrorOf([&] { m_ws.ConfirmarRecebimento(QStringLiteral("7"), {}, true); }), caso.Erro);
    }
}

// The boundary ends in "_ZaVoz_Boundary". Each text part has type text/plain and holds a trimmed
// value; blank fields are omitted, and Enviado is sent as tipo 2. The file part comes last, its
// filename on a tab-indented continuation line, followed by the closing "--boundary--".
TEST_F(WebServiceZelparTest, GravarSendsTheExactMultipartBody)
{
    Responder(200, "ok");
    TExWebServiceZelparReqGravar req;
    req.Codigo = QStringLiteral("42");
    req.Tipo = TExWebServiceZelparTipo::Enviado;
    // The length is given explicitly so the bytes after the embedded NUL are kept.
    req.Arquivo = QByteArray("PK\x03\x04\x00zip\r\n", 10);
    req.Origem.Pais = QStringLiteral("BR");
    req.Origem.Nome = QStringLiteral(" Silva & Filhos ");
    req.Origem.Dispositivo = Dispositivo(QString::fromLatin1(kTokenPrivado), QStringLiteral("pub"));
    req.Destino.Docto = QStringLiteral("123");
    req.Sistema.Nome = QStringLiteral("Zelpar");
    m_ws.Gravar(req);

    const TestHttpRequest pedido = UltimoPedido();
    const QByteArray tipo = pedido.Header("Content-Type");
    ASSERT_TRUE(tipo.startsWith("multipart/form-data; boundary=")) << tipo.constData();
    // The boundary is everything after the first '=' of the header.
    const QByteArray b = tipo.mid(tipo.indexOf('=') + 1);
    EXPECT_TRUE(b.endsWith("_ZaVoz_Boundary"));
    QByteArray esperado;
    const auto parte = [&](const QByteArray &nome, const QByteArray &valor) {
        esperado += "--" + b + "\r\nContent-Disposition: form-data; name=\"" + nome +
                    "\"\r\nContent-Type: text/plain\r\n\r\n" + valor + "\r\n";
    };
    parte("operacao", "2");
    parte("codigo", "42");
    parte("tipo", "2");
    parte("origemPais", "BR");
    parte("origemNome", "Silva & Filhos");
    parte("origemTokenPrivado", kTokenPrivado);
    parte("origemTokenPublico", "pub");
    parte("destinoDocto", "123");
    parte("sistemaNome", "Zelpar");
    esperado += "--" + b + "\r\nContent-Disposition: form-data; name=\"arquivo\";\r\n\tfilename=\"arquivo\"\r\n"
                           "Content-Type: application/octet-string\r\n\r\n" + req.Arquivo + "\r\n--" + b + "--\r\n";
    EXPECT_EQ(pedido.Body, esperado);
}

TEST_F(WebServiceZelparTest, CountAndListSendTheDeviceAsDestination)
{
    // tempo arrives as the string "900" and is converted to the number 900.
    Responder(200, R"({"qtd": 3, "tempo": "900"})");
    TExWebServiceZelparReqListarRecebidos req;
    req.Dispositivo = Dispositivo(QStringLiteral("priv"), QStringLiteral("pub"));
    qint64 qtd = 0, tempo = 0;
    m_ws.ContarRecebidos(req, qtd, tempo);
    EXPECT_EQ(qtd, 3);
    EXPECT_EQ(tempo, 900);
    EXPECT_EQ(UltimoPedido().Body, "operacao=3&tipo=1&destinoTokenPrivado=priv&destinoTokenPublico=pub");

    Responder(200, R"({"qtd": 3})");
    // A reply without tempo is refused even though qtd is present.
    EXPECT_EQ(ErrorOf([&] { m_ws.ContarRecebidos(req, qtd, tempo); }),
              QStringLiteral("O campo 'tempo' não pode ficar em branco."));

    // An empty array gives an empty list, and the request uses operacao=4 with the same
    // destination fields.
    Responder(200, "[]");
    TExWebServiceZelparArquivosRecebidos lista;
    m_ws.ListarRecebidos(req, lista);
    EXPECT_TRUE(lista.empty());
    EXPECT_EQ(UltimoPedido().Body, "operacao=4&tipo=1&destinoTokenPrivado=priv&destinoTokenPublico=pub");
}

// The list may be an array, or an object whose member values are the items. Items follow the
// document's order, so "z" comes before "a". Nested names are trimmed, NomeVersao joins name and
// version with a space, dataHora is read as "yyyy-MM-dd HH:mm:ss", and null or missing parts give
// empty values.
TEST_F(WebServiceZelparTest, ListIsReadFromAnArrayOrAnObjectInDocumentOrder)
{
    const QByteArray itens[] = {
        R"({"codigo":"9","origem":{"nome":" Matriz "},"sistema":{"nome":"Qiv","versao":"5.1"},"dataHora":"2024-03-05 08:09:10"})",
        R"({"codigo":"2","origem":null})",
    };
    const QByteArray corpos[] = {"[" + itens[0] + "," + itens[1] + "]",
                                 R"({"z":)" + itens[0] + R"(,"a":)" + itens[1] + "}"};
    for (const QByteArray &corpo : corpos) {
        Responder(200, corpo);
        TExWebServiceZelparArquivosRecebidos lista;
        m_ws.ListarRecebidos({}, lista);
        ASSERT_EQ(lista.size(), 2U) << corpo.constData();
        EXPECT_EQ(lista[0].Codigo, QStringLiteral("9"));
        EXPECT_EQ(lista[0].Origem.Nome, QStringLiteral("Matriz"));
        EXPECT_EQ(lista[0].Sistema.NomeVersao(), QStringLiteral("Qiv 5.1"));
        EXPECT_EQ(lista[0].DataHora, QDateTime(QDate(2024, 3, 5), QTime(8, 9, 10)));
        EXPECT_EQ(lista[1].Codigo, QStringLiteral("2"));
        EXPECT_EQ(lista[1].Origem.Nome, QString());
        EXPECT_TRUE(lista[1].DataHora.isNull());
    }
}

// February 30 does not convert, so the call throws. Items are appended as they are read, so the
// first item stays in the list.
TEST_F(WebServiceZelparTest, MalformedDataHoraRaisesAndKeepsTheItemsBefore)
{
    Responder(200, R"([{"codigo":"1"},{"codigo":"2","dataHora":"2024-02-30 10:00:00"}])");
    TExWebServiceZelparArquivosRecebidos lista;
    EXPECT_FALSE(ErrorOf<EConvertError>([&] { m_ws.ListarRecebidos({}, lista); }).isEmpty());
    ASSERT_EQ(lista.size(), 1U);
    EXPECT_EQ(lista[0].Codigo, QStringLiteral("1"));
}

// The download is appended at the stream's position, keeping earlier content. On a 404 the body is
// appended too, and the message is that body alone, not the stream's content.
TEST_F(WebServiceZelparTest, DownloadIsAppendedAndAnErrorNamesOnlyThisReply)
{
    QBuffer stream;
    stream.open(QIODevice::ReadWrite);
    stream.write("conteúdo anterior|");
    Responder(200, "DADOS");
    m_ws.BaixarArquivo(QStringLiteral("15"), Dispositivo(QStringLiteral("priv"), QStringLiteral("pub")), stream);
    EXPECT_EQ(stream.data(), QByteArray("conteúdo anterior|DADOS"));
    EXPECT_EQ(UltimoPedido().Body, "operacao=5&codigo=15&tokenPrivado=priv&tokenPublico=pub");

    Responder(404, "Arquivo não encontrado.");
    EXPECT_EQ(ErrorOf([&] { m_ws.BaixarArquivo(QStringLiteral("16"), {}, stream); }),
              QStringLiteral("Arquivo não encontrado."));
    EXPECT_EQ(stream.data(), QByteArray("conteúdo anterior|DADOSArquivo não encontrado."));
}

TEST_F(WebServiceZelparTest, DownloadBeyondTheCapIsRefused)
{
    // A cap of 1 MB means 1048576 bytes. The reply is checked against it both with and without
    // chunking.
    EscreverInstalacao("IntercambioTamanhoMaximoMB=1\n");
    constexpr int kLimite = 1024 * 1024;
    for (const bool chunked : {false, true}) {
        Responder(200, QByteArray(kLimite + 1, 'x'), chunked);
        QBuffer stream;
        stream.open(QIODevice::WriteOnly);
        EXPECT_EQ(ErrorOf([&] { m_ws.BaixarArquivo(QStringLiteral("1"), {}, stream); }),
                  QStringLiteral("O arquivo recebido excede o tamanho máximo de 1048576 bytes."))
            << chunked;
        // One byte over the cap leaves the stream empty, so nothing is written before the size is
        // checked.
        EXPECT_TRUE(stream.data().isEmpty());
    }
    // Exactly the cap is accepted in full.
    Responder(200, QByteArray(kLimite, 'x'));
    QBuffer stream;
    stream.open(QIODevice::WriteOnly);
    m_ws.BaixarArquivo(QStringLiteral("1"), {}, stream);
    EXPECT_EQ(stream.data().size(), kLimite);
}

TEST_F(WebServiceZelparTest, ConfirmarRecebimentoSendsRemoverAsOneOrTwo)
{
    // remover is sent as 1 for true and 2 for false. An empty public token is left out.
    Responder(200, "");
    m_ws.ConfirmarRecebimento(QStringLiteral("8"), Dispositivo(QStringLiteral("priv"), QString()), true);
    EXPECT_EQ(UltimoPedido().Body, "operacao=6&codigo=8&tokenPrivado=priv&remover=1");
    m_ws.ConfirmarRecebimento(QStringLiteral("8"), Dispositivo(QStringLiteral("priv"), QString()), false);
    EXPECT_EQ(UltimoPedido().Body, "operacao=6&codigo=8&tokenPrivado=priv&remover=2");
}

TEST_F(WebServiceZelparTest, PlainHttpAddressIsRefusedBeforeAnyTokenLeaves)
{
    // A plain http address is refused before any connection, so the plain server records no
    // request.
    TestHttpServer plain(TestHttpServer::Plain);
    EscreverInstalacao({}, &plain);
    EXPECT_EQ(ErrorOf([&] { m_ws.VerificarServico({}); }),
              QStringLiteral("O endereço do serviço de arquivos na nuvem deve usar https."));
    EXPECT_TRUE(plain.Requests().isEmpty());
}

// The public token is the lowercase hex MD5 of the private token followed by the service key. The
// built-in key is used until the installation sets ChaveWebService, which then takes its place.
TEST_F(WebServiceZelparTest, PublicTokenIsTheMd5OfThePrivateTokenAndTheServiceKey)
{
    const auto md5 = [](const QByteArray &texto) {
        return QString::fromLatin1(QCryptographicHash::hash(texto, QCryptographicHash::Md5).toHex());
    };
    EXPECT_EQ(TExWebServiceZelpar::PublicDeviceToken(QString::fromLatin1(kTokenPrivado)),
              md5(kTokenPrivado + "9D41C7E05B2A86F3E17B0C94A5D26F08"));
    EscreverInstalacao("ChaveWebService=00000000000000000000000000000000\n");
    EXPECT_EQ(TExWebServiceZelpar::PublicDeviceToken(QString::fromLatin1(kTokenPrivado)),
              md5(kTokenPrivado + "00000000000000000000000000000000"));
}

TEST_F(WebServiceZelparTest, DeepNestingHugeNumbersAndOversizedRepliesGiveAPortugueseError)
{
    const int depth = 100000;
    // The structure is 100000 '[' followed by 100000 ']' inside one item. It must be refused once
    // past 64 levels rather than recursed through.
    const QByteArray deep = "[{\"codigo\":" + QByteArray("[").repeated(depth) + QByteArray("]").repeated(depth) + "}]";
    const struct
    {
        const char *Case;
        QByteArray Body;
        QString Error;
    } cases[] = {
        {"a member nested deep", deep, QStringLiteral("JSON inválido: mais de 64 níveis de aninhamento.")},
        {"a number beyond a double", R"({"qtd":1e400,"tempo":1})", QStringLiteral("JSON inválido: valor fora dos limites.")},
        {"a reply of 5 MB", "[" + QByteArray(5 << 20, ' ') + "]",
         QStringLiteral("A resposta do servidor excede o tamanho máximo de 4194304 bytes.")},
    };
    for (const auto &c : cases) {
        Responder(200, c.Body);
        TExWebServiceZelparArquivosRecebidos lista;
        qint64 qtd = 0;
        qint64 tempo = 0;
        // The list call runs first, so a case that fails there never reaches the count.
        EXPECT_EQ(ErrorOf([&] {
                      m_ws.ListarRecebidos({}, lista);
                      m_ws.ContarRecebidos({}, qtd, tempo);
                  }),
                  c.Error)
            << c.Case;
    }
    // An object or array where a plain value is expected is no value.
    Responder(200, R"([{"codigo":{"a":"1"},"origem":{"nome":["x"]},"dataHora":"2024-03-05 08:09:10"}])");
    TExWebServiceZelparArquivosRecebidos lista;
    m_ws.ListarRecebidos({}, lista);
    ASSERT_EQ(lista.size(), 1U);
    EXPECT_TRUE(lista[0].Codigo.isEmpty());
    EXPECT_TRUE(lista[0].Origem.Nome.isEmpty());
}
