// Imports a generated exchange file through the program's import into a fresh
// database twice in each run: once opened by the embedded engine (the baseline) and
// once through a Firebird server on this machine that the benchmark starts itself,
// and prints the server/embedded ratio at two sizes of file by default, and the
// growth k of both over the rows of the file. Both databases must end with the same
// rows.
//
//   bench_import_server [--products 5000,20000] [--people 1250,5000] [--runs 3]

#include "BenchTable.h"
#include "ExDatabaseLaz.h"
#include "ExInstalacao.h"
#include "ExIntercambio.h"
#include "ExSeams.h"
#include "ExXMLDoc.h"
#include "PrivateFirebird.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uImporta.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int kUFs = 27, kLocalidades = 500, kTabelasPreco = 3, kFabricantes = 50;

struct Tamanho
{
    int Produtos;
    int Pessoas;

    // The rows the file holds: each product with two coefficients and a promotion,
    // each person with a physical person, two phones and an e-mail address, the
    // country and the places, the price tables and the manufacturers.
    double Linhas() const
    {
        return 4.0 * Produtos + 5.0 * Pessoas + 1 + kUFs + kLocalidades + kTabelasPreco + kFabricantes;
    }
};

QString N(const char *prefix, int i)
{
    return QString::fromLatin1(prefix) + QString::number(i);
}

TExXMLNode *Add(TExXMLNode *node, const char *name, const QString &value = QString())
{
    return node->AddNode(QString::fromLatin1(name), value);
}

// A company's file: products with two price coefficients and a promotion each,
// people with two phones, an e-mail address and an address, and their places.
void GerarArquivo(const QString &fileName, const Tamanho &t)
{
    TExXMLDoc doc;
    TExXMLNode &raiz = doc.NewRoot(QStringLiteral("Arquivo"));
    const QDateTime agora = QDateTime::currentDateTime();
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
        Add(linha, "UF_UUID", N("UF-", i % kUFs + 1));
    }
    TExXMLNode *pessoas = Add(&raiz, "TabelaPessoa");
    for (int i = 1; i <= t.Pessoas; ++i) {
        linha = Add(pessoas, "Pessoa");
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "UUID", N("PES-", i));
        Add(linha, "Nome", N("José da Silva ", i));
        Add(linha, "TipoPessoa", QStringLiteral("1"));
        Add(linha, "CPF_CNPJ", QString::number(10000000000LL + i));
        Add(linha, "Logradouro", N("Rua ", i));
        Add(linha, "NumImovel", QString::number(i % 999));
        Add(linha, "Bairro", QStringLiteral("Centro"));
        Add(linha, "CEP", QStringLiteral("13000-000"));
        Add(linha, "Localidade_UUID", N("LOC-", i % kLocalidades + 1));
        Add(linha, "Cliente", QStringLiteral("1"));
        Add(linha, "DataCad", QStringLiteral("01/02/2024"));
        Add(Add(linha, "PessoaFisica"), "RG", QString::number(900000 + i));
        TExXMLNode *telefones = Add(linha, "TabelaPessoaTelefone");
        for (int f = 1; f <= 2; ++f) {
            TExXMLNode *fone = Add(telefones, "PessoaTelefone");
            Add(fone, "Ordem", QString::number(f));
            Add(fone, "Numero", QStringLiteral("(19) 9%1-%2").arg(f).arg(i, 4, 10, QLatin1Char('0')));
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
    for (int i = 1; i <= t.Produtos; ++i) {
        linha = Add(produtos, "Produto");
        Add(linha, "UUID", N("PROD-", i));
        Add(linha, "Codigo", QString::number(i));
        Add(linha, "CodigoBarras", QString::number(7890000000000LL + i));
        Add(linha, "Descricao", N("Produto de teste número ", i));
        Add(linha, "Unidade", QStringLiteral("UN"));
        Add(linha, "Fabricante_UUID", N("FAB-", i % kFabricantes + 1));
        Add(linha, "PrecoCusto", QStringLiteral("%1,25").arg(i % 500));
        Add(linha, "PrecoVenda", QStringLiteral("%1,99").arg(i % 700));
        TExXMLNode *coeficientes = Add(linha, "TabelaTabelaPrecoProd");
        for (int c = 1; c <= 2; ++c) {
            TExXMLNode *coeficiente = Add(coeficientes, "TabelaPrecoProd");
            Add(coeficiente, "TabelaPreco_UUID", N("TAB-", c));
            Add(coeficiente, "Coeficiente", QStringLiteral("1,%1").arg(c));
        }
        TExXMLNode *promocao = Add(Add(linha, "TabelaPromocao"), "Promocao");
        Add(promocao, "TabelaPreco_UUID", QStringLiteral("TAB-3"));
        Add(promocao, "Coeficiente", QStringLiteral("0,9"));
        Add(promocao, "DataInicial", QStringLiteral("01/01/2026"));
        Add(promocao, "DataFinal", QStringLiteral("31/12/2026"));
    }
    GravarArquivoIntercambio(doc, fileName);
}

