#pragma once

#include "ExValue.h"
#include "ExXMLDoc.h"

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <optional>
#include <vector>

// The values of one element of the exported file by child element name. Names the
// element does not hold are ignored; a missing or NULL value leaves its child out.
using TExIntercambioLinha = QHash<QString, TExValue>;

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

// Builds the exported document under the root "Arquivo", its elements in the order
// the back office expects; empty elements and containers drop out on saving.
void MontarDocumentoExportacao(const TExExportaDados &dados, TExXMLDoc &doc);
