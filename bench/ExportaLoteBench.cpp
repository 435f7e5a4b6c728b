// What recording an export's batch costs beside the shop's history, and what it
// leaves to the next reader of the orders:
//
// - a small batch (20 new confirmed orders by default) recorded through the program's
//   export (TExporta::NovaExportacao and the commit) on top of a history of orders
//   already exported (20,000 and 80,000 by default), against the same batch recorded
//   with the statements the export ran before it took its rows (its row, then a link
//   to every confirmed order and every customer registered here that no batch names);
// - the first full read of the orders (SELECT COUNT(*), SUM(TotalVenda) FROM Pedido,
//   what a list or a report does) right after the program recorded a batch of 20,000
//   and 40,000 orders, against the same read right before.
//
// The history is exported as the program exports, its file and all; each batch timed
// is taken back afterwards (its row deleted), so every run records the same orders. Prints the medians, their ratios and the growth k of the small
// batch over the history, and last its targets: the small batch within 1.2 times the
// statements of before at each history, its k over the history at most 0.2, the read
// after within 1.5 times the read before at each batch.
//
//   bench_export_batch [--history 20000,80000] [--batch 20] [--read-after 20000,40000]
//                      [--runs 9]

#include "BenchTable.h"
#include "BenchTargets.h"
#include "ExDatabaseLaz.h"
#include "ExIBStatement.h"
#include "ExSeams.h"
#include "SchemaDatabase.h"
#include "TestProgramDir.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uDM.h"
#include "uExporta.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QElapsedTimer>
#include <QLineEdit>

#include <cstdio>
#include <vector>

