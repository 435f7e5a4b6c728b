/*
 * Runs the checks an exchange file passes before anything of it is written. Each check either
 * returns, or raises an error with a message from uImportaTextos.h; VerificarIdadeArquivo can also
 * end silently when the user declines its question. They read the parsed header or the XML root on
 * their own and share no state, so the caller sets their order.
 */
#include "uImportaVerificacao.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExIntercambioLeitura.h"
#include "ExVersion.h"
#include "ExXMLNode.h"
#include "uConfigNuvem.h"
#include "uImportaTextos.h"

namespace {

// The day zero of the back office's date-time values.
const QDate kDiaZero(1899, 12, 30);

void VerificarFaixa(const char *elemento, qint64 valor, qint64 minimo, qint64 maximo)
{
    // Both bounds are inclusive: for Regiao, 0 and 255 pass, while -1 or 256 raise with the
    // element's name and the number as text.
    if (valor < minimo || valor > maximo)
        RaiseValorInvalido(QString::fromLatin1(elemento), QString::number(valor));
}

} // namespace

void VerificarVersaoGerador(const TExIntercambioCabecalho &cabecalho)
{
    static const QStringList edicoes = {QStringLiteral("QIVORLA"), QStringLiteral("QIVTESK"), QStringLiteral("QIVLUME")};
    if (edicoes.contains(cabecalho.GeradorId, Qt::CaseInsensitive) &&
        CompareVersionStr(cabecalho.GeradorVersao, QStringLiteral("4.1.9.0")) < 0)
        RaiseError(kTextoArquivoAntigo);
}

void VerificarIdadeArquivo(const TExIntercambioCabecalho &cabecalho, const QDateTime &agora)
{
    // A missing date falls back to kDiaZero, so the file looks very old and the question comes up;
    // a missing time counts as midnight.
    const QDateTime gerado(cabecalho.Data.isValid() ? cabecalho.Data : kDiaZero,
                           cabecalho.Hora.isValid() ? cabecalho.Hora : QTime(0, 0));
    // More than 24 hours old: with agora at 09:00, a file from 08:59 the day before asks.
    // Answering No calls Abort, which ends without a message.
    if (agora > gerado.addDays(1) && !ConfirmDefaultNo(kTextoPerguntaAntigo))
        Abort();
    // Three hours of clock difference are allowed: with agora at 09:00, a file stamped 12:00
    // passes and one stamped 12:01 is refused.
    if (gerado.addSecs(-3 * 3600) > agora)
        RaiseError(kTextoArquivoFuturo);
}

void VerificarEmpresa(const TExXMLNodes &raiz, const QString &regUUID)
{
    // An empty regUUID skips the check, so a file from any company is accepted.
    if (regUUID.isEmpty())
        return;
    const TExXMLNodes *registro = raiz.FindNodes(QStringLiteral("Registro"), true);
    // A missing Registro node and a differing UUID are both refused, and the comparison is
    // case-sensitive.
    if (!registro || registro->ReadString(QStringLiteral("UUID"), QString(), true) != regUUID)
        RaiseError(kTextoOutraEmpresa);
}

void VerificarValoresConfig(const TExXMLNodes &raiz)
{
    const TExIntercambioConfig config = LerConfigIntercambio(raiz);
    VerificarFaixa("Regiao", config.Regiao, 0, 255);
    VerificarFaixa("PrecoCustoDec", config.PrecoCustoDec, 0, 4);
    VerificarFaixa("PrecoVendaDec", config.PrecoVendaDec, 0, 4);
    VerificarFaixa("PercDesctoDec", config.PercDesctoDec, 0, 4);
    // Currency range 0 to 100, both ends included; the value is reported with a comma as the
    // decimal separator.
    if (config.PercDesctoMax < Currency() || config.PercDesctoMax > Currency::FromInt(100))
        RaiseValorInvalido(QStringLiteral("PercDesctoMax"), config.PercDesctoMax.ToString(QLatin1Char(',')));
    // The token is optional: when it is absent, nothing is checked.
    if (config.TokenEmpresa && !TokenEmpresaValido(*config.TokenEmpresa))
        RaiseValorInvalido(QStringLiteral("TokenPublico"), *config.TokenEmpresa);
}
