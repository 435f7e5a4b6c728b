// Searches by name as the lists run them, without regard to case or accents, each
// against the same search comparing the stored texts exactly, on the same data (the
// limit: the statement the list runs with the bare column in place of the compared
// one, as the searches ran before they ignored case and accents):
// - the product list searched by description, "Começa com" and "Contém";
// - the customer list searched by name, "Começa com" and "Contém".
// The descriptions and names mix cases and accents; the texts searched are stored in
// upper case, so both comparisons find the same rows (100 for each search at every
// size). Each search is then compared once more with the exact comparison given an
// index of its own on the bare column, which the program does not have: that shows
// what comparing without regard to case and accents costs by itself. The database
// grows between the sizes; each figure's growth k over the rows of its table is
// printed, and a line for each target.
//
//   bench_busca_texto [--products 20000,80000] [--customers 5000,20000] [--runs 7]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExDataSet.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExSeams.h"
#include "ExValueBlock.h"
#include "SchemaDatabase.h"
#include "SelectDaLista.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uFormPessoa.h"
#include "uFormProduto.h"

#include <QApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

using BenchTable::Median;

const QString kCollate = QStringLiteral(" COLLATE UNICODE_CI_AI");

void Executar(const QString &sql)
{
    auto comando = DM->Database()->CreateStatement();
    comando->SetParamCheck(false);  // ":i" is the block's own variable
    comando->SetSQL(sql);
    comando->Execute();
}

// Rows from+1 to to of a table, each text one of eight in turn (the sixth in upper
// case) followed by its number in the eighth: "CADERNO ESPIRAL 000100" to "...000199"
// are the hundred rows a search for "CADERNO ESPIRAL 0001" finds.
void SemearProdutos(int de, int ate)
{
    Executar(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN i = i + 1;"
                            " INSERT INTO Produto (Id, UUID, Codigo, Descricao, Unidade, PrecoCusto, PrecoVenda,"
                            " Importado) VALUES (:i, 'p' || :i, :i, TRIM(DECODE(MOD(:i, 8), 0, 'Alicate universal',"
                            " 1, 'ALICATE DE BICO', 2, 'Ação de graças', 3, 'São José parafuso', 4, 'Caneta azul',"
                            " 5, 'CADERNO ESPIRAL', 6, 'Lápis preto', 'Borracha branca')) || ' ' ||"
                            " LPAD(:i / 8, 6, '0'), 'UN', :i / 100.0, :i / 50.0, 1); END END")
                 .arg(de)
                 .arg(ate));
}

void SemearClientes(int de, int ate)
{
    Executar(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN i = i + 1;"
                            " INSERT INTO Pessoa (Id, Codigo, UUID, Nome, NomeUsual, Cliente, Importado) VALUES (:i,"
                            " :i, 'c' || :i, TRIM(DECODE(MOD(:i, 8), 0, 'Maria da Silva', 1, 'José de Souza',"
                            " 2, 'João Pereira', 3, 'ANA PAULA COSTA', 4, 'Antônio Carlos', 5, 'MARIA SOUZA LIMA',"
                            " 6, 'Conceição Lima', 'Sebastião Rocha')) || ' ' || LPAD(:i / 8, 6, '0'), 'Loja ' || :i,"
                            " 1, 1); END END")
                 .arg(de)
                 .arg(ate));
}

// Milliseconds to open the statement into a data set, as a list reads it; the rows
// read go to linhas.
double Abrir(const QString &sql, int &linhas)
{
    QElapsedTimer t;
    t.start();
    TExDataSet ds;
    ds.SetDatabase(DM->Database());
    ds.SetSelectSQL(sql);
    ds.Open();
    linhas = ds.RecordCount();
    return static_cast<double>(t.nsecsElapsed()) / 1e6;
}

struct Comparacao
{
    double Busca = 0, Exata = 0, Razao = 0;  // medians
    int Linhas = 0;
    bool Difere = false;  // the search and the exact search found different rows
};

