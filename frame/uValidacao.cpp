/*
 * Checks document, postal-code, phone and amount fields, each following the database region read
 * at call time. The text checks take the input and an output string and raise on failure.
 * ValidarCampoTexto adapts them to a field, writing the normalised result back or clearing it.
 * ValidarCampoValor rounds numbers and checks their range.
 */
#include "uValidacao.h"

#include "ExDialogs.h"
#include "ExException.h"
#include "ExFormat.h"
#include "ExRound.h"
#include "ExString.h"
#include "ExValidate.h"
#include "uCampoValidacao.h"
#include "uConfigGlobal.h"

namespace {

// The region that decides a check, as the database holds it now: another computer may
// have imported another one.
bool Brasil()
{
    return ConfigGlobalAtual().RegiaoBrasil();
}

QString SemCaracteres(QString texto, QStringView caracteres)
{
    // Removes every occurrence of each listed character: "12.345-6" without "-." becomes "123456".
    for (const QChar c : caracteres)
        texto.remove(c);
    return texto;
}

// The document outside Brazil: a code of letters and digits in groups.
void ValidarNIF(const QString &texto, QString &resultado)
{
    const QString r = StrUpper(texto.trimmed());
    if (!IsValidDocumentCode(r))
        RaiseErrorFmt(QStringLiteral("%1 inválido: %2"), ConfigGlobal().NomeDocto(texto), texto);
    resultado = r;
}

// Brazil: the digits without their punctuation, checked and returned bare; the
// message shows them formatted. Elsewhere a NIF.
void ValidarDocto(const QString &texto, QString &resultado, QStringView pontuacao, bool (*valido)(const QString &),
                  QString (*formatar)(const QString &), const QString &nome)
{
    if (!Brasil())
        return ValidarNIF(texto, resultado);
    const QString r = SemCaracteres(texto, pontuacao);
    if (!valido(r))
        RaiseErrorFmt(QStringLiteral("%1 inválido: %2"), nome, formatar(r));
    resultado = r;
}

void ValidarCampoTexto(ICampoValidacao &campo, void (*validar)(const QString &, QString &))
{
    // A null field is left as it is and nothing is checked.
    if (campo.IsNull())
        return;
    QString resultado;
    try {
        validar(campo.AsString(), resultado);
    } catch (...) {
        // Validation is suspended around the focus change and restored before the original
        // exception is rethrown.
        campo.SetValidationSuspended(true);
        try {
            campo.FocusControl();
        } catch (...) {
            // The validation error matters more than where the focus went.
        }
        campo.SetValidationSuspended(false);
        throw;
    }
    // An empty result clears the field rather than storing an empty string.
    if (resultado.isEmpty())
        campo.Clear();
    else
        campo.SetAsString(resultado);
}

} // namespace

void ValidarTelefone(const QString &texto, QString &resultado)
{
    const QString t = StrUpper(texto.trimmed());
    QString r;
    int digitos = 0;
    // ASCII digits, spaces, parentheses and hyphens are kept and anything else is dropped, so r
    // then differs from t and the check below fails. Example: "(11) 9876-5432" has 10 digits and
    // passes, "12-34" has 4 and fails, and empty input passes with an empty result.
    for (const QChar c : t) {
        if (c.isDigit() && c.unicode() < 128)
            ++digitos;
        else if (c != QLatin1Char(' ') && c != QLatin1Char('(') && c != QLatin1Char(')') && c != QLatin1Char('-'))
            continue;
        r += c;
    }
    if (r != t || (!r.isEmpty() && digitos < 8))
        RaiseErrorFmt(QStringLiteral("Número de telefone inválido: %1"), texto);
    // Only Brazil formats the number; elsewhere the upper-cased text is returned as typed.
    resultado = Brasil() && !r.isEmpty() ? FormatPhone(r) : r;
}

void ValidarCPF(const QString &texto, QString &resultado)
{
    ValidarDocto(texto, resultado, u"-.", IsValidCPF, FormatCPF, QStringLiteral("CPF"));
}

void ValidarCNPJ(const QString &texto, QString &resultado)
{
    ValidarDocto(texto, resultado, u"-./", IsValidCNPJ, FormatCNPJ, QStringLiteral("CNPJ"));
}

void ValidarCPF_CNPJ(const QString &texto, QString &resultado)
{
    // The name the region gives a document of any length, in Brazil where it is used.
    ValidarDocto(texto, resultado, u"-./", IsValidCPFOrCNPJ, FormatCPFCNPJ, QStringLiteral("CPF/CNPJ"));
}

void ValidarCEP(const QString &texto, QString &resultado)
{
    if (Brasil()) {
        // Trimmed first: a pasted CEP often brings a blank along.
        const QString r = SemCaracteres(texto.trimmed(), u"-./");
        // Example: " 01310-100" trims and strips to "01310100", eight digits, and comes back
        // formatted; a blank input gives an empty result.
        if (r.size() == 8 && StrIsDigits(r))
            resultado = FormatCEP(r);
        else if (r.isEmpty())
            resultado.clear();
        else
            RaiseErrorFmt(QStringLiteral("CEP inválido: %1"), texto);
        return;
    }
    // Elsewhere a postal code only has to fit the document-code pattern, or be empty.
    const QString r = StrUpper(texto.trimmed());
    if (!r.isEmpty() && !IsValidDocumentCode(r))
        RaiseErrorFmt(QStringLiteral("CEP inválido: %1"), texto);
    resultado = r;
}

void ValidarCampoCPF(ICampoValidacao &campo)
{
    ValidarCampoTexto(campo, &ValidarCPF);
}

void ValidarCampoCNPJ(ICampoValidacao &campo)
{
    ValidarCampoTexto(campo, &ValidarCNPJ);
}

void ValidarCampoValor(ICampoValidacao &campo, int decimais, Currency minimo, Currency maximo)
{
    // Null raises at once; otherwise the rounded value is written back before the range check, so
    // the field holds it even when the range fails.
    if (campo.IsNull())
        RaiseFieldErrorFmt(&campo, QStringLiteral("O campo '%1' não pode ficar em branco."), campo.DisplayLabel());
    const Currency valor = campo.AsCurrency().Rounded(decimais);
    campo.SetAsCurrency(valor);
    if (valor < minimo || valor > maximo)
        RaiseFieldErrorFmt(&campo, QStringLiteral("Valor inválido no campo '%1'."), campo.DisplayLabel());
}

void ValidarQtd(ICampoValidacao &campo)
{
    ValidarCampoValor(campo, 3, Currency::FromScaled(1, 3), Currency::FromScaled(999999999999, 3));
}

void ValidarPrecoVenda(ICampoValidacao &campo)
{
    const int decimais = ConfigGlobal().PrecoVendaDec();
    ValidarCampoValor(campo, decimais, Currency::FromLongDouble(AddDecimalUnit(0, static_cast<std::int8_t>(decimais))),
                      Currency::FromScaled(9999999999999, 4));
}

void ValidarPercDescto(ICampoValidacao &campo)
{
    const TConfigGlobal &config = ConfigGlobal();
    // Zero is allowed; the decimals and the maximum come from the per-database settings.
    ValidarCampoValor(campo, config.PercDesctoDec(), Currency(), config.PercDesctoMax());
}

void ValidarTotalVenda(ICampoValidacao &campo)
{
    // Totals take two decimals and allow zero.
    ValidarCampoValor(campo, 2, Currency(), Currency::FromScaled(99999999999, 2));
}

QString DocumentoExibido(const QString &documento)
{
    return ConfigGlobal().RegiaoBrasil() ? FormatCPFCNPJ(documento) : documento;
}
