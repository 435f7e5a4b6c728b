/*
 * Declares the statements the import runs against the database. The simple tables reached through
 * TabelasSimples are matched by UUID, and there is one statement for each person and product
 * table. Each statement upserts with UPDATE OR INSERT ... MATCHING, so importing the same row
 * again updates it rather than adding a second one. The MATCHING columns are the key that decides
 * which happens. Pessoa matches on Id, so the person's Id has to be known beforehand. Its child
 * tables match on Pessoa_Id plus one of their own columns. The Id returned by kSQLProduto is what
 * Promocao and TabelaPrecoProd bind as Produto_Id.
 */
#pragma once

#include <QList>
#include <QString>

// The statements with which the import writes the tables of an exchange file.

// A table written from its container's rows alone: its container, its label in
// messages and its statement.
struct TTabelaSimples
{
    QString Container;
    QString Rotulo;
    // The named parameters carry the column names, Importado included. MATCHING(UUID) turns a row
    // whose UUID is already in the table into an update of that row.
    QString SQL;
};
const QList<TTabelaSimples> &TabelasSimples();

// A person by its GUID text in any letter case: customers registered here before
// GUID texts were upper case keep theirs in lower case, and the back office sends
// them back in upper case.
inline const QString kSQLPessoaPorUUID = QStringLiteral("SELECT Id FROM Pessoa WHERE UPPER(UUID) = UPPER(:UUID)");
// Matches on Id rather than UUID, so the caller binds Id, for an existing person the one
// kSQLPessoaPorUUID found. An Id that is not in the table inserts a new row with that Id.
inline const QString kSQLPessoa =
    QStringLiteral(
            "UPDATE OR INSERT INTO Pessoa(  Id, UUID, Codigo, Nome, NomeUsual, TipoPessoa, CPF_CNPJ, IE, IM, DataInicio,"
            "   GrupoPessoa_Id, Logradouro, NumImovel, CompEndereco, Bairro, CEP,   Localidade_Id, Cliente, DataCad, "
            "Aviso, Obs, Importado) VALUES(  :Id, :UUID, :Codigo, :Nome, :NomeUsual, :TipoPessoa, :CPF_CNPJ, :IE, :IM, "
            ":DataInicio,   :GrupoPessoa_Id, :Logradouro, :NumImovel, :CompEndereco, :Bairro, :CEP,   :Localidade_Id, "
            ":Cliente, :DataCad, :Aviso, :Obs, :Importado) MATCHING(Id)");
// One row per person, keyed by Pessoa_Id alone, so importing the person again replaces the
// personal data.
inline const QString kSQLPessoaFisica =
    QStringLiteral("UPDATE OR INSERT INTO PessoaFisica(  Pessoa_Id, RG, Sexo, Pai, Mae, EstCivil,   "
                                 "Conjuge, Profissao_Id, Trabalho) VALUES(  :Pessoa_Id, :RG, :Sexo, :Pai, :Mae, "
                                 ":EstCivil,   :Conjuge, :Profissao_Id, :Trabalho) MATCHING(Pessoa_Id)");
inline const QString kSQLPessoaCliente =
    QStringLiteral("UPDATE OR INSERT INTO PessoaCliente(  Pessoa_Id, TipoImovel, ValorRenda, "
                                 "ValorLimite) VALUES(  :Pessoa_Id, :TipoImovel, :ValorRenda, :ValorLimite) "
                                 "MATCHING(Pessoa_Id)");
// A number the person already has updates its Ordem and Obs. A changed number adds a row, and this
// statement leaves the old number's row in place.
inline const QString kSQLPessoaTelefone =
    QStringLiteral("UPDATE OR INSERT INTO PessoaTelefone(  Pessoa_Id, Ordem, Numero, Obs) VALUES(  "
                                   ":Pessoa_Id, :Ordem, :Numero, :Obs) MATCHING(Pessoa_Id, Numero)");
inline const QString kSQLPessoaInternet =
    QStringLiteral("UPDATE OR INSERT INTO PessoaInternet(  Pessoa_Id, Ordem, Tipo, Endereco, Obs) "
                                   "VALUES(  :Pessoa_Id, :Ordem, :Tipo, :Endereco, :Obs) MATCHING(Pessoa_Id, Endereco)");
// Matched on the contact's Nome, so a renamed contact becomes a second row.
inline const QString kSQLPessoaContato =
    QStringLiteral("UPDATE OR INSERT INTO PessoaContato(Pessoa_Id, Ordem, Nome, Obs) VALUES(:Pessoa_Id, "
                                 ":Ordem, :Nome, :Obs) MATCHING(Pessoa_Id, Nome)");
inline const QString kSQLPessoaRef =
    QStringLiteral("UPDATE OR INSERT INTO PessoaRef(Pessoa_Id, Nome, Telefone, Obs) VALUES(:Pessoa_Id, "
                                 ":Nome, :Telefone, :Obs) MATCHING(Pessoa_Id, Nome)");
// RETURNING Id yields the product's Id whether the row was inserted or updated. That Id is bound
// as Produto_Id in the two statements below.
inline const QString kSQLProduto =
    QStringLiteral(
            "UPDATE OR INSERT INTO Produto(  UUID, Codigo, CodigoBarras, Referencia, Descricao, Unidade,   "
            "Fabricante_Id, GrupoProduto_Id, PrecoCusto, PrecoVenda,   Importado, Aviso) VALUES(  :UUID, :Codigo, "
            ":CodigoBarras, :Referencia, :Descricao, :Unidade,   :Fabricante_Id, :GrupoProduto_Id, :PrecoCusto, "
            ":PrecoVenda,   :Importado, :Aviso) MATCHING(UUID) RETURNING Id");
// One promotion per product and price table pair; a second import of the same pair updates its
// Coeficiente and dates.
inline const QString kSQLPromocao =
    QStringLiteral("UPDATE OR INSERT INTO Promocao(  Produto_Id, TabelaPreco_Id, Coeficiente, DataInicial, "
                               "DataFinal, Importado) VALUES(  :Produto_Id, :TabelaPreco_Id, :Coeficiente, "
                               ":DataInicial, :DataFinal, :Importado) MATCHING(Produto_Id, TabelaPreco_Id)");
// Unlike its neighbours this statement has no MATCHING. Each execution inserts a row for the pair,
// or fails if the table has a key on it.
inline const QString kSQLTabelaPrecoProd =
    QStringLiteral("INSERT INTO TabelaPrecoProd(  Produto_Id, TabelaPreco_Id, Coeficiente, Importado) "
                               "VALUES(  :Produto_Id, :TabelaPreco_Id, :Coeficiente, :Importado)");
