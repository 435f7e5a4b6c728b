#pragma once

#include <QString>
#include <QStringList>

class TDataSet;
class TExQuery;
class TField;

// The field event handlers that several windows attach to their data sets' fields:
// display texts (OnGetText) and typed-text handlers (OnSetText) of coded fields,
// documents, phones, postal codes and dates; the automatic address lookup; and the
// lookups that turn a typed code into its record and fill the fields named after it.
// A handler that refuses the text raises; the document, phone and postal-code
// handlers then leave the typed text in the field and focus its control.
class TEvento
{
public:
    void SimNaoGetText(TField *sender, QString &text, bool displayText);
    void TipoPessoaGetText(TField *sender, QString &text, bool displayText);
    void TipoPessoaSetText(TField *sender, const QString &text);
    void SexoGetText(TField *sender, QString &text, bool displayText);
    void SexoSetText(TField *sender, const QString &text);
    void EstCivilGetText(TField *sender, QString &text, bool displayText);
    void EstCivilSetText(TField *sender, const QString &text);
    void TipoImovelGetText(TField *sender, QString &text, bool displayText);
    void TipoImovelSetText(TField *sender, const QString &text);
    void TipoInternetGetText(TField *sender, QString &text, bool displayText);
    void TipoInternetSetText(TField *sender, const QString &text);

    void CPF_CNPJGetText(TField *sender, QString &text, bool displayText);
    void CPF_CNPJSetText(TField *sender, const QString &text);
    void DocumentoSetText(TField *sender, const QString &text);
    void IdentidadeSetText(TField *sender, const QString &text);
    void DataSetText(TField *sender, const QString &text);
    void TelefoneSetText(TField *sender, const QString &text);
    void CEPSetText(TField *sender, const QString &text);

    // The postal code, then (when on) its address from the postal-code service. A
    // failure of the lookup is shown and the typed code stays.
    void CEPSetTextPesquisa(TDataSet *dataSet, const QString &text, const QString &cep, const QString &logradouro,
                            const QString &bairro, const QString &localidade_Id, const QString &localidade_Codigo,
                            const QString &localidade_Nome, const QString &uf_Nome, const QString &pais_Nome);

    void BuscarCliente(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                       const QString &nome, const QString &nomeUsual, const QString &logradouro,
                       const QString &numImovel, const QString &compEndereco, const QString &bairro,
                       const QString &localidade_Nome, const QString &uf_Nome, const QString &pais_Nome);
    // Priced in the price table TabelaPreco_Id. A window that looks up many products
    // may pass a statement of its own, kept between the lookups so that it is prepared
    // once.
    void BuscarProduto(TDataSet *dataSet, const QString &text, const QString &produto_Id,
                       const QString &produto_Codigo, const QString &codigoBarras, const QString &referencia,
                       const QString &descricao, const QString &unidade, const QString &precoVenda,
                       qint64 tabelaPreco_Id, TExQuery *consulta = nullptr);
    void BuscarLocalidade(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                          const QString &nome, const QString &uf_Nome, const QString &pais_Nome);
    void BuscarProfissao(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                         const QString &nome);
    void BuscarGrupoPessoa(TDataSet *dataSet, const QString &text, const QString &id, const QString &codigo,
                           const QString &nome);
};

// The one instance, made on first use.
TEvento &Evento();
// The statement with which BuscarProduto reads a product and its price.
const QString &SqlBuscarProduto();
