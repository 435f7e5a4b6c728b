/*
 * Builds each request of the cloud exchange service as form fields, posts it through Enviar and
 * reads the JSON reply. Field helpers either prefix names with "origem" or "destino" or leave them
 * bare for the calling device. The operation travels as a number in "operacao": 1 verify, 2
 * upload, 3 count, 4 list, 5 download, 6 confirm. BaixarArquivo posts on its own so it can apply
 * the size cap and keep the reply body on failure.
 */
#include "ExWebServiceZelpar.h"

#include "ExDialogs.h"
#include "ExHTTP.h"
#include "ExInstalacao.h"
#include "ExJsonPath.h"
#include "ExValidate.h"
#include "ExWebServiceZelparCampos.h"
#include "ExWebServiceZelparResposta.h"

#include <QBuffer>
#include <nlohmann/json.hpp>

namespace {

QString TipoTexto(TExWebServiceZelparTipo tipo)
{
    // Recebido (0) is sent as "1", Enviado (1) as "2".
    return QString::number(static_cast<int>(tipo) + 1);
}

QString EnderecoServico()
{
    const QString url = Instalacao().URLWebServiceZelpar();
    if (!url.startsWith(QLatin1String("https://"), Qt::CaseInsensitive))
        RaiseError(QStringLiteral("O endereço do serviço de arquivos na nuvem deve usar https."));
    return url;
}

// Posts the fields (with the one file, when given) and gives the reply body of a
// status 200; any other status raises the service's message.
QByteArray Enviar(const TExWebServiceZelparCampos &campos, const TExHTTPFile *arquivo = nullptr)
{
    TExHTTP http;
    QBuffer resposta;
    resposta.open(QIODevice::WriteOnly);
    // With a file the body is multipart, built from the plain lines; without one it is a form
    // body, so the percent-encoded lines are used.
    if (arquivo != nullptr) {
        const QList<TExHTTPFile> arquivos{*arquivo};
        http.Post(EnderecoServico(), campos.Linhas(), resposta, &arquivos);
    } else {
        http.Post(EnderecoServico(), campos.LinhasCodificadas(), resposta);
    }
    // Any status other than 200 raises with the text WebServiceZelparErro takes from the body.
    if (http.ResultCode() != 200)
        RaiseError(WebServiceZelparErro(resposta.data()));
    return resposta.data();
}

void AddDispositivo(TExWebServiceZelparCampos &campos, const QString &prefixo,
                    const TExWebServiceZelparDispositivo &dispositivo)
{
    // An empty prefix gives the bare names "tokenPrivado" and "tokenPublico"; the prefix "origem"
    // gives "origemTokenPrivado" and "origemTokenPublico".
    const bool semPrefixo = prefixo.isEmpty();
    campos.Add(semPrefixo ? QStringLiteral("tokenPrivado") : prefixo + QStringLiteral("TokenPrivado"),
               dispositivo.TokenPrivado);
    campos.Add(semPrefixo ? QStringLiteral("tokenPublico") : prefixo + QStringLiteral("TokenPublico"),
               dispositivo.TokenPublico);
}

void AddPessoa(TExWebServiceZelparCampos &campos, const QString &prefixo, const TExWebServiceZelparPessoa &pessoa)
{
    // The prefix "destino" gives "destinoPais", "destinoDocto", "destinoNome" and "destinoEmail";
    // Add drops any whose value is blank.
    campos.Add(prefixo + QStringLiteral("Pais"), pessoa.Pais);
    campos.Add(prefixo + QStringLiteral("Docto"), pessoa.Docto);
    campos.Add(prefixo + QStringLiteral("Nome"), pessoa.Nome);
    campos.Add(prefixo + QStringLiteral("Email"), pessoa.Email);
}

void AddSistema(TExWebServiceZelparCampos &campos, const TExWebServiceZelparSistema &sistema)
{
    campos.Add(QStringLiteral("sistemaNome"), sistema.Nome);
    campos.Add(QStringLiteral("sistemaVersao"), sistema.Versao);
}

TExWebServiceZelparCampos CamposRecebidos(const QString &operacao, const TExWebServiceZelparReqListarRecebidos &req)
{
    TExWebServiceZelparCampos campos;
    campos.Add(QStringLiteral("operacao"), operacao);
    campos.Add(QStringLiteral("tipo"), TipoTexto(req.Tipo));
    AddDispositivo(campos, QStringLiteral("destino"), req.Dispositivo);  // this device receives
    return campos;
}

TExWebServiceZelparCampos CamposArquivo(const QString &operacao, const QString &codigo,
                                        const TExWebServiceZelparDispositivo &dispositivo)
{
    TExWebServiceZelparCampos campos;
    campos.Add(QStringLiteral("operacao"), operacao);
    campos.Add(QStringLiteral("codigo"), codigo);
    AddDispositivo(campos, QString(), dispositivo);
    return campos;
}

TExWebServiceZelparArquivoRecebido ArquivoRecebido(const TExJson &json)
{
    TExWebServiceZelparArquivoRecebido arquivo;
    // Only the fields read from a listing entry are filled; an empty dataHora leaves DataHora
    // null.
    arquivo.Codigo = JsonText(json, QStringLiteral("codigo"));
    arquivo.Origem.Nome = JsonText(json, QStringLiteral("origem.nome"));
    arquivo.Sistema.Nome = JsonText(json, QStringLiteral("sistema.nome"));
    arquivo.Sistema.Versao = JsonText(json, QStringLiteral("sistema.versao"));
    arquivo.DataHora = WebServiceZelparDataHora(JsonText(json, QStringLiteral("dataHora")));
    return arquivo;
}

} // namespace