// A few counts and sums that two equal imports share.
QString Resumo(TExDatabaseLaz &db)
{
    auto query = db.CreateStatement(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM Produto) || '/' || (SELECT SUM(PrecoVenda) FROM Produto) || '/' || "
        "(SELECT COUNT(*) FROM TabelaPrecoProd) || '/' || (SELECT COUNT(*) FROM Promocao) || '/' || "
        "(SELECT COUNT(*) FROM Pessoa) || '/' || (SELECT COUNT(*) FROM PessoaTelefone) || '/' || "
        "(SELECT MAX(Id) FROM Produto) FROM RDB$DATABASE"));
    query->Open();
    return query->Field(0).AsString();
}

// One import through the program into a fresh copy of the schema database, in the
// program folder or on the server that the program folder's installation settings
// name.
double Importar(const QString &arquivo, const PrivateFirebird *server, QString &resumo)
{
    TestProgramDir dir;
    const QString banco = server ? server->DataFile(QStringLiteral("Dados.fdb")) : dir.File(QStringLiteral("Dados.fdb"));
    CreateSchemaDatabase(banco);
    if (server) {
        const QByteArray instalacao = server->Instalacao(banco);
        QFile file(dir.File(QStringLiteral("Config/Instalacao.ini")));
        if (!file.open(QIODevice::WriteOnly) || file.write(instalacao) != instalacao.size())
            std::abort();
    }
    RecarregarInstalacao();
    DM = new TDM(nullptr);
    if (!DM->Database()->Connected())
        std::abort();
    QElapsedTimer timer;
    timer.start();
    TImporta().ImportarArquivo(arquivo);
    const double ms = BenchTable::Ms(timer.nsecsElapsed());
    resumo = Resumo(*DM->Database());
    LiberarConfigGlobal();
    delete DM;
    DM = nullptr;
    RecarregarInstalacao();
    return ms;
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(3);
    options.AddSizes("products", "Products of each file.", "5000,20000");
    options.AddSizes("people", "People of each file, or one number for all (default: a quarter of the products).", "");
    options.Process(app);
    const std::vector<qint64> produtos = options.Sizes("products");
    const std::vector<qint64> pessoas = options.SizesOr("people", produtos, 4);
    const int runs = options.Runs();
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return mrYes; });

    PrivateFirebird server;
    if (!server.Failure().isEmpty()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(server.Failure()));
        return 1;
    }
    QTemporaryDir arquivos;
    BenchTable::Growth growth;
    for (size_t i = 0; i < produtos.size(); ++i) {
        const Tamanho t{static_cast<int>(produtos[i]), static_cast<int>(pessoas[i])};
        const QString arquivo = arquivos.filePath(QStringLiteral("QIVLUME%1.dat").arg(t.Produtos));
        GerarArquivo(arquivo, t);
        std::printf("%d products, %d people (%lld bytes):\n", t.Produtos, t.Pessoas,
                    static_cast<long long>(QFile(arquivo).size()));
        std::vector<double> ratios, embarcado, servidor;
        for (int run = 0; run < runs; ++run) {
            QString resumoEmbarcado, resumoServidor;
            embarcado.push_back(Importar(arquivo, nullptr, resumoEmbarcado));
            servidor.push_back(Importar(arquivo, &server, resumoServidor));
            std::printf("  run %d: embedded %.0f ms, server %.0f ms, ratio %.2f%s\n", run + 1, embarcado.back(),
                        servidor.back(), servidor.back() / embarcado.back(),
                        resumoEmbarcado == resumoServidor ? "" : " (the rows differ!)");
            std::fflush(stdout);
            ratios.push_back(servidor.back() / embarcado.back());
        }
        std::printf("  median server / embedded: %.2f\n", BenchTable::Median(ratios));
        growth.Add(t.Linhas(), {{"embedded", BenchTable::Median(embarcado)}, {"server", BenchTable::Median(servidor)}});
    }
    growth.Print("Over the rows of the files (medians)");
    return 0;
}
