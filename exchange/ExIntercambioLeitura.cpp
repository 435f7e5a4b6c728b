/*
 * Converts the rows of a loaded exchange document into typed values by field tables. Each
 * TExIntercambioCampo names an element, its type, a default and, for integers, a range.
 * LerCampoIntercambio reads one element's text from a row and returns either the typed value or
 * the field's default. Text that does not look like a number yields the default, while text that
 * looks like one but fails to convert or falls out of range raises an error that names the element
 * and quotes the value. The header, registration and configuration readers pull fixed elements
 * from the root and fall back to defaults when an element or its container is missing.
 */
#include "ExIntercambioLeitura.h"

#include "ExDateText.h"
#include "ExIntercambio.h"
#include "ExIntercambioElementos.h"
#include "ExException.h"
#include "ExString.h"

#include <QLocale>
#include <QRegularExpression>
#include <cmath>

namespace {

using T = TExIntercambioTipo;

// Plain text is kept as read, while ASCII text goes through TextoASCII first. LerCampoIntercambio
// trims both.
TExIntercambioCampo Plano(const char *name) { return {QString::fromLatin1(name), T::Texto}; }
TExIntercambioCampo Ascii(const char *name) { return {QString::fromLatin1(name), T::TextoASCII}; }
// The integers of the file go to SMALLINT columns.
TExIntercambioCampo Inteiro(const char *name, qint64 def)
{
    // Limited to the qint16 range, so a value that a SMALLINT cannot store raises instead of being
    // cut: "40000" converts but fails the maximum.
    return {QString::fromLatin1(name), T::Inteiro, def, std::numeric_limits<qint16>::min(),
            std::numeric_limits<qint16>::max()};
}
// These defaults make a missing number read as zero rather than NULL.
TExIntercambioCampo Decimal(const char *name) { return {QString::fromLatin1(name), T::Decimal, Currency()}; }
TExIntercambioCampo Real(const char *name) { return {QString::fromLatin1(name), T::Real, 0.0}; }

// A number as the file writes it, after "." was taken for ",": sign, digits and one
// decimal comma; with Exponent, an exponent may follow.
bool PareceNumero(const QString &text, bool exponent)
{
    // Matches either digits with an optional comma and more digits, or a comma followed by digits:
    // "12,", "12,5" and ",5" match, but a lone "," does not.
    static const QRegularExpression fixed(QStringLiteral("^\\s*[+-]?(\\d+,?\\d*|,\\d+)\\s*$"));
    // The same shape with an optional exponent, so "1,5e3" matches.
    static const QRegularExpression real(QStringLiteral("^\\s*[+-]?(\\d+,?\\d*|,\\d+)([eE][+-]?\\d+)?\\s*$"));
    return (exponent ? real : fixed).match(text).hasMatch();
}

// Turning dots into commas lets "12.5" and "12,5" read alike. A text such as "1.234,5" then holds
// two commas and no longer looks like a number.
QString ComVirgula(const QString &text)
{
    QString comma = text;
    comma.replace(QLatin1Char('.'), QLatin1Char(','));
    return comma;
}

// "UUID", "Codigo" and "Nome" of the small tables; Codigo is plain text only for Pais.
QList<TExIntercambioCampo> CodigoNome(bool codigoPlano)
{
    return {Plano("UUID"), codigoPlano ? Plano("Codigo") : Ascii("Codigo"), Ascii("Nome")};
}

QList<TExIntercambioCampo> Mais(QList<TExIntercambioCampo> campos, const QList<TExIntercambioCampo> &mais)
{
    campos.append(mais);
    return campos;
}

} // namespace

QString ValorCitado(const QString &valor)
{
    constexpr qsizetype kCaracteres = 100;
    // The count in UTF-16 units is checked first because characters never outnumber units. A short
    // value therefore skips the conversion.
    if (valor.size() <= kCaracteres)
        return valor;
    const QList<uint> pontos = valor.toUcs4();  // characters, not UTF-16 units
    if (pontos.size() <= kCaracteres)
        return valor;
    // A value of 150 characters gives its first 100 and "...", with a surrogate pair counted as
    // one character.
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(pontos.constData()), kCaracteres) +
           QStringLiteral("...");
}

void RaiseValorInvalido(const QString &elemento, const QString &valor)
{
    throw Exception(kTextoValorInvalido.arg(elemento, ValorCitado(valor)));
}

