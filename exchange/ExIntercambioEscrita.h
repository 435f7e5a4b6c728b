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

// What an exported file holds, each list already in its order (by Id).
struct TExExportaDados
{
    QDateTime Momento;  // when the file is written: "Data" and "Hora"
    QString Versao;     // the program file's four-number version
    TExIntercambioLinha Exportacao;
    TExIntercambioLinha Registro;  // by element name ("UUID", "Chave", ...)
    std::optional<TExIntercambioLinha> Vendedor;
    std::vector<TExExportaPessoa> Pessoas;
    std::vector<TExExportaPedido> Pedidos;
};

// Writes the exported document into Destino as the XML document model saves one
// (UTF-8, indented): the root "Arquivo" and its elements in the order the back office
// expects, each person's and each order's rows written under it as they come. A row's
// names the element does not hold are ignored; an element whose value is missing,
// NULL or blank and a container none of whose children is written leave no trace.
void GravarDocumentoExportacao(const TExExportaDados &dados, QIODevice &destino);
// The exported file: that document as the single entry of the password-protected archive.
void GravarArquivoExportacao(const TExExportaDados &dados, const QString &fileName);
// The same into a file the caller has opened.
void GravarArquivoExportacao(const TExExportaDados &dados, QFileDevice &arquivo);