namespace {

using BenchTable::Median;
using BenchTable::Ms;

constexpr double kLimiteLote = 1.2;
constexpr double kLimiteK = 0.2;
constexpr double kLimiteLeitura = 1.5;

// The batch as the export recorded it before it took its rows.
const QString kSQLLoteAntes = QStringLiteral(
    "INSERT INTO Exportacao(Id, DataReg, HoraReg) VALUES(NEXT VALUE FOR SQ_Exportacao_Id, CURRENT_DATE, "
    "CURRENT_TIME) RETURNING Id");
const QString kSQLPedidosAntes = QStringLiteral(
    "INSERT INTO ExportacaoPedido(Id, Exportacao_Id, Pedido_Id) SELECT NEXT VALUE FOR SQ_ExportacaoPedido_Id, "
    ":Exportacao_Id, Pedido.Id FROM Pedido WHERE Pedido.Confirmado = 1 AND NOT EXISTS(SELECT * FROM "
    "ExportacaoPedido WHERE ExportacaoPedido.Pedido_Id = Pedido.Id)");
const QString kSQLPessoasAntes = QStringLiteral(
    "INSERT INTO ExportacaoPessoa(Id, Exportacao_Id, Pessoa_Id) SELECT NEXT VALUE FOR SQ_ExportacaoPessoa_Id, "
    ":Exportacao_Id, Pessoa.Id FROM Pessoa WHERE Pessoa.Importado = 2 AND NOT EXISTS(SELECT * FROM "
    "ExportacaoPessoa WHERE ExportacaoPessoa.Pessoa_Id = Pessoa.Id)");
const QString kSQLLeitura = QStringLiteral("SELECT COUNT(*), SUM(TotalVenda) FROM Pedido");

void Executar(TExDatabaseLaz &db, const QString &sql)
{
    auto comando = db.CreateStatement();
    comando->SetParamCheck(false);  // a block's ":i" is its own variable
    comando->SetSQL(sql);
    comando->Execute();
}

// Orders Primeiro + 1 .. Ultimo, confirmed, of the one customer (who is also the
// salesperson), committed.
void Pedidos(TExDatabaseLaz &db, qint64 primeiro, qint64 ultimo)
{
    db.BeginTrans();
    Executar(db, QStringLiteral("EXECUTE BLOCK AS DECLARE i INTEGER = %1; BEGIN WHILE (i < %2) DO BEGIN i = i + 1; "
                                "INSERT INTO Pedido (Id, UUID, DataEmissao, Vendedor_Id, Cliente_Id, Confirmado) "
                                "VALUES (:i, 'ped' || :i, CURRENT_DATE, 1, 1, 1); END END")
                     .arg(primeiro)
                     .arg(ultimo));
    db.CommitTrans();
}

// A fresh database with the customer and salesperson and Pedidos orders waiting.
void Abrir(const TestProgramDir &dir, qint64 pedidos)
{
    CreateSchemaDatabase(dir.File(QStringLiteral("Dados.fdb")));
    DM = new TDM(nullptr);
    TExDatabaseLaz &db = *DM->Database();
    db.BeginTrans();
    Executar(db, QStringLiteral("INSERT INTO Pessoa (Id, Codigo, UUID, Nome, Cliente, Importado) VALUES "
                                "(1, 1, 'cliente', 'CLIENTE', 1, 1)"));
    db.CommitTrans();
    ConfigGlobal().SetVendedor_Id(1);
    Pedidos(db, 0, pedidos);
}

void Fechar()
{
    BenchTable::ForgetStatements();
    LiberarConfigLocal();  // written into its program folder while the folder stands
    LiberarConfigGlobal();
    delete DM;
    DM = nullptr;
}

// Every order that waits exported as the program exports, into a folder of Dir.
void ExportarTudo(const TestProgramDir &dir)
{
    const QString pasta = dir.File(QStringLiteral("Exportados"));
    QDir().mkpath(pasta);
    ExSetModalSeam([&pasta](QDialog &dialog) {
        dialog.findChild<QLineEdit *>()->setText(pasta);
        return int(mrOk);
    });
    TExporta().ExportarLocal();
    ExSetModalSeam(nullptr);
}

// The program's batch of what waits, committed; ms. Its Id goes to Lote.
double PeloPrograma(TExDatabaseLaz &db, qint64 &lote)
{
    TExporta exporta;
    QElapsedTimer timer;
    timer.start();
    db.BeginTrans();
    exporta.NovaExportacao();
    db.CommitTrans();
    const double ms = Ms(timer.nsecsElapsed());
    lote = exporta.Id();
    return ms;
}

// The same batch by the statements of before, committed; ms.
double PelasInstrucoesDeAntes(TExDatabaseLaz &db, qint64 &lote)
{
    QElapsedTimer timer;
    timer.start();
    db.BeginTrans();
    auto exportacao = db.CreateStatement(kSQLLoteAntes);
    exportacao->Execute();
    lote = exportacao->Field(0).AsLargeInt();
    exportacao->Close();
    for (const QString &sql : {kSQLPedidosAntes, kSQLPessoasAntes}) {
        auto links = db.CreateStatement(sql);
        links->SetParamByName(QStringLiteral("Exportacao_Id"), lote);
        links->Execute();
    }
    db.CommitTrans();
    return Ms(timer.nsecsElapsed());
}

qint64 Ligados(TExDatabaseLaz &db, qint64 lote)
{
    return BenchTable::Row(db, QStringLiteral("SELECT COUNT(*) FROM ExportacaoPedido WHERE Exportacao_Id = ?"), {lote})
        .toLongLong();
}

// Takes the batch back: its orders wait again.
void Desfazer(TExDatabaseLaz &db, qint64 lote)
{
    db.BeginTrans();
    BenchTable::Execute(db, QStringLiteral("DELETE FROM Exportacao WHERE Id = ?"), {lote});
    db.CommitTrans();
}

// The full read of the orders; ms.
double Ler(TExDatabaseLaz &db, QString &lido)
{
    QElapsedTimer timer;
    timer.start();
    auto leitura = db.CreateStatement(kSQLLeitura);
    leitura->Open();
    lido = leitura->Field(0).AsString() + QLatin1Char('/') + leitura->Field(1).AsString();
    leitura->Close();
    return Ms(timer.nsecsElapsed());
}

struct Lote
{
    double Programa = 0, Antes = 0, Razao = 0;
};

Lote MedirLote(qint64 historia, qint64 novos, int runs, BenchTable::Targets &alvos)
{
    TestProgramDir dir;
    Abrir(dir, historia);
    TExDatabaseLaz &db = *DM->Database();
    ExportarTudo(dir);  // the history: every order exported
    qint64 lote = 0;
    Pedidos(db, historia, historia + novos);
    QString lido;
    Ler(db, lido);
    std::vector<double> programa, antes, razoes;
    for (int run = 0; run < runs; ++run) {
        // Each run starts on the other side, so neither always finds the other's cleanup.
        double p = 0, a = 0;
        for (int lado = 0; lado < 2; ++lado) {
            const bool peloPrograma = (run + lado) % 2 == 0;
            const double ms = peloPrograma ? PeloPrograma(db, lote) : PelasInstrucoesDeAntes(db, lote);
            if (Ligados(db, lote) != novos)
                alvos.ResultDiffers(QStringLiteral("a batch over %1 orders linked %2 of %3 orders")
                                        .arg(historia)
                                        .arg(Ligados(db, lote))
                                        .arg(novos));
            Desfazer(db, lote);
            (peloPrograma ? p : a) = ms;
        }
        programa.push_back(p);
        antes.push_back(a);
        razoes.push_back(p / a);
        std::printf("  run %d: program %.2f ms, statements of before %.2f ms (%.2f)\n", run + 1, p, a, p / a);
        std::fflush(stdout);
    }
    Fechar();
    return {Median(programa), Median(antes), Median(razoes)};
}

struct Leitura
{
    double Antes = 0, Depois = 0, Razao = 0;
};

Leitura MedirLeitura(qint64 pedidos, int runs, BenchTable::Targets &alvos)
{
    TestProgramDir dir;
    Abrir(dir, pedidos);
    TExDatabaseLaz &db = *DM->Database();
    std::vector<double> antes, depois, razoes;
    for (int run = 0; run < runs; ++run) {
        QString lido, lidoDepois;
        Ler(db, lido);  // whatever earlier work left to clean up is cleaned here
        const double a = Ler(db, lido);
        qint64 lote = 0;
        PeloPrograma(db, lote);
        const double d = Ler(db, lidoDepois);
        if (lido != lidoDepois || Ligados(db, lote) != pedidos)
            alvos.ResultDiffers(QStringLiteral("the batch of %1 orders read %2 before and %3 after, linked %4")
                                    .arg(pedidos)
                                    .arg(lido, lidoDepois)
                                    .arg(Ligados(db, lote)));
        Desfazer(db, lote);
        antes.push_back(a);
        depois.push_back(d);
        razoes.push_back(d / a);
        std::printf("  run %d: read before %.1f ms, first read after %.1f ms (%.2f)\n", run + 1, a, d, d / a);
        std::fflush(stdout);
    }
    Fechar();
    return {Median(antes), Median(depois), Median(razoes)};
}

} // namespace

