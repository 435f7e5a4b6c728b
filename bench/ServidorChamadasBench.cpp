// Reads a table and runs one-row statements through a Firebird server on this machine
// that the benchmark starts itself, on two connections in each run: one whose calls run
// on the caller's thread with no bound (the client's own calls: the limit), and one as
// the program opens a server's database, whose calls run on the connection's own
// thread within the request bound (rows fetched ahead there in runs). Prints both
// times and their ratio at each size, the growth k of each over the work, and the
// targets: reading within 1.2 times the limit, statements within 1.5 times.
//
//   bench_server_calls [--rows 20000,100000] [--statements 2000,10000] [--runs 5]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "PrivateFirebird.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <cstdio>
#include <vector>

namespace {

constexpr double kLimiteLeitura = 1.2;
constexpr double kLimiteComandos = 1.5;

std::unique_ptr<TExDatabaseLaz> Conexao(const PrivateFirebird &server, const QString &banco, bool limitada)
{
    auto db = server.NewConnection(banco);
    db->SetRequestTimeout(limitada ? TExDatabaseLaz::DefaultRequestTimeout : std::chrono::milliseconds(0));
    db->Open();
    return db;
}

void Criar(const PrivateFirebird &server, const QString &banco, qint64 linhas)
{
    server.CreateDatabase(banco);
    auto db = Conexao(server, banco, false);
    db->CreateStatement(QStringLiteral("CREATE TABLE Nota (Id INTEGER NOT NULL PRIMARY KEY, Nome VARCHAR(40), "
                                       "Valor NUMERIC(15,2), Emitida TIMESTAMP)"))
        ->Execute();
    auto encher = db->CreateStatement();
    encher->SetParamCheck(false);  // ":i" is the block's own variable
    encher->SetSQL(QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = 0; BEGIN WHILE (i < %1) DO BEGIN "
                                  "INSERT INTO Nota VALUES (:i, 'NOTA NÚMERO ' || :i, :i * 0.25, "
                                  "DATEADD(:i MINUTE TO TIMESTAMP '2026-02-21 22:00:00')); i = i + 1; END END")
                       .arg(linhas));
    encher->Execute();
}

// Every row read, its key and name decoded as the data sets decode them; what was
// read adds up to Soma, which both ways of reading must share.
double Ler(TExDatabaseLaz &db, qint64 &soma)
{
    QElapsedTimer timer;
    timer.start();
    auto leitura = db.CreateStatement(QStringLiteral("SELECT Id, Nome, Valor, Emitida FROM Nota"));
    soma = 0;
    for (leitura->Open(); !leitura->Eof(); leitura->Next())
        soma += leitura->Field(0).AsLargeInt() + leitura->Field(1).AsString().size();
    return BenchTable::Ms(timer.nsecsElapsed());
}

