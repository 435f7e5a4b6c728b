/*
 * Rebuilds an export batch the way the older per-row path read and wrote it, as a reference for
 * tests. LerDadosExportacao reads the batch whole through TLeituraExportacao: the header first,
 * then the people, then the orders. LerDetalhesPorLinha then refills each person's and each
 * order's detail rows, running one parameterised query per owner. DocumentoComoAntes passes the
 * result to MontarDocumento, which builds the exchange document node by node in the XML model, and
 * returns the saved bytes. The helpers turn statement rows into rows keyed by column alias, and
 * turn those rows into nested XML elements.
 */
#include "ExportaPorLinha.h"

#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExIntercambio.h"
#include "ExIntercambioElementos.h"
#include "ExXMLDoc.h"
#include "uExportaDados.h"

#include <QBuffer>

namespace {

// Binds Dono to the statement's first parameter, runs it and collects every row as a map from
// column alias to field value, in result order. The statement is closed afterwards so the next
// owner can reopen it. No matching row gives an empty list.
QList<TExIntercambioLinha> LinhasDe(TExIBStatement &comando, const TExValue &dono)
{
    QList<TExIntercambioLinha> linhas;
    comando.SetParam(0, dono);
    comando.Open();
    for (; !comando.Eof(); comando.Next()) {
        TExIntercambioLinha linha;
        for (int i = 0; i < comando.FieldCount(); ++i)
            linha.insert(comando.Column(i).Alias, comando.Field(i));
        // Each row is stored as a separate copy, so reusing the loop's row object in the next
        // iteration does not change earlier entries.
        linhas << linha;
    }
    // Closing here lets LerDetalhesPorLinha reuse one prepared statement for every person or
    // order.
    comando.Close();
    return linhas;
}

// Keeps only the first row and drops any further rows. No row gives a default (empty) row, so
// AddChildren then writes each name from a default-constructed value.
TExIntercambioLinha PrimeiraDe(TExIBStatement &comando, const TExValue &dono)
{
    const QList<TExIntercambioLinha> linhas = LinhasDe(comando, dono);
    return linhas.isEmpty() ? TExIntercambioLinha() : linhas.first();
}

// Children follow the order of Names, not the order of the row's keys. A name missing from Values
// is looked up as a default-constructed TExValue.
void AddChildren(TExXMLNode &node, const QStringList &names, const TExIntercambioLinha &values)
{
    for (const QString &name : names)
        node.AddNode(name, IntercambioValor(values.value(name)));
}

TExXMLNode &AddElement(TExXMLNode &parent, const QString &name, const QStringList &names,
                       const TExIntercambioLinha &values)
{
    // Returns the new node so that callers can nest more elements under it, as AddPessoa and the
    // orders loop do.
    TExXMLNode &node = *parent.AddNode(name);
    AddChildren(node, names, values);
    return node;
}

void AddRows(TExXMLNode &parent, const QString &container, const QString &row, const QStringList &names,
             const QList<TExIntercambioLinha> &rows)
{
    // The container node is added even when Rows is empty, and one child is added per row in list
    // order.
    TExXMLNode &list = *parent.AddNode(container);
    for (const TExIntercambioLinha &values : rows)
        AddElement(list, row, names, values);
}

// A null value never matches. For example, a null TipoPessoa adds no PessoaFisica element, and
// neither does TipoPessoa 2.
bool HasValue(const TExIntercambioLinha &values, const QString &name, qint64 expected)
{
    const TExValue value = values.value(name);
    return !value.IsNull() && value.AsLargeInt() == expected;
}

// Children go in a fixed order: the person's own fields, then PessoaFisica (only when TipoPessoa
// is 1), then PessoaCliente (only when Cliente is 1), then the phone, internet, contact and
// reference tables.
void AddPessoa(TExXMLNode &list, const TExExportaPessoa &pessoa)
{
    TExXMLNode &node = AddElement(list, QStringLiteral("Pessoa"), kPessoaElementos, pessoa.Pessoa);
    if (HasValue(pessoa.Pessoa, QStringLiteral("TipoPessoa"), 1))
        AddElement(node, QStringLiteral("PessoaFisica"), kPessoaFisicaElementos, pessoa.Fisica);
    if (HasValue(pessoa.Pessoa, QStringLiteral("Cliente"), 1))
        AddElement(node, QStringLiteral("PessoaCliente"), kPessoaClienteElementos, pessoa.Cliente);
    AddRows(node, QStringLiteral("TabelaPessoaTelefone"), QStringLiteral("PessoaTelefone"), kPessoaTelefoneElementos,
            pessoa.Telefones);
    AddRows(node, QStringLiteral("TabelaPessoaInternet"), QStringLiteral("PessoaInternet"), kPessoaInternetElementos,
            pessoa.Internet);
    AddRows(node, QStringLiteral("TabelaPessoaContato"), QStringLiteral("PessoaContato"), kPessoaContatoElementos,
            pessoa.Contatos);
    AddRows(node, QStringLiteral("TabelaPessoaRef"), QStringLiteral("PessoaRef"), kPessoaRefElementos, pessoa.Refs);
}

void MontarDocumento(const TExExportaDados &dados, TExXMLDoc &doc)
{
    // The root's children follow this fixed order: Data, Hora, Gerador, Exportacao, Registro,
    // Vendedor when present, TabelaPessoa, TabelaPedido.
    TExXMLNode &root = doc.NewRoot(kIntercambioRaiz);
    root.AddNode(QStringLiteral("Data"), IntercambioData(dados.Momento.date()));
    root.AddNode(QStringLiteral("Hora"), IntercambioHora(dados.Momento.time()));

    TExXMLNode &gerador = *root.AddNode(QStringLiteral("Gerador"));
    gerador.AddNode(QStringLiteral("Id"), kGeradorId);
    gerador.AddNode(QStringLiteral("Nome"), kGeradorNome);
    gerador.AddNode(QStringLiteral("Versao"), dados.Versao);
    gerador.AddNode(QStringLiteral("Plataforma"), kGeradorPlataforma);

    AddElement(root, QStringLiteral("Exportacao"), kExportacaoElementos, dados.Exportacao);
    AddElement(root, QStringLiteral("Registro"), kRegistroElementos, dados.Registro);
    // Vendedor is tested for emptiness and then dereferenced, so the Vendedor element is written
    // only when the batch carries a salesperson.
    if (dados.Vendedor)
        AddElement(root, QStringLiteral("Vendedor"), kVendedorElementos, *dados.Vendedor);

    TExXMLNode &pessoas = *root.AddNode(QStringLiteral("TabelaPessoa"));
    for (const TExExportaPessoa &pessoa : dados.Pessoas)
        AddPessoa(pessoas, pessoa);

    TExXMLNode &pedidos = *root.AddNode(QStringLiteral("TabelaPedido"));
    for (const TExExportaPedido &pedido : dados.Pedidos) {
        TExXMLNode &node = AddElement(pedidos, QStringLiteral("Pedido"), kPedidoElementos, pedido.Pedido);
        AddRows(node, QStringLiteral("TabelaPedidoItem"), QStringLiteral("PedidoItem"), kPedidoItemElementos,
                pedido.Itens);
    }
}

}  // namespace

