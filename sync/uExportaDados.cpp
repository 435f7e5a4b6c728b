#include "uExportaDados.h"
#include "uExportaSQL.h"

#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExIntercambioElementos.h"
#include "uConfigGlobal.h"

#include <QHash>
#include <QScopeGuard>

namespace {

// The names of the open statement's columns (their aliases), shared by every row it reads.
std::shared_ptr<const TExIntercambioColunas> Colunas(TExIBStatement &comando)
{
    QStringList nomes;
    const int colunas = comando.FieldCount();
    nomes.reserve(colunas);
    for (int i = 0; i < colunas; ++i)
        nomes << comando.Column(i).Alias;
    return std::make_shared<const TExIntercambioColunas>(std::move(nomes));
}

// The current row's values by column index.
TExIntercambioLinha Linha(TExIBStatement &comando, const std::shared_ptr<const TExIntercambioColunas> &colunas)
{
    const int quantas = static_cast<int>(colunas->Nomes().size());
    QList<TExValue> valores;
    valores.reserve(quantas);
    for (int i = 0; i < quantas; ++i)
        valores << comando.Field(i);
    return TExIntercambioLinha(colunas, std::move(valores));
}

// The first row of the statement run with its one parameter; none when it has no row.
std::optional<TExIntercambioLinha> PrimeiraLinha(TExIBStatement &comando, const TExValue &parametro)
{
    if (comando.ParamCount() > 0)
        comando.SetParam(0, parametro);
    comando.Open();
    const auto fechar = qScopeGuard([&comando] { comando.Close(); });
    if (comando.Eof())
        return std::nullopt;
    return Linha(comando, Colunas(comando));
}

QList<TExIntercambioLinha> Linhas(TExIBStatement &comando, const TExValue &parametro)
{
    QList<TExIntercambioLinha> linhas;
    comando.SetParam(0, parametro);
    comando.Open();
    const auto fechar = qScopeGuard([&comando] { comando.Close(); });
    const auto colunas = Colunas(comando);
    while (!comando.Eof()) {
        linhas << Linha(comando, colunas);
        comando.Next();
    }
    return linhas;
}

// The rows of one element kind of a batch by their owner (the first column), each
// owner's rows in the statement's order.
using TLinhasPorDono = QHash<qint64, QList<TExIntercambioLinha>>;

// Rows read between two repaints of the wait window while a kind is read.
constexpr int kLinhasPorRepintura = 2048;

TLinhasPorDono LinhasPorDono(TExDatabaseLaz &database, const QString &sql, const TExValue &lote,
                             const std::function<void()> &repintar)
{
    TLinhasPorDono porDono;
    const auto comando = database.CreateStatement(sql);
    comando->SetParam(0, lote);
    comando->Open();
    const auto fechar = qScopeGuard([&comando] { comando->Close(); });
    const auto colunas = Colunas(*comando);
    for (int lidas = 0; !comando->Eof(); comando->Next()) {
        if (++lidas % kLinhasPorRepintura == 0)
            repintar();
        porDono[comando->Field(0).AsLargeInt()].append(Linha(*comando, colunas));
    }
    return porDono;
}

// The one row a person has of a kind (PessoaFisica, PessoaCliente); empty when none.
TExIntercambioLinha Unica(const TLinhasPorDono &porDono, qint64 dono)
{
    const auto linhas = porDono.constFind(dono);
    return linhas == porDono.constEnd() || linhas->isEmpty() ? TExIntercambioLinha() : linhas->first();
}

bool Igual(const TExIntercambioLinha &linha, const QString &nome, qint64 valor)
{
    const TExValue v = linha.value(nome);
    return !v.IsNull() && v.AsLargeInt() == valor;
}

qint64 Id(const TExIntercambioLinha &linha)
{
    return linha.value(QStringLiteral("Id")).AsLargeInt();
}

TExIntercambioLinha Registro()
{
    // The company the file names, as the database holds it now.
    const TConfigGlobal &config = ConfigGlobalAtual();
    const QStringList valores = {
        config.RegUUID(),     config.RegChave(),      config.RegNome(),         config.RegNomeUsual(),
        config.RegCPF_CNPJ(), config.RegIE(),         config.RegLogradouro(),   config.RegNumImovel(),
        config.RegCompEndereco(), config.RegBairro(), config.RegCEP(),          config.RegLocalidade(),
        config.RegUF(),       config.RegPais(),       config.RegTelefone(),     config.RegEmail(),
    };
    QList<TExValue> linha;
    for (const QString &valor : valores)
        linha << TExValue(valor);
    return TExIntercambioLinha(std::make_shared<const TExIntercambioColunas>(kRegistroElementos), std::move(linha));
}

// The people of the batch with what each holds: every kind of detail is read for the
// whole batch with one statement and handed to its owners.
void LerPessoas(TExDatabaseLaz &database, const TExValue &lote, TExExportaDados &dados,
                const std::function<void()> &repintar)
{
    for (TExIntercambioLinha &linha : Linhas(*database.CreateStatement(kSQLElementoPessoa), lote)) {
        TExExportaPessoa pessoa;
        pessoa.Pessoa = std::move(linha);
        dados.Pessoas.push_back(std::move(pessoa));
    }
    if (dados.Pessoas.empty())
        return;
    const TLinhasPorDono fisicas = LinhasPorDono(database, kSQLLotePessoaFisica, lote, repintar);
    const TLinhasPorDono clientes = LinhasPorDono(database, kSQLLotePessoaCliente, lote, repintar);
    const TLinhasPorDono telefones = LinhasPorDono(database, kSQLLotePessoaTelefone, lote, repintar);
    const TLinhasPorDono internet = LinhasPorDono(database, kSQLLotePessoaInternet, lote, repintar);
    const TLinhasPorDono contatos = LinhasPorDono(database, kSQLLotePessoaContato, lote, repintar);
    const TLinhasPorDono refs = LinhasPorDono(database, kSQLLotePessoaRef, lote, repintar);
    for (TExExportaPessoa &pessoa : dados.Pessoas) {
        repintar();
        const qint64 id = Id(pessoa.Pessoa);
        if (Igual(pessoa.Pessoa, QStringLiteral("TipoPessoa"), 1))
            pessoa.Fisica = Unica(fisicas, id);
        if (Igual(pessoa.Pessoa, QStringLiteral("Cliente"), 1))
            pessoa.Cliente = Unica(clientes, id);
        pessoa.Telefones = telefones.value(id);
        pessoa.Internet = internet.value(id);
        pessoa.Contatos = contatos.value(id);
        pessoa.Refs = refs.value(id);
    }
}

void LerPedidos(TExDatabaseLaz &database, const TExValue &lote, TExExportaDados &dados,
                const std::function<void()> &repintar)
{
    for (TExIntercambioLinha &linha : Linhas(*database.CreateStatement(kSQLElementoPedido), lote)) {
        TExExportaPedido pedido;
        pedido.Pedido = std::move(linha);
        dados.Pedidos.push_back(std::move(pedido));
    }
    if (dados.Pedidos.empty())
        return;
    const TLinhasPorDono itens = LinhasPorDono(database, kSQLLotePedidoItem, lote, repintar);
    for (TExExportaPedido &pedido : dados.Pedidos) {
        repintar();
        pedido.Itens = itens.value(Id(pedido.Pedido));
    }
}

} // namespace

void LerDadosExportacao(TExDatabaseLaz &database, qint64 id, TExExportaDados &dados,
                        const std::function<void()> &repintar)
{
    {
        const auto exportacao = database.CreateStatement(kSQLElementoExportacao + QString::number(id));
        dados.Exportacao = PrimeiraLinha(*exportacao, TExValue()).value_or(TExIntercambioLinha());
        // The salesperson and the company as the database holds them now (read once here
        // for the whole file): another computer may have imported others meanwhile.
        const auto vendedor =
            database.CreateStatement(kSQLElementoVendedor + QString::number(ConfigGlobalAtual().Vendedor_Id()));
        dados.Vendedor = PrimeiraLinha(*vendedor, TExValue());
    }
    dados.Registro = Registro();
    // Each statement is read whole before the next one runs: no cursor stays open
    // under another.
    const TExValue lote(id);
    LerPessoas(database, lote, dados, repintar);
    LerPedidos(database, lote, dados, repintar);
}
