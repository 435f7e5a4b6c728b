/*
 * Fills in the detail rows of each exported person and order, one query per owner row: six
 * statements are prepared once and reused for every person, then one statement for every order's
 * items. Each statement takes the owner's Id as its only parameter, and its rows become maps from
 * column alias to field value.
 */
#include "ExportaPorLinha.h"

#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"

namespace {

// Opens, reads every row and closes the statement, so it can be reused for the next owner; an
// owner with no rows gets an empty list.
QList<TExIntercambioLinha> LinhasDe(TExIBStatement &comando, const TExValue &dono)
{
    QList<TExIntercambioLinha> linhas;
    comando.SetParam(0, dono);
    comando.Open();
    for (; !comando.Eof(); comando.Next()) {
        TExIntercambioLinha linha;
        for (int i = 0; i < comando.FieldCount(); ++i)
            linha.insert(comando.Column(i).Alias, comando.Field(i));
        linhas << linha;
    }
    comando.Close();
    return linhas;
}

TExIntercambioLinha PrimeiraDe(TExIBStatement &comando, const TExValue &dono)
{
    const QList<TExIntercambioLinha> linhas = LinhasDe(comando, dono);
    return linhas.isEmpty() ? TExIntercambioLinha() : linhas.first();
}

// A null, or any value other than 1, counts as false.
bool Igual1(const TExIntercambioLinha &linha, const char *nome)
{
    const TExValue valor = linha.value(QString::fromLatin1(nome));
    return !valor.IsNull() && valor.AsLargeInt() == 1;
}

}  // namespace

void LerDetalhesPorLinha(TExDatabaseLaz &database, TExExportaDados &dados)
{
    const auto fisica = database.CreateStatement(kSQLPorLinhaPessoaFisica);
    const auto cliente = database.CreateStatement(kSQLPorLinhaPessoaCliente);
    const auto telefones = database.CreateStatement(kSQLPorLinhaPessoaTelefone);
    const auto internet = database.CreateStatement(kSQLPorLinhaPessoaInternet);
    const auto contatos = database.CreateStatement(kSQLPorLinhaPessoaContato);
    const auto refs = database.CreateStatement(kSQLPorLinhaPessoaRef);
    for (TExExportaPessoa &pessoa : dados.Pessoas) {
        const TExValue id = pessoa.Pessoa.value(QStringLiteral("Id"));
        // Fisica and Cliente are read only when TipoPessoa or Cliente is 1 and keep only the first
        // row; otherwise they are left empty.
        pessoa.Fisica = Igual1(pessoa.Pessoa, "TipoPessoa") ? PrimeiraDe(*fisica, id) : TExIntercambioLinha();
        pessoa.Cliente = Igual1(pessoa.Pessoa, "Cliente") ? PrimeiraDe(*cliente, id) : TExIntercambioLinha();
        pessoa.Telefones = LinhasDe(*telefones, id);
        pessoa.Internet = LinhasDe(*internet, id);
        pessoa.Contatos = LinhasDe(*contatos, id);
        pessoa.Refs = LinhasDe(*refs, id);
    }
    const auto itens = database.CreateStatement(kSQLPorLinhaPedidoItem);
    for (TExExportaPedido &pedido : dados.Pedidos)
        pedido.Itens = LinhasDe(*itens, pedido.Pedido.value(QStringLiteral("Id")));
}