// Returns nullopt for text that does not look like a number, so the caller falls back to its
// default. A number-like text that Currency rejects raises instead, quoting the original trimmed
// text.
std::optional<Currency> LerDecimalIntercambio(const QString &text, const QString &elemento)
{
    const QString comma = ComVirgula(text);
    const std::optional<Currency> value = Currency::TryParse(comma, QLatin1Char(','));
    if (!value && PareceNumero(comma, false))
        RaiseValorInvalido(elemento, text.trimmed());
    return value;
}

// The shape is checked before parsing, then the comma is turned back into a dot so the C locale
// reads it: "1,5e3" becomes "1.5e3" and gives 1500. A result that is not finite raises.
std::optional<double> LerRealIntercambio(const QString &text, const QString &elemento)
{
    QString comma = ComVirgula(text);
    if (!PareceNumero(comma, true))
        return std::nullopt;
    bool ok = false;
    const double value = QLocale::c().toDouble(comma.replace(QLatin1Char(','), QLatin1Char('.')).trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        RaiseValorInvalido(elemento, text.trimmed());
    return value;
}

TExValue LerCampoIntercambio(const TExXMLNodes &linha, const TExIntercambioCampo &campo)
{
    // A missing element and an empty one both give the empty text, which the branches below turn
    // into the field's default.
    const QString text = linha.ReadString(campo.Elemento, QString(), true);
    switch (campo.Tipo) {
    case T::Texto:
    case T::TextoASCII: {
        // Folding to ASCII comes before trimming. A value that is blank after trimming gives the
        // default, not an empty text.
        const QString value = (campo.Tipo == T::TextoASCII ? TextoASCII(text) : text).trimmed();
        return value.isEmpty() ? campo.Padrao : TExValue(value);
    }
    case T::Inteiro: {
        bool ok = false;
        const qint64 value = text.toLongLong(&ok, 10);
        // A converted value outside Minimo..Maximo raises. A text that fails to convert raises
        // only when it looks like a whole number, such as one too long for qint64. A text with a
        // comma gives the default, so "1,5" and "abc" give the default while
        // "99999999999999999999" raises.
        if (ok ? value < campo.Minimo || value > campo.Maximo : PareceNumero(text, false) && !text.contains(u','))
            RaiseValorInvalido(campo.Elemento, text.trimmed());
        return ok ? TExValue(value) : campo.Padrao;
    }
    case T::Decimal: {
        const std::optional<Currency> value = LerDecimalIntercambio(text, campo.Elemento);
        return value ? TExValue(*value) : campo.Padrao;
    }
    case T::Real: {
        const std::optional<double> value = LerRealIntercambio(text, campo.Elemento);
        return value ? TExValue(*value) : campo.Padrao;
    }
    case T::Data:
    case T::DataOuHoje: {
        // A missing or unreadable date gives today for DataOuHoje and the field's default
        // otherwise.
        const QDate value = linha.ReadDate(campo.Elemento, true, QDate());
        if (value.isValid())
            return value;
        return campo.Tipo == T::DataOuHoje ? TExValue(ExToday()) : campo.Padrao;
    }
    case T::Booleano: {
        // Read with both defaults: a text that converts gives the same answer twice.
        const bool value = linha.ReadBool(campo.Elemento, false, true);
        // Two reads that disagree mean the text did not convert, so the field's default is
        // returned.
        return value == linha.ReadBool(campo.Elemento, true, true) ? TExValue(value) : campo.Padrao;
    }
    }
    // Reached only when Tipo holds a value that none of the cases lists.
    return campo.Padrao;
}

// The pointers refer into the document's own nodes and stay valid only while that document lives.
// A missing container gives an empty list.
QList<const TExXMLNodes *> LinhasIntercambio(const TExXMLNodes &pai, const QString &container)
{
    QList<const TExXMLNodes *> rows;
    if (const TExXMLNodes *list = pai.FindNodes(container, true)) {
        for (int i = 0; i < list->Count(); ++i)
            rows.append(&list->Items(i)->Nodes());
    }
    return rows;
}

const QList<TExIntercambioTabela> &TabelasIntercambio()
{
    // Built on the first call and shared afterwards. Pessoa's Codigo takes the full qint32 range
    // with a default of 0, TipoPessoa defaults to 1, Cliente defaults to 2, and DataCad falls back
    // to today.
    static const QList<TExIntercambioTabela> tables = {
        {QStringLiteral("TabelaPais"), QStringLiteral("Pais"), CodigoNome(true)},
        {QStringLiteral("TabelaUF"), QStringLiteral("UF"), Mais(CodigoNome(true), {Ascii("Sigla"), Plano("Pais_UUID")})},
        {QStringLiteral("TabelaLocalidade"), QStringLiteral("Localidade"), Mais(CodigoNome(false), {Plano("UF_UUID")})},
        {QStringLiteral("TabelaProfissao"), QStringLiteral("Profissao"), CodigoNome(false)},
        {QStringLiteral("TabelaGrupoPessoa"), QStringLiteral("GrupoPessoa"), CodigoNome(false)},
        {QStringLiteral("TabelaPessoa"), QStringLiteral("Pessoa"),
         {{QStringLiteral("Codigo"), T::Inteiro, qint64{0}, std::numeric_limits<qint32>::min(),
           std::numeric_limits<qint32>::max()},
          Ascii("UUID"), Ascii("Nome"), Ascii("NomeUsual"), Inteiro("TipoPessoa", 1),
          Ascii("CPF_CNPJ"), Ascii("IE"), Ascii("IM"), {QStringLiteral("DataInicio"), T::Data},
          Plano("GrupoPessoa_UUID"), Ascii("Logradouro"), Ascii("NumImovel"), Ascii("CompEndereco"), Ascii("Bairro"),
          Ascii("CEP"), Plano("Localidade_UUID"), Inteiro("Cliente", 2), {QStringLiteral("DataCad"), T::DataOuHoje},
          Ascii("Aviso"), Ascii("Obs")}},
        {QStringLiteral("TabelaTabelaPreco"), QStringLiteral("TabelaPreco"),
         Mais(CodigoNome(false), {Real("Coeficiente")})},
        {QStringLiteral("TabelaFabricante"), QStringLiteral("Fabricante"), CodigoNome(false)},
        {QStringLiteral("TabelaGrupoProduto"), QStringLiteral("GrupoProduto"), CodigoNome(false)},
        {QStringLiteral("TabelaProduto"), QStringLiteral("Produto"),
         {Plano("UUID"), Ascii("Codigo"), Ascii("CodigoBarras"), Ascii("Referencia"), Ascii("Descricao"),
          Ascii("Unidade"), Plano("Fabricante_UUID"), Plano("GrupoProduto_UUID"), Decimal("PrecoCusto"),
          Decimal("PrecoVenda"), Ascii("Aviso")}},
    };
    return tables;
}

const QList<TExIntercambioTabela> &PartesPessoaIntercambio()
{
    // ValorRenda and ValorLimite are built without a default, so they take the field type's own
    // default rather than the zero Currency that Decimal() gives.
    static const QList<TExIntercambioTabela> parts = {
        {QStringLiteral("PessoaFisica"), QStringLiteral("PessoaFisica"),
         {Ascii("RG"), Inteiro("Sexo", 0), Ascii("Pai"), Ascii("Mae"), Inteiro("EstCivil", 0), Ascii("Conjuge"),
          Plano("Profissao_UUID"), Ascii("Trabalho")}},
        {QStringLiteral("PessoaCliente"), QStringLiteral("PessoaCliente"),
         {Inteiro("TipoImovel", 0), {QStringLiteral("ValorRenda"), T::Decimal}, {QStringLiteral("ValorLimite"), T::Decimal}}},
        {QStringLiteral("TabelaPessoaTelefone"), QStringLiteral("PessoaTelefone"),
         {Inteiro("Ordem", 0), Ascii("Numero"), Ascii("Obs")}},
        {QStringLiteral("TabelaPessoaInternet"), QStringLiteral("PessoaInternet"),
         {Inteiro("Ordem", 0), Inteiro("Tipo", 0), Ascii("Endereco"), Ascii("Obs")}},
        {QStringLiteral("PessoaContato"), QStringLiteral("PessoaContato"),
         {Inteiro("Ordem", 0), Ascii("Nome"), Ascii("Obs")}},
        {QStringLiteral("PessoaRef"), QStringLiteral("PessoaRef"), {Ascii("Nome"), Ascii("Telefone"), Ascii("Obs")}},
    };
    return parts;
}

const QList<TExIntercambioTabela> &PartesProdutoIntercambio()
{
    // A promotion's missing or invalid date is day zero of the date type.
    const TExValue dayZero = QDate(1899, 12, 30);
    // dayZero is built on every call, but only the first call's copy reaches this static list.
    static const QList<TExIntercambioTabela> parts = {
        {QStringLiteral("TabelaTabelaPrecoProd"), QStringLiteral("TabelaPrecoProd"),
         {Plano("TabelaPreco_UUID"), Real("Coeficiente")}},
        {QStringLiteral("TabelaPromocao"), QStringLiteral("Promocao"),
         {Plano("TabelaPreco_UUID"), Real("Coeficiente"), {QStringLiteral("DataInicial"), T::Data, dayZero},
          {QStringLiteral("DataFinal"), T::Data, dayZero}}},
    };
    return parts;
}

TExIntercambioCabecalho LerCabecalhoIntercambio(const TExXMLNodes &raiz)
{
    TExIntercambioCabecalho header;
    // Without Gerador, the id and the version stay empty. Data and Hora are invalid when missing
    // or unreadable.
    if (const TExXMLNodes *gerador = raiz.FindNodes(QStringLiteral("Gerador"), true)) {
        header.GeradorId = gerador->ReadString(QStringLiteral("Id"), QString(), true);
        header.GeradorVersao = gerador->ReadString(QStringLiteral("Versao"), QString(), true);
    }
    header.Data = raiz.ReadDate(QStringLiteral("Data"), true, QDate());
    header.Hora = raiz.ReadTime(QStringLiteral("Hora"), true, QTime());
    return header;
}

QList<QPair<QString, QString>> LerRegistroIntercambio(const TExXMLNodes &raiz)
{
    // With no Registro, this empty static node set is read instead, so each name still yields a
    // pair, with an empty value.
    static const TExXMLNodes none;
    const TExXMLNodes *registro = raiz.FindNodes(QStringLiteral("Registro"), true);
    if (!registro)
        registro = &none;
    QList<QPair<QString, QString>> values;
    for (const QString &name : kRegistroElementos) {
        // Names in the plain-text list are read with no code page; all the others are folded to
        // ASCII as they are read.
        const int codePage = kRegistroTextoPlano.contains(name) ? kXMLNoCodePage : CP_ASCII;
        values.append({QStringLiteral("Reg") + name, registro->ReadString(name, QString(), true, codePage)});
    }
    return values;
}

TExIntercambioConfig LerConfigIntercambio(const TExXMLNodes &raiz)
{
    TExIntercambioConfig config;
    const TExXMLNodes *nodes = raiz.FindNodes(QStringLiteral("Config"), true);
    // Without Config, every field keeps the value that TExIntercambioConfig starts with, not the
    // defaults given below.
    if (!nodes)
        return config;
    const auto text = [nodes](const char *name, int codePage) {
        return nodes->ReadString(QString::fromLatin1(name), QString(), true, codePage);
    };
    const auto integer = [nodes](const char *name, int def) {
        return nodes->ReadInteger(QString::fromLatin1(name), def, true);
    };
    const auto flag = [nodes](const char *name) { return nodes->ReadBool(QString::fromLatin1(name), false, true); };

    // Senha and TokenEmpresa are set only when non-empty, so an empty element keeps the starting
    // value.
    if (const QString senha = text("Senha", CP_ASCII); !senha.isEmpty())
        config.Senha = senha;
    config.Regiao = integer("Regiao", 1);
    config.PrecoCustoDec = integer("PrecoCustoDec", 2);
    config.PrecoVendaDec = integer("PrecoVendaDec", 2);
    config.PercDesctoDec = integer("PercDesctoDec", 2);
    // A missing or non-numeric PercDesctoMax gives 100, and a number-like text that cannot be
    // parsed raises. The result is then rounded with Rounded(4).
    config.PercDesctoMax = LerDecimalIntercambio(text("PercDesctoMax", kXMLNoCodePage), QStringLiteral("PercDesctoMax"))
                               .value_or(Currency::FromInt(100))
                               .Rounded(4);
    config.ProdutoExibirCusto = flag("ProdutoExibirCusto");
    config.ClienteCadastrar = flag("ClienteCadastrar");
    config.PedidoRodape = text("PedidoRodape", CP_ASCII);
    config.PedidoAlterarData = flag("PedidoAlterarData");
    // A true PedidoAlterarPreco allows both directions and overrides the two separate flags;
    // otherwise each flag is read on its own.
    if (flag("PedidoAlterarPreco")) {
        config.PedidoAltPrecoMenor = true;
        config.PedidoAltPrecoMaior = true;
    } else {
        config.PedidoAltPrecoMenor = flag("PedidoAltPrecoMenor");
        config.PedidoAltPrecoMaior = flag("PedidoAltPrecoMaior");
    }
    if (const QString token = text("TokenPublico", kXMLNoCodePage); !token.isEmpty())
        config.TokenEmpresa = token;
    return config;
}
