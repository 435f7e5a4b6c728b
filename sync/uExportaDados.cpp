/*
 * Reads a batch back from the database for the document writer. LerCabecalho fills the header
 * once, then ProximaPessoa and ProximoPedido hand out one person or order per call. The main rows
 * of each kind come from one statement opened on the first call (TPrincipal), and their details
 * come from the TExportaPorDono readers, asked by the owner's Id in the main rows' order. When a
 * kind's main rows run out, its detail readers are closed.
 */
#include "uExportaDados.h"
#include "uExportaLinha.h"
#include "uExportaSQL.h"

#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExIntercambioElementos.h"
#include "uConfigGlobal.h"

#include <QScopeGuard>

namespace {

// The first row of the statement; none when it has no row.
std::optional<TExIntercambioLinha> PrimeiraLinha(TExIBStatement &comando)
{
    comando.Open();
    // Closes the statement on every way out, including a throwing LinhaExportacao.
    const auto fechar = qScopeGuard([&comando] { comando.Close(); });
    if (comando.Eof())
        return std::nullopt;
    return LinhaExportacao(comando, ColunasExportacao(comando));
}

bool Igual(const TExIntercambioLinha &linha, const QString &nome, qint64 valor)
{
    // A null column never counts as equal, so a missing flag reads as "no".
    const TExValue v = linha.value(nome);
    return !v.IsNull() && v.AsLargeInt() == valor;
}

qint64 Id(const TExIntercambioLinha &linha)
{
    return linha.value(QStringLiteral("Id")).AsLargeInt();
}

// The header's company row, rebuilt from the current configuration on each call.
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
    // The sixteen values are paired with the kRegistroElementos columns in the order listed above.
    return TExIntercambioLinha(std::make_shared<const TExIntercambioColunas>(kRegistroElementos), std::move(linha));
}

// The one row a person has of a kind (PessoaFisica, PessoaCliente); empty when none.
TExIntercambioLinha Unica(const QList<TExIntercambioLinha> &linhas)
{
    // Any rows after the first are ignored.
    return linhas.isEmpty() ? TExIntercambioLinha() : linhas.first();
}

} // namespace

TLeituraExportacao::TLeituraExportacao(TExDatabaseLaz &database, qint64 id, std::function<void()> repintar)
    : m_database(database), m_id(id), m_repintar(std::move(repintar)),
      m_fisicas(database, kSQLLotePessoaFisica, TExValue(id), m_repintar),
      m_clientes(database, kSQLLotePessoaCliente, TExValue(id), m_repintar),
      m_telefones(database, kSQLLotePessoaTelefone, TExValue(id), m_repintar),
      m_internet(database, kSQLLotePessoaInternet, TExValue(id), m_repintar),
      m_contatos(database, kSQLLotePessoaContato, TExValue(id), m_repintar),
      m_refs(database, kSQLLotePessoaRef, TExValue(id), m_repintar),
      m_itens(database, kSQLLotePedidoItem, TExValue(id), m_repintar)
{
}

TLeituraExportacao::~TLeituraExportacao() = default;

void TLeituraExportacao::LerCabecalho(TExExportaCabecalho &cabecalho)
{
    const auto exportacao = m_database.CreateStatement(kSQLElementoExportacao + QString::number(m_id));
    // A batch with no row gives an empty row, not an error.
    cabecalho.Exportacao = PrimeiraLinha(*exportacao).value_or(TExIntercambioLinha());
    // The salesperson and the company as the database holds them now (read once here
    // for the whole file): another computer may have imported others meanwhile.
    const auto vendedor =
        m_database.CreateStatement(kSQLElementoVendedor + QString::number(ConfigGlobalAtual().Vendedor_Id()));
    // Stays empty when no salesperson row matches the configured Id.
    cabecalho.Vendedor = PrimeiraLinha(*vendedor);
    cabecalho.Registro = Registro();
}

bool TLeituraExportacao::Proxima(TPrincipal &principal, const QString &sql, TExIntercambioLinha &linha)
{
    // Once the rows have run out, later calls return false without touching the closed statement.
    if (principal.Fim)
        return false;
    if (!principal.Aberto) {
        principal.Comando = m_database.CreateStatement(sql);
        principal.Comando->SetParam(0, TExValue(m_id));
        principal.Comando->Open();
        // The columns are read once per kind and shared by every row of it.
        principal.Colunas = ColunasExportacao(*principal.Comando);
        principal.Aberto = true;
    } else {
        principal.Comando->Next();
    }
    if (principal.Comando->Eof()) {
        principal.Comando->Close();
        principal.Fim = true;
        return false;
    }
    // Runs once before each main row is handed out.
    if (m_repintar)
        m_repintar();
    linha = LinhaExportacao(*principal.Comando, principal.Colunas);
    return true;
}

bool TLeituraExportacao::ProximaPessoa(TExExportaPessoa &pessoa)
{
    TExIntercambioLinha linha;
    if (!Proxima(m_pessoas, kSQLElementoPessoa, linha)) {
        for (TExportaPorDono *tipo : {&m_fisicas, &m_clientes, &m_telefones, &m_internet, &m_contatos, &m_refs})
            tipo->Fechar();
        return false;
    }
    const qint64 id = Id(linha);
    // Every kind is passed to the person, so that the next person's rows come next.
    const TExIntercambioLinha fisica = Unica(m_fisicas.Linhas(id));
    const TExIntercambioLinha cliente = Unica(m_clientes.Linhas(id));
    // The PessoaFisica row is kept only when TipoPessoa is 1, and the PessoaCliente row only when
    // Cliente is 1. For example, a person with TipoPessoa 2 still has their PessoaFisica rows
    // read, so the cursor moves past them, but Fisica stays empty.
    pessoa.Fisica = Igual(linha, QStringLiteral("TipoPessoa"), 1) ? fisica : TExIntercambioLinha();
    pessoa.Cliente = Igual(linha, QStringLiteral("Cliente"), 1) ? cliente : TExIntercambioLinha();
    pessoa.Telefones = m_telefones.Linhas(id);
    pessoa.Internet = m_internet.Linhas(id);
    pessoa.Contatos = m_contatos.Linhas(id);
    pessoa.Refs = m_refs.Linhas(id);
    // Moved only after the Id and flags have been read from it.
    pessoa.Pessoa = std::move(linha);
    return true;
}

bool TLeituraExportacao::ProximoPedido(TExExportaPedido &pedido)
{
    TExIntercambioLinha linha;
    if (!Proxima(m_pedidos, kSQLElementoPedido, linha)) {
        // The last order has been written, so the items' cursor is no longer needed.
        m_itens.Fechar();
        return false;
    }
    pedido.Itens = m_itens.Linhas(Id(linha));
    pedido.Pedido = std::move(linha);
    return true;
}