bool TExWebServiceZelpar::VerificarServico(const TExWebServiceZelparReqVerificarServico &req)
{
    TExWebServiceZelparCampos campos;
    campos.Add(QStringLiteral("operacao"), QStringLiteral("1"));
    AddDispositivo(campos, QString(), req.Dispositivo);
    AddSistema(campos, req.Sistema);
    // Only estado 1 gives true; any other integer gives false.
    return JsonIntegerRequired(JsonParse(Enviar(campos)), QStringLiteral("estado")) == 1;
}

void TExWebServiceZelpar::Gravar(const TExWebServiceZelparReqGravar &req)
{
    TExWebServiceZelparCampos campos;
    campos.Add(QStringLiteral("operacao"), QStringLiteral("2"));
    campos.Add(QStringLiteral("codigo"), req.Codigo);
    campos.Add(QStringLiteral("tipo"), TipoTexto(req.Tipo));
    AddPessoa(campos, QStringLiteral("origem"), req.Origem);
    // The origin sends both of its tokens, the destination only its public token, since Destino
    // holds no private one.
    AddDispositivo(campos, QStringLiteral("origem"), req.Origem.Dispositivo);
    AddPessoa(campos, QStringLiteral("destino"), req.Destino);
    campos.Add(QStringLiteral("destinoTokenPublico"), req.Destino.Dispositivo.TokenPublico);
    AddSistema(campos, req.Sistema);

    // The bytes are copied because QBuffer needs a non-const array and req is const; the buffer
    // must outlive Enviar, which reads it through arquivo.
    QByteArray dados = req.Arquivo;
    QBuffer stream(&dados);
    stream.open(QIODevice::ReadOnly);
    const TExHTTPFile arquivo{QStringLiteral("arquivo"), QStringLiteral("arquivo"), &stream};
    (void)Enviar(campos, &arquivo);
}

void TExWebServiceZelpar::ContarRecebidos(const TExWebServiceZelparReqListarRecebidos &req, qint64 &qtd, qint64 &tempo)
{
    // Count (3) and list (4) share the same fields: tipo and the device's tokens under the
    // "destino" prefix.
    const TExJson json = JsonParse(Enviar(CamposRecebidos(QStringLiteral("3"), req)));
    qtd = JsonIntegerRequired(json, QStringLiteral("qtd"));
    tempo = JsonIntegerRequired(json, QStringLiteral("tempo"));
}

void TExWebServiceZelpar::ListarRecebidos(const TExWebServiceZelparReqListarRecebidos &req,
                                          TExWebServiceZelparArquivosRecebidos &lista)
{
    const TExJson json = JsonParse(Enviar(CamposRecebidos(QStringLiteral("4"), req)));
    // Entries are appended, so whatever Lista already held stays ahead of them.
    for (const TExJson *elemento : JsonElements(json))
        lista.push_back(ArquivoRecebido(*elemento));
}

void TExWebServiceZelpar::BaixarArquivo(const QString &codigo, const TExWebServiceZelparDispositivo &dispositivo,
                                        QIODevice &stream)
{
    // The cap is read from the installation on each call and is also the number shown in the size
    // message.
    const qint64 limite = Instalacao().IntercambioTamanhoMaximo();
    TExHTTP http;
    http.SetMaxResponseSize(limite);  // the file itself: the exchange file's limit, not a reply's
    QBuffer resposta;
    resposta.open(QIODevice::WriteOnly);
    try {
        http.Post(EnderecoServico(), CamposArquivo(QStringLiteral("5"), codigo, dispositivo).LinhasCodificadas(),
                  resposta);
    } catch (const Exception &) {
        // ResponseTooLarge tells the cap apart from other failures, which both arrive as
        // Exception; only the oversize case gets its own message.
        if (!http.ResponseTooLarge())
            throw;
        RaiseErrorFmt(QStringLiteral("O arquivo recebido excede o tamanho máximo de %1 bytes."), QString::number(limite));
    }
    // Only what this call received makes the message, never earlier content of Stream.
    stream.write(resposta.data());
    if (http.ResultCode() != 200)
        RaiseError(WebServiceZelparErro(resposta.data()));
}

void TExWebServiceZelpar::ConfirmarRecebimento(const QString &codigo, const TExWebServiceZelparDispositivo &dispositivo,
                                               bool remover)
{
    TExWebServiceZelparCampos campos = CamposArquivo(QStringLiteral("6"), codigo, dispositivo);
    // True sends "1", false sends "2".
    campos.Add(QStringLiteral("remover"), remover ? QStringLiteral("1") : QStringLiteral("2"));
    (void)Enviar(campos);
}

QString TExWebServiceZelpar::PublicDeviceToken(const QString &tokenPrivado)
{
    // MD5HexUpper gives upper-case hex, lowered here; it is the same helper that signs the CEP
    // request.
    return MD5HexUpper(tokenPrivado, Instalacao().ChaveWebService()).toLower();
}
