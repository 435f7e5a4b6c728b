#pragma once

#include "ExIntercambioLinha.h"

#include <QDateTime>
#include <QFileDevice>
#include <QIODevice>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

struct TExExportaPessoa
{
    TExIntercambioLinha Pessoa;
    TExIntercambioLinha Fisica;   // written when TipoPessoa is 1
    TExIntercambioLinha Cliente;  // written when Cliente is 1
    QList<TExIntercambioLinha> Telefones;
    QList<TExIntercambioLinha> Internet;
    QList<TExIntercambioLinha> Contatos;
    QList<TExIntercambioLinha> Refs;
};

struct TExExportaPedido
{
    TExIntercambioLinha Pedido;
    QList<TExIntercambioLinha> Itens;
};

// What an exported file holds before its people and orders.
struct TExExportaCabecalho
{
    QDateTime Momento;  // when the file is written: "Data" and "Hora"
    QString Versao;     // the program file's four-number version
    TExIntercambioLinha Exportacao;
    TExIntercambioLinha Registro;  // by element name ("UUID", "Chave", ...)
    std::optional<TExIntercambioLinha> Vendedor;
};

// The people and the orders of an exported file, one at a time in the document's
// order (by Id): a large batch is written as it is read, never held whole.
class TExExportaFonte
{
public:
    virtual ~TExExportaFonte() = default;
    // The next person or order into the argument; false when there is none left.
    virtual bool ProximaPessoa(TExExportaPessoa &pessoa) = 0;
    virtual bool ProximoPedido(TExExportaPedido &pedido) = 0;
};

// A batch held whole in memory, each list already in its order.
struct TExExportaDados : TExExportaCabecalho
{
    std::vector<TExExportaPessoa> Pessoas;
    std::vector<TExExportaPedido> Pedidos;
};

// Writes the exported document into Destino as the XML document model saves one
// (UTF-8, indented): the root "Arquivo" and its elements in the order the back office
// expects, each person's and each order's rows written under it as they come. A row's
// names the element does not hold are ignored; an element whose value is missing,
// NULL or blank and a container none of whose children is written leave no trace.
// The rows' columns must outlive the writing.
void GravarDocumentoExportacao(const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte, QIODevice &destino);
void GravarDocumentoExportacao(const TExExportaDados &dados, QIODevice &destino);
// The exported file: that document as the single entry of the password-protected
// archive, deflated as it is written (a large batch's document is never held whole).
void GravarArquivoExportacao(const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte, const QString &fileName);
// The same into a file the caller has opened.
void GravarArquivoExportacao(const TExExportaCabecalho &cabecalho, TExExportaFonte &fonte, QFileDevice &arquivo);
