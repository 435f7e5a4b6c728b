/*
 * Reads one export batch into a TExExportaDados: the export row, the seller row, a registration
 * row built from the global settings, then the batch's people and orders, each with its detail
 * rows. Each row is a map from column alias to value, taken by Linha from the statement's current
 * position. Every statement is opened, read and closed by a scope guard before the next one opens.
 * The main lists are read whole before any detail statement runs. The repintar callback is called
 * once per person and once per order, so the caller can repaint its window during a long read.
 */
#include "uExportaDados.h"
#include "uExportaSQL.h"

#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExIntercambioElementos.h"
#include "uConfigGlobal.h"

#include <QScopeGuard>

namespace {

// The current row by column alias.
TExIntercambioLinha Linha(TExIBStatement &comando)
{
    TExIntercambioLinha linha;
    const int colunas = comando.FieldCount();
    for (int i = 0; i < colunas; ++i)
        linha.insert(comando.Column(i).Alias, comando.Field(i));
    return linha;
}

// The first row of the statement run with its one parameter; none when it has no row.
std::optional<TExIntercambioLinha> PrimeiraLinha(TExIBStatement &comando, const TExValue &parametro)
{
    // Statements whose SQL already has its id spliced in have no parameter; this check lets them
    // run with the empty TExValue they are given.
    if (comando.ParamCount() > 0)
        comando.SetParam(0, parametro);
    comando.Open();
    // The guard closes the cursor on every return, also when Linha throws, so the same statement
    // can be opened again for the next person or order.
    const auto fechar = qScopeGuard([&comando] { comando.Close(); });
    // Callers either turn this into an empty row (Exportacao, Fisica, Cliente) or keep it as an
    // optional (Vendedor).
    if (comando.Eof())
        return std::nullopt;
    return Linha(comando);
}

// Every row in cursor order, or an empty list when there is none. Unlike PrimeiraLinha, parameter
// 0 is always set, so the statement must have one.
QList<TExIntercambioLinha> Linhas(TExIBStatement &comando, const TExValue &parametro)
{
    QList<TExIntercambioLinha> linhas;
    comando.SetParam(0, parametro);
    comando.Open();
    const auto fechar = qScopeGuard([&comando] { comando.Close(); });
    while (!comando.Eof()) {
        linhas << Linha(comando);
        // Without Next the loop would read the first row forever.
        comando.Next();
    }
    return linhas;
}

// A NULL value never matches, so a person whose TipoPessoa is NULL gets no physical-person row.
bool Igual(const TExIntercambioLinha &linha, const QString &nome, qint64 valor)
{
    const TExValue v = linha.value(nome);
    return !v.IsNull() && v.AsLargeInt() == valor;
}

// Pairs each name of kRegistroElementos with the value at the same position, so the 16 values must
// stay in that list's order and be at least as many as its names.
TExIntercambioLinha Registro()
{
    const TConfigGlobal &config = ConfigGlobal();
    const QStringList valores = {
        config.RegUUID(),     config.RegChave(),      config.RegNome(),         config.RegNomeUsual(),
        config.RegCPF_CNPJ(), config.RegIE(),         config.RegLogradouro(),   config.RegNumImovel(),
        config.RegCompEndereco(), config.RegBairro(), config.RegCEP(),          config.RegLocalidade(),
        config.RegUF(),       config.RegPais(),       config.RegTelefone(),     config.RegEmail(),
    };
    TExIntercambioLinha linha;
    for (qsizetype i = 0; i < kRegistroElementos.size(); ++i)
        linha.insert(kRegistroElementos[i], TExValue(valores[i]));
    return linha;
}

// The people of the batch; each detail statement is prepared once for all of them.
void LerPessoas(TExDatabaseLaz &database, TExExportaDados &dados,
                const std::function<void()> &repintar)
{
    // Prepared once and reused for every person: only the parameter changes between runs.
    const auto fisica = database.CreateStatement(kSQLElementoPessoaFisica);
    const auto cliente = database.CreateStatement(kSQLElementoPessoaCliente);
    const auto telefones = database.CreateStatement(kSQLElementoPessoaTelefone);
    const auto internet = database.CreateStatement(kSQLElementoPessoaInternet);
    const auto contatos = database.CreateStatement(kSQLElementoPessoaContato);
    const auto refs = database.CreateStatement(kSQLElementoPessoaRef);
    for (TExExportaPessoa &pessoa : dados.Pessoas) {
        repintar();
        const TExValue pessoaId = pessoa.Pessoa.value(QStringLiteral("Id"));
        // Example: TipoPessoa 1 and Cliente 0 reads the physical-person row only; Pessoa.Cliente
        // keeps its default empty row.
        if (Igual(pessoa.Pessoa, QStringLiteral("TipoPessoa"), 1))
            pessoa.Fisica = PrimeiraLinha(*fisica, pessoaId).value_or(TExIntercambioLinha());
        if (Igual(pessoa.Pessoa, QStringLiteral("Cliente"), 1))
            pessoa.Cliente = PrimeiraLinha(*cliente, pessoaId).value_or(TExIntercambioLinha());
        pessoa.Telefones = Linhas(*telefones, pessoaId);
        pessoa.Internet = Linhas(*internet, pessoaId);
        pessoa.Contatos = Linhas(*contatos, pessoaId);
        pessoa.Refs = Linhas(*refs, pessoaId);
    }
}

} // namespace

void LerDadosExportacao(TExDatabaseLaz &database, qint64 id, TExExportaDados &dados,
                        const std::function<void()> &repintar)
{
    const TExValue exportacaoId(id);
    {
        // Both ids go into the SQL as numbers, so these statements take no parameter and the
        // TExValue() passed is skipped. The braces free both statements before the people are
        // read.
        const auto exportacao = database.CreateStatement(kSQLElementoExportacao + QString::number(id));
        dados.Exportacao = PrimeiraLinha(*exportacao, TExValue()).value_or(TExIntercambioLinha());
        const auto vendedor =
            database.CreateStatement(kSQLElementoVendedor + QString::number(ConfigGlobal().Vendedor_Id()));
        // A missing seller leaves Vendedor empty rather than an empty row, so readers can tell "no
        // seller" apart.
        dados.Vendedor = PrimeiraLinha(*vendedor, TExValue());
    }
    dados.Registro = Registro();

    // The main rows are read whole first: a detail query never runs under an open cursor.
    const auto pessoas = database.CreateStatement(kSQLElementoPessoa);
    for (TExIntercambioLinha &linha : Linhas(*pessoas, exportacaoId)) {
        TExExportaPessoa pessoa;
        pessoa.Pessoa = std::move(linha);
        dados.Pessoas.push_back(std::move(pessoa));
    }
    // Runs only after the whole person list is built, so no detail query runs under the people
    // cursor.
    LerPessoas(database, dados, repintar);

    const auto pedidos = database.CreateStatement(kSQLElementoPedido);
    const auto itens = database.CreateStatement(kSQLElementoPedidoItem);
    // Orders follow the same order as people: the list is complete before any item query opens.
    for (TExIntercambioLinha &linha : Linhas(*pedidos, exportacaoId)) {
        TExExportaPedido pedido;
        pedido.Pedido = std::move(linha);
        dados.Pedidos.push_back(std::move(pedido));
    }
    for (TExExportaPedido &pedido : dados.Pedidos) {
        repintar();
        // Each order's items are looked up by that order's own Id column.
        pedido.Itens = Linhas(*itens, pedido.Pedido.value(QStringLiteral("Id")));
    }
}