// The search and the exact comparison opened in turn, after one opening of each.
Comparacao Comparar(const char *nome, const QString &sql, const QString &exata, int runs)
{
    int linhas = 0, linhasExata = 0;
    Abrir(sql, linhas);
    Abrir(exata, linhasExata);
    std::vector<double> busca, exatas, razao;
    for (int run = 0; run < runs; ++run) {
        busca.push_back(Abrir(sql, linhas));
        exatas.push_back(Abrir(exata, linhasExata));
        razao.push_back(busca.back() / exatas.back());
    }
    const bool difere = linhas != linhasExata;
    if (difere)
        std::printf("%s: rows differ: %d and %d\n", nome, linhas, linhasExata);
    return {Median(busca), Median(exatas), Median(razao), linhas, difere};
}

struct Pesquisa
{
    const char *Nome;
    bool Produto;  // else a customer
    QString Campo;
    TExFilterMatch Tipo;
    QString Texto;
    bool Alvo;  // starts-with searches have targets; contains searches are reported
    QString Select, Exata;
    std::vector<double> Tamanhos, Medianas, Limites, Razoes, Indexadas;
};

void Preparar(Pesquisa &p)
{
    p.Select = p.Produto ? SelectDaLista<TFormProduto>(p.Campo, p.Tipo, p.Texto)
                         : SelectDaLista<TFormPessoa>(p.Campo, p.Tipo, p.Texto);
    p.Exata = p.Select;
    p.Exata.remove(kCollate);
    if (p.Exata == p.Select)
        std::printf("%s: the list compares the bare column: %s\n", p.Nome, qPrintable(p.Select));
}

QString Plano(const QString &sql)
{
    return DM->Database()->CreateStatement(sql)->Plan();
}

