/*
 * Looks up a CEP. Execute trims the code and points the base call at the installation's address
 * with the CEP and MD5 parameters. It turns connection failures into one message while letting
 * EAbort pass, then LerResposta splits the body into lines and reads the named fields.
 */
#include "ExWebServiceCEP.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExInstalacao.h"
#include "ExValidate.h"

namespace {

QList<QByteArray> Linhas(const QByteArray &body)
{
    QList<QByteArray> linhas = body.split('\n');
    for (QByteArray &linha : linhas) {
        // Chopping a trailing CR lets replies with CRLF line ends match the same names.
        if (linha.endsWith('\r'))
            linha.chop(1);
    }
    return linhas;
}

QString TextoErro(const std::exception &e)
{
    // Exception keeps its text in Message(); other exceptions give what().
    if (const auto *ex = dynamic_cast<const Exception *>(&e))
        return ex->Message();
    return QString::fromUtf8(e.what());
}

} // namespace

void TExWebServiceCEP::Execute()
{
    m_cep = m_cep.trimmed();
    SetURL(Instalacao().URLWebServiceCEP());
    // SetParam replaces earlier CEP and MD5 lines, so repeated calls never pile them up.
    SetParam(QStringLiteral("CEP"), m_cep);
    SetParam(QStringLiteral("MD5"), MD5HexUpper(m_cep, Instalacao().ChaveWebService()));
    try {
        TExWebService::Execute();
    } catch (const EAbort &) {
        throw;
    } catch (const std::exception &e) {
        RaiseErrorFmt(QStringLiteral("Erro de conexão com o serviço de CEP.\r\r%1\r\r"
                                     "Verifique a conexão de Internet e tente novamente."),
                      TextoErro(e));
    }
    LerResposta();
}

void TExWebServiceCEP::LerResposta()
{
    const QList<QByteArray> linhas = Linhas(Response());
    const QString erro = Value(linhas, QStringLiteral("MsgErro"));
    if (!erro.isEmpty())
        RaiseError(QString(erro).replace(QLatin1Char('|'), QLatin1Char('\r')));
    m_tipoLogradouro = Value(linhas, QStringLiteral("TipoLogradouro"));
    m_logradouro = Value(linhas, QStringLiteral("Logradouro"));
    m_bairro = Value(linhas, QStringLiteral("Bairro"));
    m_localidade = Value(linhas, QStringLiteral("Localidade"));
    m_uf = Value(linhas, QStringLiteral("UF"));
    m_msgInfo = Value(linhas, QStringLiteral("MsgInfo"));
    // An answer with none of the four address fields counts as a failure even without MsgErro;
    // TipoLogradouro and MsgInfo alone are not enough.
    if (m_logradouro.isEmpty() && m_bairro.isEmpty() && m_localidade.isEmpty() && m_uf.isEmpty())
        RaiseError(QStringLiteral("O serviço não retornou os dados esperados."));
}
