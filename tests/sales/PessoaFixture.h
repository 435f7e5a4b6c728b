#pragma once

#include "ExMetaDataSet.h"
#include "VendasFixture.h"

#include <QDialog>
#include <functional>
#include <memory>

class TDataSet;
class TExDatabaseLaz;
class TFormPessoaEdit;

// The seeded sales database with customers to register and change: in place of the
// customer list, a data set of the people. The customer window opens through
// IncluirPessoa / AlterarPessoa and is shown, active, while a test works on it.
class PessoaTest : public VendasTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    using TAcao = std::function<void(TFormPessoaEdit &)>;
    // Opens a new customer, runs Acao on the shown window, then closes it: with
    // Fechar, dropping what is pending, unless Acao closed it already.
    void Incluir(const TAcao &acao);
    // The same for a customer of the list.
    void Alterar(qint64 id, const TAcao &acao);
    // Other modal windows (searches, dialogs) are answered by this while it is set.
    std::function<int(QDialog &)> Dialogos;

    // A person written straight to the database (a customer; Importado as given) and
    // the list read again.
    void NovaPessoa(qint64 id, const QString &nome, int importado, const QString &cpfCnpj = QString());
    // A row of each sub-record of the person, as the import or an earlier session left them.
    void Telefone(qint64 pessoaId, int ordem, const QString &numero);
    void Internet(qint64 pessoaId, int ordem, int tipo, const QString &endereco);
    // The person as sent to the back office in an export.
    void Exportada(qint64 pessoaId);
    // A second connection to the same database.
    std::unique_ptr<TExDatabaseLaz> OutraConexao();
    // "Field=value" of the columns of a table's rows of the person, a row a line in
    // the order of its Id.
    QStringList Linhas(const QString &tabela, const QString &colunas, qint64 pessoaId);

    // Appends a row to the data set with each field typed as text (as its control
    // would write it) and posts it.
    static void Digitar(TDataSet *ds, const QList<std::pair<QString, QString>> &campos);
    static QString Texto(TDataSet *ds, const char *nome);

    std::unique_ptr<TExMetaDataSet> lista;

private:
    void Abrir(bool incluir, const TAcao &acao);
};
