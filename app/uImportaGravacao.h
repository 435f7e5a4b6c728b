#pragma once

#include "ExValue.h"

#include <QHash>
#include <QString>
#include <functional>
#include <memory>

class TExDatabaseLaz;
class TExIBStatement;
class TExXMLNodes;
struct TExIntercambioTabela;

// Writes the tables, the registration and the settings of one exchange document into
// the database. Runs inside the caller's transaction; every statement is prepared once
// per import and every value travels as a parameter.
class TImportaGravacao
{
public:
    // EntreLinhas runs before each row (the wait window repaints there).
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
    void DefinirParametros(TExIBStatement &comando, const TExXMLNodes &linha, const TExIntercambioTabela &tabela,
                           bool referenciaObrigatoria = false);

    TExDatabaseLaz &m_database;
    std::function<void()> m_entreLinhas;
    QHash<QString, std::shared_ptr<TExIBStatement>> m_comandos;
    // Ids already resolved in this import, by table and UUID.
    QHash<QString, QHash<QString, TExValue>> m_ids;
};
