#pragma once

#include "ExIntercambioEscrita.h"

#include <QByteArray>
#include <QString>

class TExDatabaseLaz;

// How the export read the rows under a person or an order before each element kind
// of a batch was read with one statement: one query per person and per order; and how
// it wrote the document: built whole in the XML document model, then saved. The tests
// compare the documents of both ways; bench_export times the queries as its old limit.

inline const QString kSQLPorLinhaPessoaFisica = QStringLiteral(
    "SELECT RG AS \"RG\", Sexo AS \"Sexo\", Pai AS \"Pai\", Mae AS \"Mae\", EstCivil AS \"EstCivil\", Conjuge AS "
    "\"Conjuge\", Profissao.UUID AS \"Profissao_UUID\", Trabalho AS \"Trabalho\" FROM PessoaFisica LEFT JOIN "
    "Profissao ON PessoaFisica.Profissao_Id = Profissao.Id WHERE PessoaFisica.Pessoa_Id = :Pessoa_Id");
inline const QString kSQLPorLinhaPessoaCliente = QStringLiteral(
    "SELECT TipoImovel AS \"TipoImovel\", ValorRenda AS \"ValorRenda\", ValorLimite AS \"ValorLimite\" FROM "
    "PessoaCliente WHERE PessoaCliente.Pessoa_Id = :Pessoa_Id");
inline const QString kSQLPorLinhaPessoaTelefone = QStringLiteral(
    "SELECT Ordem AS \"Ordem\", Numero AS \"Numero\", Obs AS \"Obs\" FROM PessoaTelefone WHERE Pessoa_Id = "
    ":Pessoa_Id ORDER BY Id");
inline const QString kSQLPorLinhaPessoaInternet = QStringLiteral(
    "SELECT Ordem AS \"Ordem\", Tipo AS \"Tipo\", Endereco AS \"Endereco\", Obs AS \"Obs\" FROM PessoaInternet "
    "WHERE Pessoa_Id = :Pessoa_Id ORDER BY Id");
inline const QString kSQLPorLinhaPessoaContato = QStringLiteral(
    "SELECT Ordem AS \"Ordem\", Nome AS \"Nome\", Obs AS \"Obs\" FROM PessoaContato WHERE Pessoa_Id = :Pessoa_Id "
    "ORDER BY Id");
inline const QString kSQLPorLinhaPessoaRef =
    QStringLiteral("SELECT Nome AS \"Nome\", Telefone AS \"Telefone\", Obs AS \"Obs\" FROM PessoaRef WHERE Pessoa_Id = "
                   ":Pessoa_Id ORDER BY Id");

inline const QString kSQLPorLinhaPedidoItem = QStringLiteral(
    "SELECT Produto.UUID AS \"Produto_UUID\", Produto.Descricao AS \"Produto_Descricao\", PedidoItem.Qtd AS "
    "\"Qtd\", PedidoItem.PrecoVenda AS \"PrecoVenda\", PedidoItem.PercDescto AS \"PercDescto\" FROM PedidoItem "
    "LEFT JOIN Produto ON PedidoItem.Produto_Id = Produto.Id WHERE PedidoItem.Pedido_Id = :Pedido_Id ORDER BY "
    "PedidoItem.Id");

// The batch Lote as the program reads it, held whole in Dados (its header included).
void LerDadosExportacao(TExDatabaseLaz &database, qint64 lote, TExExportaDados &dados);
// Replaces what Dados holds under each person and each order (read by the program)
// with what the per-row queries read.
void LerDetalhesPorLinha(TExDatabaseLaz &database, TExExportaDados &dados);
// The document of Dados as the document model builds and saves it.
QByteArray DocumentoComoAntes(const TExExportaDados &dados);