int main(int argc, char *argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    BenchTable::Options options(9);
    options.AddSizes("history", "Orders already exported under each small batch.", "20000,80000");
    options.AddSizes("batch", "Orders of the small batch, or one number for all.", "20");
    options.AddSizes("read-after", "Orders of the batch before and after which the orders are read.", "20000,40000");
    options.Process(app);
    const std::vector<qint64> historias = options.Sizes("history");
    const std::vector<qint64> lotes = options.Sizes("batch", historias.size());
    const std::vector<qint64> leituras = options.Sizes("read-after");
    const int runs = options.Runs();
    ExSetMessageBoxSeam([](TExMessageBoxRequest &request) {
        std::fprintf(stderr, "message: %s\n", qPrintable(request.Text));
        return int(mrNo);  // the folder is not opened
    });

    BenchTable::Targets alvos;
    BenchTable::Growth crescimento;
    std::vector<Lote> medidas;
    for (size_t i = 0; i < historias.size(); ++i) {
        std::printf("%lld new orders over %lld exported:\n", static_cast<long long>(lotes[i]),
                    static_cast<long long>(historias[i]));
        medidas.push_back(MedirLote(historias[i], lotes[i], runs, alvos));
        std::printf("  median: program %.2f ms, statements of before %.2f ms, ratio %.2f\n\n", medidas.back().Programa,
                    medidas.back().Antes, medidas.back().Razao);
        crescimento.Add(static_cast<double>(historias[i]),
                        {{"small batch, program", medidas.back().Programa},
                         {"small batch, statements of before", medidas.back().Antes}});
    }
    crescimento.Print("Over the history (medians)");
    std::vector<Leitura> lidas;
    for (const qint64 pedidos : leituras) {
        std::printf("\nfirst full read of the orders after a batch of %lld:\n", static_cast<long long>(pedidos));
        lidas.push_back(MedirLeitura(pedidos, runs, alvos));
        std::printf("  median: before %.1f ms, after %.1f ms, ratio %.2f\n", lidas.back().Antes, lidas.back().Depois,
                    lidas.back().Razao);
    }
    std::printf("\n");
    for (size_t i = 0; i < historias.size(); ++i)
        alvos.Add(QStringLiteral("batch of %1 over %2 exported / the statements of before")
                      .arg(lotes[i])
                      .arg(historias[i]),
                  medidas[i].Razao, kLimiteLote);
    alvos.Add(QStringLiteral("k of the small batch over the history"), crescimento.K("small batch, program"), kLimiteK);
    for (size_t i = 0; i < leituras.size(); ++i)
        alvos.Add(QStringLiteral("first read after a batch of %1 / the read before").arg(leituras[i]), lidas[i].Razao,
                  kLimiteLeitura);
    return alvos.Print() ? 0 : 1;
}
