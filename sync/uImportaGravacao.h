#pragma once

#include "ExValue.h"

#include <QHash>
#include <QList>
#include <QVector>
#include <QString>
#include <functional>
#include <memory>

class TExDatabaseLaz;
class TExIBBatch;
class TExIBStatement;
class TExXMLNodes;
struct TExIntercambioTabela;
struct TTabelaSimples;

// Writes the tables, the registration and the settings of one exchange document into
// the database. Runs inside the caller's transaction; every statement is prepared once
// per import and every value travels as a parameter. Through a server the rows of a
// table go in groups, each sent as few requests (each one a round trip); a group that
// fails in any way is undone and written again row by row, which gives what the rows
// written one by one give, the error of the row that fails included.
class TImportaGravacao
{
public:
    // EntreLinhas runs before each row and each statement over a whole table (the
    // wait window repaints there).
    TImportaGravacao(TExDatabaseLaz &database, std::function<void()> entreLinhas);
    ~TImportaGravacao();
    TImportaGravacao(const TImportaGravacao &) = delete;
    TImportaGravacao &operator=(const TImportaGravacao &) = delete;

    // Every step of the import between the start of the transaction and its commit.
    void Gravar(const TExXMLNodes &raiz);

private:
    void MarcarImportados();
    void GravarRegistro(const TExXMLNodes &raiz);
    void GravarConfig(const TExXMLNodes &raiz);
    void GravarTabela(const TExXMLNodes &raiz, const TExIntercambioTabela &tabela);
    void GravarLinhaTabela(const TExXMLNodes &linha, const TExIntercambioTabela &tabela, const TTabelaSimples &simples,
                           bool referenciaObrigatoria);
    void GravarPessoas(const TExXMLNodes &raiz);
    void GravarPessoa(const TExXMLNodes &linha);
    void GravarProdutos(const TExXMLNodes &raiz);
    void GravarProduto(const TExXMLNodes &linha);
    void GravarVendedor(const TExXMLNodes &raiz);
    void MesclarPessoasDuplicadas();

    // The statement of a text, prepared on first use and kept for the import.
    TExIBStatement &Comando(const QString &sql);
    // The Id of Table's row whose UUID is Uuid; NULL when there is none.
    TExValue IdPorUUID(const QString &tabela, const QString &uuid);
    // Key of a person by UUID, then by document among the people registered here.
    TExValue ChavePessoa(const QString &uuid, const QString &documento);
    // Sets the parameters of a row's fields; a reference "X_UUID" sets "X_Id".
    using TDefinir = std::function<void(const QString &nome, const TExValue &valor)>;
    void DefinirParametros(const TDefinir &definir, const TExXMLNodes &linha, const TExIntercambioTabela &tabela,
                           bool referenciaObrigatoria = false);
    void DefinirParametros(TExIBStatement &comando, const TExXMLNodes &linha, const TExIntercambioTabela &tabela,
                           bool referenciaObrigatoria = false);

    // The rows in groups (uImportaLote.cpp): through a server each group is written by
    // EmLote after a savepoint; when EmLote fails, or declines the group (false), the
    // group is undone to the savepoint and each row written by LinhaALinha, as every
    // row is on an embedded database.
    using TLinhas = QList<const TExXMLNodes *>;
    void EmGrupos(const TLinhas &linhas, const std::function<bool(const TLinhas &)> &emLote,
                  const std::function<void(const TExXMLNodes &)> &linhaALinha);
    // Finds in a few requests the Ids the references of Linhas name that no row before
    // found, for the rows to take from m_ids. A group never refers to its own table.
    void ResolverReferencias(const TLinhas &linhas, const TExIntercambioTabela &tabela);
    // The batch of a statement, kept for the import; its blocks sized for a table of
    // the rows of the table EmGrupos writes when it is first used.
    TExIBBatch &Lote(const QString &sql);
    // One execution's values of a row's fields, the others NULL.
    QVector<TExValue> ValoresLote(TExIBBatch &lote, const TExXMLNodes &linha, const TExIntercambioTabela &tabela,
                                  bool referenciaObrigatoria = false);
    bool GravarTabelaEmLote(const TLinhas &grupo, const TExIntercambioTabela &tabela, const QString &sql,
                            bool referenciaObrigatoria);
    bool GravarPessoasEmLote(const TLinhas &grupo);
    bool GravarProdutosEmLote(const TLinhas &grupo);

    TExDatabaseLaz &m_database;
    std::function<void()> m_entreLinhas;
    QHash<QString, std::shared_ptr<TExIBStatement>> m_comandos;
    QHash<QString, std::shared_ptr<TExIBBatch>> m_lotes;
    qsizetype m_linhasDaTabela = 0;  // of the table EmGrupos writes
    // Ids already resolved in this import, by table and UUID.
    QHash<QString, QHash<QString, TExValue>> m_ids;
};
