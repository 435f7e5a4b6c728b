#pragma once

#include "ExCurrency.h"
#include "ExValue.h"
#include "ExXMLNode.h"

#include <QDate>
#include <QList>
#include <QPair>
#include <QString>
#include <QTime>
#include <limits>
#include <optional>

// Reading the exchange data file that the back office writes. Children are looked up
// by their exact name and the first of a name wins; a missing child, a value of
// blanks only and a text that does not convert give the field's default. Numbers and
// dates are read in the Brazilian format whatever the process locale is.

enum class TExIntercambioTipo {
    Texto,       // used unchanged (trimmed)
    TextoASCII,  // folded to US-ASCII (trimmed)
    Inteiro,     // within Minimo..Maximo, the range of its column
    Decimal,     // "." taken for ","; fixed point with four decimals (NUMERIC columns)
    Real,        // "." taken for ","; floating point (DOUBLE PRECISION columns)
    Data,
    DataOuHoje,  // a date; today when missing or not a date
    Booleano,
};

struct TExIntercambioCampo
{
    QString Elemento;
    TExIntercambioTipo Tipo;
    TExValue Padrao = {};  // NULL unless given
    qint64 Minimo = std::numeric_limits<qint64>::min();
    qint64 Maximo = std::numeric_limits<qint64>::max();
};

// A value of the file outside the range of its column: the element and the value.
inline const QString kTextoValorInvalido =
    QStringLiteral("O arquivo de importação contém um valor inválido no elemento \"%1\": %2");
// Raises kTextoValorInvalido with the value cut to ValorCitado.
[[noreturn]] void RaiseValorInvalido(const QString &elemento, const QString &valor);
// A value as error messages quote it: its first 100 characters, then "...".
QString ValorCitado(const QString &valor);

// A field of a row read as its kind says. Texts bound for columns are trimmed, and an
// empty one gives the default; so does a number text that does not convert, while a
// number outside the range of its column raises kTextoValorInvalido.
TExValue LerCampoIntercambio(const TExXMLNodes &linha, const TExIntercambioCampo &campo);

// A decimal value: every "." is first taken for ","; "12.5" and "12,5" give 12.5,
// "1.234,5" and "1e3" do not convert. A number beyond the fixed-point range raises
// kTextoValorInvalido for Elemento.
std::optional<Currency> LerDecimalIntercambio(const QString &text, const QString &elemento = QString());
// A floating-point value under the same rule, with an exponent allowed ("1,5E3"); one
// beyond the range of a double raises kTextoValorInvalido for Elemento.
std::optional<double> LerRealIntercambio(const QString &text, const QString &elemento = QString());

// The rows of a table: every child of the first child named Container, in document
// order, whatever their element names. Empty when there is no such container.
QList<const TExXMLNodes *> LinhasIntercambio(const TExXMLNodes &pai, const QString &container);

// A table the import fills: its container, its table and the children of a row.
// A child named after a table with "_UUID" is a reference the import resolves.
struct TExIntercambioTabela
{
    QString Container;
    QString Tabela;
    QList<TExIntercambioCampo> Campos;
};
// The tables of the root, in the order the import fills them.
const QList<TExIntercambioTabela> &TabelasIntercambio();
// The parts of a "TabelaPessoa" row, by the element that holds them.
const QList<TExIntercambioTabela> &PartesPessoaIntercambio();
// The lists of a "TabelaProduto" row.
const QList<TExIntercambioTabela> &PartesProdutoIntercambio();

struct TExIntercambioCabecalho
{
    QString GeradorId;
    QString GeradorVersao;
    QDate Data;  // invalid when missing or not a date
    QTime Hora;
};
TExIntercambioCabecalho LerCabecalhoIntercambio(const TExXMLNodes &raiz);

// The company registration as (setting name, value) pairs in the file's order: "Reg"
// and the child's name; a missing child gives an empty text.
QList<QPair<QString, QString>> LerRegistroIntercambio(const TExXMLNodes &raiz);

// The company settings of "Config". Empty optionals keep what is stored.
struct TExIntercambioConfig
{
    std::optional<QString> Senha;
    int Regiao = 1;
    int PrecoCustoDec = 2;
    int PrecoVendaDec = 2;
    int PercDesctoDec = 2;
    Currency PercDesctoMax = Currency::FromInt(100);
    bool ProdutoExibirCusto = false;
    bool ClienteCadastrar = false;
    QString PedidoRodape;
    bool PedidoAlterarData = false;
    bool PedidoAltPrecoMenor = false;
    bool PedidoAltPrecoMaior = false;
    std::optional<QString> TokenEmpresa;
};
TExIntercambioConfig LerConfigIntercambio(const TExXMLNodes &raiz);
