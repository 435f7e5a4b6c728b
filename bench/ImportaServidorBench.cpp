// Imports a generated exchange file through the program's import into a fresh
// database twice in each run: once opened by the embedded engine (the baseline) and
// once through a Firebird server on this machine that the benchmark starts itself,
// and prints the server/embedded ratio at two sizes of file by default, and the
// growth k of both over the rows of the file. Both databases must end with the same
// rows. Its targets, printed last: the server within 1.3 times the embedded engine at
// each size and its k at most 1.1.
//
//   bench_import_server [--products 5000,20000] [--people 1250,5000] [--runs 3]
//   bench_import_server --perfil servidor|embarcado [--products 20000]
//       one import of the first size on that side alone, for a profiler; it prints
//       the import's start and end on the monotonic clock, for perf report --time

#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExDatabaseLaz.h"
#include "ExInstalacao.h"
#include "ExSeams.h"
#include "IntercambioGerado.h"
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
#include <ctime>
#include <vector>

namespace {

using namespace IntercambioGerado;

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

// One import through the program into a fresh copy of the schema database, in the
// program folder or on the server that the program folder's installation settings
// name.
// Seconds of the monotonic clock (perf record -k CLOCK_MONOTONIC stamps its samples so).
double Monotonico()
{
    timespec agora{};
    clock_gettime(CLOCK_MONOTONIC, &agora);
    return static_cast<double>(agora.tv_sec) + static_cast<double>(agora.tv_nsec) / 1e9;
}

double Importar(const QString &arquivo, const PrivateFirebird *server, QString &resumo, double *periodo = nullptr)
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
    if (periodo)
        periodo[0] = Monotonico();
    timer.start();
    TImporta().ImportarArquivo(arquivo);
    const double ms = BenchTable::Ms(timer.nsecsElapsed());
    if (periodo)
        periodo[1] = Monotonico();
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
    options.AddValue("perfil", "Imports the first size once, through the server (servidor) or the embedded engine "
                     "(embarcado) alone, for a profiler.", "side");
    options.Process(app);
    const QString perfil = options.Value("perfil");
    if (!perfil.isEmpty() && perfil != QLatin1String("servidor") && perfil != QLatin1String("embarcado")) {
        std::fprintf(stderr, "--perfil takes servidor or embarcado\n");
        return 1;
    }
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
    if (!perfil.isEmpty()) {
        const QString arquivo = arquivos.filePath(QStringLiteral("QIVLUME%1.dat").arg(produtos.front()));
        Gerar(arquivo, static_cast<int>(produtos.front()), static_cast<int>(pessoas.front()));
        QString resumo;
        double periodo[2] = {};
        const double ms = Importar(arquivo, perfil == QLatin1String("servidor") ? &server : nullptr, resumo, periodo);
        // perf report --time <start>,<end> keeps the import alone.
        std::printf("%lld products through the %s: %.0f ms (monotonic clock %.6f to %.6f)\n",
                    static_cast<long long>(produtos.front()),
                    perfil == QLatin1String("servidor") ? "server" : "embedded engine", ms, periodo[0], periodo[1]);
        return 0;
    }
    BenchTable::Growth growth;
    BenchTable::Targets targets;
    for (size_t i = 0; i < produtos.size(); ++i) {
        const Tamanho t{static_cast<int>(produtos[i]), static_cast<int>(pessoas[i])};
        const QString arquivo = arquivos.filePath(QStringLiteral("QIVLUME%1.dat").arg(t.Produtos));
        Gerar(arquivo, t.Produtos, t.Pessoas);
        std::printf("%d products, %d people (%lld bytes):\n", t.Produtos, t.Pessoas,
                    static_cast<long long>(QFile(arquivo).size()));
        std::vector<double> ratios, embarcado, servidor;
        for (int run = 0; run < runs; ++run) {
            QString resumoEmbarcado, resumoServidor;
            embarcado.push_back(Importar(arquivo, nullptr, resumoEmbarcado));
            servidor.push_back(Importar(arquivo, &server, resumoServidor));
            if (resumoEmbarcado != resumoServidor)
                targets.ResultDiffers(QStringLiteral("the rows differ at %1 products, run %2").arg(t.Produtos).arg(run + 1));
            std::printf("  run %d: embedded %.0f ms, server %.0f ms, ratio %.2f%s\n", run + 1, embarcado.back(),
                        servidor.back(), servidor.back() / embarcado.back(),
                        resumoEmbarcado == resumoServidor ? "" : " (the rows differ!)");
            std::fflush(stdout);
            ratios.push_back(servidor.back() / embarcado.back());
        }
        std::printf("  median server / embedded: %.2f\n", BenchTable::Median(ratios));
        targets.Add(QStringLiteral("server / embedded at %1 products").arg(t.Produtos), BenchTable::Median(ratios), 1.3);
        growth.Add(t.Linhas(), {{"embedded", BenchTable::Median(embarcado)}, {"server", BenchTable::Median(servidor)}});
    }
    growth.Print("Over the rows of the files (medians)");
    targets.Add(QStringLiteral("k of the import through the server over the rows"), growth.K("server"), 1.1);
    return targets.Print() ? 0 : 1;
}