// Reads the header, then pulls people until ProximaPessoa returns false, then orders until
// ProximoPedido does. The same loop variable is refilled on each step, and push_back stores a copy
// of it.
void LerDadosExportacao(TExDatabaseLaz &database, qint64 lote, TExExportaDados &dados)
{
    TLeituraExportacao leitura(database, lote, nullptr);
    leitura.LerCabecalho(dados);
    for (TExExportaPessoa pessoa; leitura.ProximaPessoa(pessoa);)
        dados.Pessoas.push_back(pessoa);
    for (TExExportaPedido pedido; leitura.ProximoPedido(pedido);)
        dados.Pedidos.push_back(pedido);
}

void LerDetalhesPorLinha(TExDatabaseLaz &database, TExExportaDados &dados)
{
    // Each statement is prepared once and reopened for every person with that person's Id through
    // LinhasDe.
    const auto fisica = database.CreateStatement(kSQLPorLinhaPessoaFisica);
    const auto cliente = database.CreateStatement(kSQLPorLinhaPessoaCliente);
    const auto telefones = database.CreateStatement(kSQLPorLinhaPessoaTelefone);
    const auto internet = database.CreateStatement(kSQLPorLinhaPessoaInternet);
    const auto contatos = database.CreateStatement(kSQLPorLinhaPessoaContato);
    const auto refs = database.CreateStatement(kSQLPorLinhaPessoaRef);
    for (TExExportaPessoa &pessoa : dados.Pessoas) {
        const TExValue id = pessoa.Pessoa.value(QStringLiteral("Id"));
        const bool fisicaLida = HasValue(pessoa.Pessoa, QStringLiteral("TipoPessoa"), 1);
        const bool clienteLido = HasValue(pessoa.Pessoa, QStringLiteral("Cliente"), 1);
        // Fisica and Cliente are queried only when their flags are 1. Otherwise they are cleared,
        // so nothing the program read there survives.
        pessoa.Fisica = fisicaLida ? PrimeiraDe(*fisica, id) : TExIntercambioLinha();
        pessoa.Cliente = clienteLido ? PrimeiraDe(*cliente, id) : TExIntercambioLinha();
        pessoa.Telefones = LinhasDe(*telefones, id);
        pessoa.Internet = LinhasDe(*internet, id);
        pessoa.Contatos = LinhasDe(*contatos, id);
        pessoa.Refs = LinhasDe(*refs, id);
    }
    // The items statement is prepared after the people loop and reopened with each order's Id.
    const auto itens = database.CreateStatement(kSQLPorLinhaPedidoItem);
    for (TExExportaPedido &pedido : dados.Pedidos)
        pedido.Itens = LinhasDe(*itens, pedido.Pedido.value(QStringLiteral("Id")));
}

QByteArray DocumentoComoAntes(const TExExportaDados &dados)
{
    TExXMLDoc doc;
    MontarDocumento(dados, doc);
    // An in-memory buffer receives the saved document, and its whole contents are returned as
    // bytes.
    QBuffer buffer;
    buffer.open(QIODevice::ReadWrite);
    doc.SaveToStream(buffer);
    return buffer.data();
}