// One-row updates in one unit of work, each a request of its own, rolled back; Feitos
// tells whether each changed its row (asked before the rollback, not timed).
double Comandos(TExDatabaseLaz &db, qint64 quantos, bool &feitos)
{
    QElapsedTimer timer;
    timer.start();
    db.BeginTrans();
    auto comando = db.CreateStatement(QStringLiteral("UPDATE Nota SET Valor = Valor + 1 WHERE Id = :Id"));
    for (qint64 i = 0; i < quantos; ++i) {
        comando->SetParamByName(QStringLiteral("Id"), i);
        comando->Execute();
    }
    const qint64 trabalho = timer.nsecsElapsed();
    feitos = BenchTable::Row(db, QStringLiteral("SELECT COUNT(*) FROM Nota WHERE Id < ? AND Valor = Id * 0.25 + 1"),
                             {quantos}) == QString::number(quantos);
    timer.restart();
    db.RollbackTrans();
    return BenchTable::Ms(trabalho + timer.nsecsElapsed());
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    BenchTable::Options options(5);
    options.AddSizes("rows", "Rows of the table read at each size.", "20000,100000");
    options.AddSizes("statements", "One-row statements run at each size.", "2000,10000");
    options.Process(app);
    const size_t tamanhos = options.Longer("rows", "statements");
    const std::vector<qint64> linhas = options.Sizes("rows", tamanhos);
    const std::vector<qint64> comandos = options.Sizes("statements", tamanhos);
    const int runs = options.Runs();

    PrivateFirebird server;
    if (!server.Failure().isEmpty()) {
        std::fprintf(stderr, "the server did not start: %s\n", qPrintable(server.Failure()));
        return 1;
    }
    BenchTable::Growth crescimentoLeitura, crescimentoComandos;
    BenchTable::Targets alvos;
    double leituraMaior = 0, comandosMaior = 0;
    for (size_t i = 0; i < tamanhos; ++i) {
        const QString banco = server.DataFile(QStringLiteral("Notas%1.fdb").arg(i));
        Criar(server, banco, linhas[i]);
        std::printf("%lld rows, %lld statements:\n", static_cast<long long>(linhas[i]),
                    static_cast<long long>(comandos[i]));
        std::vector<double> leituraLivre, leituraLimitada, comandosLivres, comandosLimitados, razaoLeitura,
            razaoComandos;
        for (int run = 0; run < runs; ++run) {
            auto livre = Conexao(server, banco, false);
            auto limitada = Conexao(server, banco, true);
            qint64 lidoLivre = 0, lidoLimitado = 0;
            bool feitosLivres = false, feitosLimitados = false;
            leituraLivre.push_back(Ler(*livre, lidoLivre));
            leituraLimitada.push_back(Ler(*limitada, lidoLimitado));
            comandosLivres.push_back(Comandos(*livre, comandos[i], feitosLivres));
            comandosLimitados.push_back(Comandos(*limitada, comandos[i], feitosLimitados));
            if (lidoLivre != lidoLimitado || lidoLivre == 0)
                alvos.ResultDiffers(
                    QStringLiteral("the rows read differ at %1 rows, run %2").arg(linhas[i]).arg(run + 1));
            if (!feitosLivres || !feitosLimitados)
                alvos.ResultDiffers(QStringLiteral("a statement changed no row at %1 statements, run %2")
                                        .arg(comandos[i])
                                        .arg(run + 1));
            razaoLeitura.push_back(leituraLimitada.back() / leituraLivre.back());
            razaoComandos.push_back(comandosLimitados.back() / comandosLivres.back());
            std::printf("  run %d: read %.0f / %.0f ms (%.2f), statements %.0f / %.0f ms (%.2f)\n", run + 1,
                        leituraLimitada.back(), leituraLivre.back(), razaoLeitura.back(), comandosLimitados.back(),
                        comandosLivres.back(), razaoComandos.back());
            std::fflush(stdout);
        }
        leituraMaior = BenchTable::Median(razaoLeitura);
        comandosMaior = BenchTable::Median(razaoComandos);
        std::printf("  median with the bound / the limit: read %.2f, statements %.2f\n", leituraMaior, comandosMaior);
        crescimentoLeitura.Add(static_cast<double>(linhas[i]),
                               {{"read, limit", BenchTable::Median(leituraLivre)},
                                {"read, with the bound", BenchTable::Median(leituraLimitada)}});
        crescimentoComandos.Add(static_cast<double>(comandos[i]),
                                {{"statements, limit", BenchTable::Median(comandosLivres)},
                                 {"statements, with the bound", BenchTable::Median(comandosLimitados)}});
    }
    crescimentoLeitura.Print("Over the rows read (medians)");
    crescimentoComandos.Print("Over the statements run (medians)");
    alvos.Add(QStringLiteral("read with the bound against the limit, largest size"), leituraMaior, kLimiteLeitura);
    alvos.Add(QStringLiteral("statements with the bound against the limit, largest size"), comandosMaior,
              kLimiteComandos);
    return alvos.Print() ? 0 : 1;
}