// The limit's own indexes: with them, an exact search of the bare column reads only
// what it finds, as the compared column's search does through its index.
void IndicesExatos(bool criar)
{
    for (const char *indice :
         {"IX_BENCH_PRODUTO_DESCRICAO ON Produto (Descricao)", "IX_BENCH_PESSOA_NOME ON Pessoa (Nome)"}) {
        const QString nome = QString::fromLatin1(indice).section(QLatin1Char(' '), 0, 0);
        Executar(criar ? QStringLiteral("CREATE INDEX ") + QString::fromLatin1(indice)
                       : QStringLiteral("DROP INDEX ") + nome);
    }
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    ExKeepFreedHeap();  // as the program starts
    QApplication app(argc, argv);
    BenchTable::Options options(7);
    options.AddSizes("products", "Products in the database at each size, or one number for all.", "20000,80000");
    options.AddSizes("customers", "Customers in the database at each size, or one number for all.", "5000,20000");
    options.Process(app);
    const size_t tamanhos = options.Longer("products", "customers");
    const std::vector<qint64> produtos = options.Sizes("products", tamanhos);
    const std::vector<qint64> clientes = options.Sizes("customers", tamanhos);
    const int runs = options.Runs();
    ExSetMessageBoxSeam([](TExMessageBoxRequest &) { return mrOk; });

    TestProgramDir dir;
    CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
    DM = new TDM(nullptr);
    std::vector<Pesquisa> pesquisas{
        {"starts-with by description", true, QStringLiteral("Descricao"), fmMatchStart,
         QStringLiteral("CADERNO ESPIRAL 0001"), true, {}, {}, {}, {}, {}, {}, {}},
        {"contains by description", true, QStringLiteral("Descricao"), fmMatchAny, QStringLiteral("ESPIRAL 0001"),
         false, {}, {}, {}, {}, {}, {}, {}},
        {"starts-with by name", false, QStringLiteral("Nome"), fmMatchStart, QStringLiteral("MARIA SOUZA LIMA 0001"),
         true, {}, {}, {}, {}, {}, {}, {}},
        {"contains by name", false, QStringLiteral("Nome"), fmMatchAny, QStringLiteral("SOUZA LIMA 0001"), false,
         {}, {}, {}, {}, {}, {}, {}},
    };
    std::printf("%d runs (medians); times in ms; ratios of the search to the exact search\n", runs);
    std::printf("%-28s %8s %10s %9s %9s %7s %11s %7s\n", "", "rows in", "rows found", "search", "exact", "ratio",
                "exact+index", "ratio");
    int produtosFeitos = 0, clientesFeitos = 0;
    BenchTable::Targets alvos;
    for (size_t n = 0; n < tamanhos; ++n) {
        const int p = static_cast<int>(produtos[n]), c = static_cast<int>(clientes[n]);
        SemearProdutos(produtosFeitos, p);
        SemearClientes(clientesFeitos, c);
        produtosFeitos = std::max(produtosFeitos, p);
        clientesFeitos = std::max(clientesFeitos, c);
        for (const char *indice : {"IX_PRODUTO_DESCRICAO_BUSCA", "IX_PESSOA_NOME_BUSCA"})
            Executar(QStringLiteral("SET STATISTICS INDEX ") + QString::fromLatin1(indice));
        std::vector<Comparacao> limites, indexadas;
        QStringList planos;
        for (Pesquisa &pesquisa : pesquisas) {
            Preparar(pesquisa);
            limites.push_back(Comparar(pesquisa.Nome, pesquisa.Select, pesquisa.Exata, runs));
            planos << Plano(pesquisa.Select) << Plano(pesquisa.Exata);
        }
        IndicesExatos(true);
        for (Pesquisa &pesquisa : pesquisas) {
            indexadas.push_back(Comparar(pesquisa.Nome, pesquisa.Select, pesquisa.Exata, runs));
            planos << Plano(pesquisa.Exata);
        }
        IndicesExatos(false);
        if (n == 0) {
            const qsizetype total = static_cast<qsizetype>(pesquisas.size());
            for (qsizetype i = 0; i < total; ++i)
                std::printf("%s\n  plan:         %s\n  exact:        %s\n  exact+index:  %s\n", pesquisas[i].Nome,
                            qPrintable(planos[2 * i]), qPrintable(planos[2 * i + 1]), qPrintable(planos[2 * total + i]));
        }
        for (size_t i = 0; i < pesquisas.size(); ++i) {
            Pesquisa &pe = pesquisas[i];
            const double tamanho = pe.Produto ? produtosFeitos : clientesFeitos;
            std::printf("%-28s %8.0f %10d %9.2f %9.2f %6.2fx %11.2f %6.2fx\n", pe.Nome, tamanho, limites[i].Linhas,
                        limites[i].Busca, limites[i].Exata, limites[i].Razao, indexadas[i].Exata, indexadas[i].Razao);
            pe.Tamanhos.push_back(tamanho);
            pe.Medianas.push_back(limites[i].Busca);
            pe.Limites.push_back(limites[i].Exata);
            pe.Razoes.push_back(limites[i].Razao);
            pe.Indexadas.push_back(indexadas[i].Exata);
        }
        for (size_t i = 0; i < pesquisas.size(); ++i) {
            if (limites[i].Difere || indexadas[i].Difere)
                alvos.ResultDiffers(QStringLiteral("rows differ: %1 at %2 rows")
                                        .arg(QString::fromLatin1(pesquisas[i].Nome))
                                        .arg(pesquisas[i].Tamanhos.back()));
        }
        std::fflush(stdout);
    }

    std::printf("Over the rows of the table searched (medians)\n");
    for (const Pesquisa &p : pesquisas) {
        BenchTable::PrintGrowth(p.Nome, p.Tamanhos, p.Medianas);
        BenchTable::PrintGrowth("  the exact search", p.Tamanhos, p.Limites);
        BenchTable::PrintGrowth("  the exact search with an index", p.Tamanhos, p.Indexadas);
    }
    for (const Pesquisa &p : pesquisas) {
        if (!p.Alvo)
            continue;
        const auto pior = std::max_element(p.Razoes.begin(), p.Razoes.end());
        const size_t em = static_cast<size_t>(pior - p.Razoes.begin());
        alvos.Add(QStringLiteral("%1 against the exact search, %2 rows")
                      .arg(QString::fromLatin1(p.Nome))
                      .arg(p.Tamanhos[em]),
                  *pior, 1.5);
        alvos.Add(QStringLiteral("%1, k over the sizes").arg(QString::fromLatin1(p.Nome)),
                  BenchTable::TargetGrowth(p.Tamanhos, p.Medianas), 1.1);
    }
    const bool met = alvos.Print();
    LiberarConfigLocal();
    LiberarConfigGlobal();
    delete DM;
    DM = nullptr;
    return met ? 0 : 1;
}
