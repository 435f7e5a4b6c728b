/*
 * Builds an exchange file as an XML tree and writes it with the program's exchange writer, and
 * sums up what importing such a file left in a database. Gerar writes the header (date, time,
 * generator) first, then the country, states, places, people with their sub-tables, price tables,
 * manufacturers and products. Rows point to rows written earlier in the file by UUID strings that
 * N builds. Resumo reads one row of counts and sums, so two databases that imported the same file
 * can be compared as one string.
 */
#include "IntercambioGerado.h"

#include "BenchTable.h"
#include "ExIntercambio.h"
#include "ExXMLDoc.h"

#include <QDateTime>

namespace IntercambioGerado {

namespace {

// Joins a prefix and a number, e.g. N("UF-", 3) gives "UF-3". Both the UUIDs and the references to
// them are built here, so they match.
QString N(const char *prefix, int i)
{
    return QString::fromUtf8(prefix) + QString::number(i);
}

// Returns the new child, so a table and its first row can be chained, as in Add(Add(&raiz,
// "TabelaPais"), "Pais").
TExXMLNode *Add(TExXMLNode *node, const char *name, const QString &value = QString())
{
    return node->AddNode(QString::fromLatin1(name), value);
}

} // namespace

void Gerar(const QString &fileName, int quantosProdutos, int quantasPessoas)
{
    TExXMLDoc doc;
    TExXMLNode &raiz = doc.NewRoot(QStringLiteral("Arquivo"));
    const QDateTime agora = QDateTime::currentDateTime();
    // Taken from the current clock, so two files generated at different moments differ here even
    // when their rows are the same.
    raiz.AddNode(QStringLiteral("Data"), IntercambioData(agora.date()));
    raiz.AddNode(QStringLiteral("Hora"), IntercambioHora(agora.time()));
    TExXMLNode *gerador = Add(&raiz, "Gerador");
    Add(gerador, "Id", QStringLiteral("QIVLUME"));
    Add(gerador, "Versao", QStringLiteral("4.2.0.0"));

    TExXMLNode *linha = Add(Add(&raiz, "TabelaPais"), "Pais");
    Add(linha, "UUID", QStringLiteral("PAIS-1"));
    Add(linha, "Codigo", QStringLiteral("1058"));
    Add(linha, "Nome", QStringLiteral("Brasil"));
    TExXMLNode *ufs = Add(&raiz, "TabelaUF");
    for (int i = 1; i <= kUFs; ++i) {
        linha = Add(ufs, "UF");
        Add(linha, "UUID", N("UF-", i));
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "Nome", N("Estado ", i));
        Add(linha, "Sigla", N("E", i));
        Add(linha, "Pais_UUID", QStringLiteral("PAIS-1"));
    }
    TExXMLNode *localidades = Add(&raiz, "TabelaLocalidade");
    for (int i = 1; i <= kLocalidades; ++i) {
        linha = Add(localidades, "Localidade");
        Add(linha, "UUID", N("LOC-", i));
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "Nome", N("São Cidade ", i));
        // The modulo keeps the state within 1..kUFs: place 27 gives 27 % 27 + 1 = UF-1, and place
        // 28 gives UF-2.
        Add(linha, "UF_UUID", N("UF-", i % kUFs + 1));
    }
    TExXMLNode *pessoas = Add(&raiz, "TabelaPessoa");
    for (int i = 1; i <= quantasPessoas; ++i) {
        linha = Add(pessoas, "Pessoa");
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "UUID", N("PES-", i));
        Add(linha, "Nome", N("José da Silva ", i));
        Add(linha, "TipoPessoa", QStringLiteral("1"));
        // Gives a distinct number per person, e.g. person 5 gets 10000000005.
        Add(linha, "CPF_CNPJ", QString::number(10000000000LL + i));
        Add(linha, "Logradouro", N("Rua ", i));
        Add(linha, "NumImovel", QString::number(i % 999));
        Add(linha, "Bairro", QStringLiteral("Centro"));
        Add(linha, "CEP", QStringLiteral("13000-000"));
        // Places cycle the same way: person 500 gets LOC-1, and person 1 gets LOC-2.
        Add(linha, "Localidade_UUID", N("LOC-", i % kLocalidades + 1));
        Add(linha, "Cliente", QStringLiteral("1"));
        Add(linha, "DataCad", QStringLiteral("01/02/2024"));
        TExXMLNode *fisica = Add(linha, "PessoaFisica");
        Add(fisica, "RG", QString::number(900000 + i));
        TExXMLNode *telefones = Add(linha, "TabelaPessoaTelefone");
        for (int t = 1; t <= 2; ++t) {
            TExXMLNode *fone = Add(telefones, "PessoaTelefone");
            Add(fone, "Ordem", QString::number(t));
            // Pads the person number to four digits: person 7, phone 2 gives "(19) 92-0007". Above
            // 9999 the number just grows wider.
            Add(fone, "Numero", QStringLiteral("(19) 9%1-%2").arg(t).arg(i, 4, 10, QLatin1Char('0')));
        }
        TExXMLNode *internet = Add(Add(linha, "TabelaPessoaInternet"), "PessoaInternet");
        Add(internet, "Ordem", QStringLiteral("1"));
        Add(internet, "Tipo", QStringLiteral("1"));
        Add(internet, "Endereco", QStringLiteral("cliente%1@exemplo.com.br").arg(i));
    }
    TExXMLNode *tabelas = Add(&raiz, "TabelaTabelaPreco");
    for (int i = 1; i <= kTabelasPreco; ++i) {
        linha = Add(tabelas, "TabelaPreco");
        Add(linha, "UUID", N("TAB-", i));
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "Nome", N("Tabela ", i));
        Add(linha, "Coeficiente", QStringLiteral("1,05"));
    }
    TExXMLNode *fabricantes = Add(&raiz, "TabelaFabricante");
    for (int i = 1; i <= kFabricantes; ++i) {
        linha = Add(fabricantes, "Fabricante");
        Add(linha, "UUID", N("FAB-", i));
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "Nome", N("Fabricante ", i));
    }
    TExXMLNode *produtos = Add(&raiz, "TabelaProduto");
    for (int i = 1; i <= quantosProdutos; ++i) {
        linha = Add(produtos, "Produto");
        Add(linha, "UUID", N("PROD-", i));
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "CodigoBarras", QString::number(7890000000000LL + i));
        Add(linha, "Descricao", N("Produto de teste número ", i));
        Add(linha, "Unidade", QStringLiteral("UN"));
        // Manufacturers cycle like the places: product 50 gets FAB-1.
        Add(linha, "Fabricante_UUID", N("FAB-", i % kFabricantes + 1));
        // Prices repeat with a cycle. Product 501 costs "1,25" and sells for "501,99", while
        // product 700 sells for "0,99". Resumo's sum of PrecoVenda depends on these values.
        Add(linha, "PrecoCusto", QStringLiteral("%1,25").arg(i % 500));
        Add(linha, "PrecoVenda", QStringLiteral("%1,99").arg(i % 700));
        TExXMLNode *coeficientes = Add(linha, "TabelaTabelaPrecoProd");
        for (int t = 1; t <= 2; ++t) {
            TExXMLNode *c = Add(coeficientes, "TabelaPrecoProd");
            // The two coefficients point to TAB-1 and TAB-2, and the promotion below points to
            // TAB-3. So kTabelasPreco must stay at least 3 for every reference to name a written
            // table.
            Add(c, "TabelaPreco_UUID", N("TAB-", t));
            Add(c, "Coeficiente", QStringLiteral("1,%1").arg(t));
        }
        TExXMLNode *promocao = Add(Add(linha, "TabelaPromocao"), "Promocao");
        Add(promocao, "TabelaPreco_UUID", QStringLiteral("TAB-3"));
        Add(promocao, "Coeficiente", QStringLiteral("0,9"));
        Add(promocao, "DataInicial", QStringLiteral("01/01/2026"));
        Add(promocao, "DataFinal", QStringLiteral("31/12/2026"));
    }
    // The whole tree is held in memory until this single write, so generation memory grows with
    // both counts.
    GravarArquivoIntercambio(doc, fileName);
}

QString Resumo(TExDatabaseLaz &db)
{
    // MAX(Id) can differ between two imports that assigned product ids differently, even when
    // every count matches.
    return BenchTable::Row(
        db, QStringLiteral("SELECT (SELECT COUNT(*) FROM Produto), (SELECT SUM(PrecoVenda) FROM Produto), "
                           "(SELECT COUNT(*) FROM TabelaPrecoProd), (SELECT COUNT(*) FROM Promocao), "
                           "(SELECT COUNT(*) FROM Pessoa), (SELECT COUNT(*) FROM PessoaTelefone), "
                           "(SELECT MAX(Id) FROM Produto) FROM RDB$DATABASE"));
}

} // namespace IntercambioGerado
