#pragma once

#include "ExCurrency.h"
#include "ExValue.h"

#include <QString>
#include <QStringList>

class TDataSet;

struct TLocalidade
{
    qint64 Id = 0;
    qint64 Codigo = 0;
    QString Nome;
    QString UF;    // the state's name
    QString Pais;  // the country's name
};

struct TProfissao
{
    qint64 Id = 0;
    qint64 Codigo = 0;
    QString Nome;
};

struct TGrupoPessoa
{
    qint64 Id = 0;
    qint64 Codigo = 0;
    QString Nome;
};

struct TPessoa
{
    qint64 Id = 0;
    qint64 Codigo = 0;
    QString Nome, NomeUsual, Logradouro, NumImovel, CompEndereco, Bairro, Localidade, UF, Pais;
};

struct TProduto
{
    qint64 Id = 0;
    QString Codigo, CodigoBarras, Referencia, Descricao, Unidade;
    Currency PrecoCusto, PrecoVenda;
};

struct TTabelaPreco
{
    qint64 Id = 0;
    QString Nome;
    double Coeficiente = 0;
};

struct TEndereco
{
    QString CEP, Logradouro, Bairro;
    TLocalidade Localidade;
};

// The searches of the sales windows: a Localizar function shows the search and fills
// a record, a Selecionar function writes the chosen record into the fields of a data
// set (named by the texts after it), putting the data set into edit first. Only
// current rows (Importado 1 or 2) are offered. Cancel returns false and writes nothing.
class TBusca
{
public:
    bool LocalizarLocalidade(TLocalidade &localidade);
    bool SelecionarLocalidade(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome,
                              const QString &uf_Nome, const QString &pais_Nome);
    bool LocalizarProfissao(TProfissao &profissao);
    bool SelecionarProfissao(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome);
    bool LocalizarGrupoPessoa(TGrupoPessoa &grupo);
    bool SelecionarGrupoPessoa(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome);
    // CodigoInicial, when given, starts the search on that customer code.
    bool LocalizarCliente(TPessoa &pessoa, const QString &codigoInicial = QString());
    bool SelecionarCliente(TDataSet *dataSet, const QString &id, const QString &codigo, const QString &nome,
                           const QString &nomeUsual, const QString &logradouro, const QString &numImovel,
                           const QString &compEndereco, const QString &bairro, const QString &localidade_Nome,
                           const QString &uf_Nome, const QString &pais_Nome);
    // Prices in the price table TabelaPreco_Id, with its current promotions.
    bool LocalizarProduto(TProduto &produto, qint64 tabelaPreco_Id);
    bool SelecionarProduto(TDataSet *dataSet, const QString &produto_Id, const QString &codigo,
                           const QString &codigoBarras, const QString &referencia, const QString &descricao,
                           const QString &unidade, const QString &precoVenda, qint64 tabelaPreco_Id);
    // Tabela.Id is the table to start on.
    bool EscolherTabelaPreco(TTabelaPreco &tabela);
    // Endereco.CEP is the code to start with.
    bool PesquisarEndereco(TEndereco &endereco);
    bool SelecionarEndereco(TDataSet *dataSet, const QString &cepText, const QString &cep, const QString &logradouro,
                            const QString &bairro, const QString &localidade_Id, const QString &localidade_Codigo,
                            const QString &localidade_Nome, const QString &uf_Nome, const QString &pais_Nome);
    // The current place of that name and state abbreviation in Brazil. Names are
    // compared as the import stores them: upper case, folded to US-ASCII.
    bool ObterLocalidade(TLocalidade &localidade, const QString &nome, const QString &uf);
};

// The one instance, made on first use.
TBusca &Busca();

// A text as the import stores names: upper case, folded to US-ASCII.
QString NomeComoImportado(const QString &texto);
// Puts the data set into edit unless it already is editing or inserting.
void EditarDataSet(TDataSet *dataSet);
// Writes Valores into the fields named in Campos (missing values clear, missing fields
// are skipped), after EditarDataSet.
void GravarCampos(TDataSet *dataSet, const QStringList &campos, const QList<TExValue> &valores);
// Street and district from outside (the postal-code service) into the fields named in
// Campos, each cut to its field's length.
void GravarEndereco(TDataSet *dataSet, const QString &logradouro, const QString &bairro, const QStringList &campos);
// The standard link parameters of the maker's web links as "name=value" lines, for
// the postal-code service's request.
QStringList ParametrosLinkPadrao();
