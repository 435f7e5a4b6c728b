// Reads every cell of the benchmark table as text through the data set's model and
// through QSqlQueryModel on Qt's Firebird driver (when built with Qt6::Sql), in the
// same run, at each size: the model half of bench_dataset_open on its own, quick
// enough to run after every change to the display path. Its target, printed last:
// the model's reading at least 30% quicker than QSqlQueryModel's at each size (when
// Qt's Firebird driver is installed; without it that baseline is left out).
//
//   bench_model_text [--sizes 100000] [--runs 5] [--folder DIR]   medians, ratios, k
//   bench_model_text --profile <database> <reads>   only our model, for a profiler

#include "BenchTable.h"
#include "BenchTargets.h"
#include "DbField.h"
#include "ExDB.h"
#include "ExDataSet.h"
#include "ExDataSetModel.h"
#include "ExDatabaseLaz.h"
#include "ExFirebirdApi.h"
#ifdef ZELPAR_BENCH_QTSQL
#include "QtSqlBaseline.h"
#endif

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

// Opens the table and reads it `reads` times; the times go to `ms`. With formats,
// the amounts, dates and the float show through display masks, as windows set them.
int ReadOurs(const QString &path, int reads, std::vector<double> &ms, qint64 &chars, bool formats = false)
{
    TExDatabaseLaz db;
    BenchTable::Connect(db, path);
    TExDataSet ds;
    ds.setObjectName(QStringLiteral("dsProduto"));
    ds.SetDatabase(&db);
    ds.SetSelectSQL(QString::fromLatin1(BenchTable::kSelect));
    ds.Open();
    if (formats) {
        ds.FieldByName(QStringLiteral("PRECO"))->SetDisplayFormat(QStringLiteral("#,##0.00"));
        ds.FieldByName(QStringLiteral("QUANTIDADE"))->SetDisplayFormat(QStringLiteral("#,##0.000"));
        ds.FieldByName(QStringLiteral("CADASTRO"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy"));
        ds.FieldByName(QStringLiteral("ALTERADO"))->SetDisplayFormat(QStringLiteral("dd/mm/yyyy hh:nn"));
        ds.FieldByName(QStringLiteral("FATOR"))->SetDisplayFormat(QStringLiteral("0.0000"));
    }
    TExDataSource source;
    source.SetDataSet(&ds);
    TExDataSetModel model;
    model.SetDataSource(&source);
    for (int i = 0; i < reads; ++i)
        ms.push_back(BenchTable::ReadAllCells(model, chars));
    return model.rowCount();
}

struct ReadTimes
{
    double Ours = 0;  // medians, ms
    double Theirs = 0;
};

bool Compare(const QString &path, int runs, ReadTimes &result, [[maybe_unused]] BenchTable::Targets &targets)
{
    std::vector<double> ours;
    qint64 ourChars = 0;
    const int rows = ReadOurs(path, runs, ours, ourChars);
    std::printf("Every cell as text through a model, %d rows, median of %d runs\n", rows, runs);
    std::printf("  TExDataSetModel:        %9.1f ms  (%lld characters)\n", BenchTable::Median(ours),
                static_cast<long long>(ourChars));
    std::vector<double> formatted;
    ReadOurs(path, runs, formatted, ourChars, true);
    std::printf("  the same, 5 masks:      %9.1f ms  (%lld characters)\n", BenchTable::Median(formatted),
                static_cast<long long>(ourChars));
    result.Ours = BenchTable::Median(ours);
#ifdef ZELPAR_BENCH_QTSQL
    if (!QtSqlBaseline::Available()) {
        std::printf("  QSqlQueryModel:         left out (Qt's Firebird driver, libqt6sql6-ibase, is not installed)\n");
        return true;
    }
    std::vector<double> theirs;
    QtSqlBaseline::Times times;
    QString message;
    for (int run = 0; run < runs; ++run) {
        if (!QtSqlBaseline::Run(path, BenchTable::kSelect, times, message)) {
            std::printf("  QSqlQueryModel: %s\n", qPrintable(message));
            return false;
        }
        theirs.push_back(static_cast<double>(times.Read) / 1e6);
    }
    std::printf("  QSqlQueryModel:         %9.1f ms  (%lld characters)\n", BenchTable::Median(theirs),
                static_cast<long long>(times.Chars));
    std::printf("  ours / QSqlQueryModel:  %9.2f\n", BenchTable::Median(ours) / BenchTable::Median(theirs));
    result.Theirs = BenchTable::Median(theirs);
    targets.Add(QStringLiteral("model reading / QSqlQueryModel at %1 rows").arg(rows),
                BenchTable::Median(ours) / BenchTable::Median(theirs), 0.7);
    return times.Rows == rows;
#else
    std::printf("  QSqlQueryModel:         not built (Qt6::Sql was not found)\n");
    return true;
#endif
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int status = 0;
    if (args.size() == 4 && args[1] == QLatin1String("--profile")) {
        std::vector<double> ms;
        qint64 chars = 0;
        ReadOurs(args[2], std::max(1, args[3].toInt()), ms, chars);
    } else {
        BenchTable::Options options(5, "Keeps the databases for the next run.");
        options.AddSizes("sizes", "Rows of each table.", "100000");
        options.Process(app);
        const std::vector<qint64> sizes = options.Sizes("sizes");
        const int runs = options.Runs();
        const QString dir = options.Folder();
        bool ok = true;
        std::vector<double> work, ours, theirs;
        BenchTable::Targets targets;
        for (const qint64 size : sizes) {
            const QString path = QStringLiteral("%1/bench-%2.fdb").arg(dir).arg(size);
            if (!QFile::exists(path))
                BenchTable::Create(path, static_cast<int>(size));
            ReadTimes times;
            ok = Compare(path, runs, times, targets) && ok;
            work.push_back(static_cast<double>(size));
            ours.push_back(times.Ours);
            theirs.push_back(times.Theirs);
            std::printf("\n");
        }
        std::printf("Over the sizes\n");
        BenchTable::PrintGrowth("TExDataSetModel", work, ours);
        if (theirs.front() > 0)
            BenchTable::PrintGrowth("QSqlQueryModel", work, theirs);
        if (!ok)
            targets.ResultDiffers(QStringLiteral("a check above failed"));
        status = targets.Print() ? 0 : 1;
    }
    ExFb::Shutdown();
    return status;
}
