// Opens a TExDataSet on tables of 12 mixed columns (100,000 and 1,000,000 rows
// unless --sizes says otherwise) and compares, in the same run, with a bare fetch
// of the same rows through the Firebird OO API, with the growth k of both over the
// sizes; reads every cell through the data set's model as text and compares with
// QSqlQueryModel on Qt's Firebird driver (when built with Qt6::Sql) at the smallest
// size; measures peak memory of one open against six opens and closes, each in a
// child process of its own, at the largest. Prints medians of paired ratios, and last
// its targets: the open within 1.25 times the fetch up to 100,000 rows and within 1.4
// times above, the model's reading at least 30% quicker than QSqlQueryModel's (when
// Qt's Firebird driver is installed; without it that baseline is left out) and the
// peak of six opens within 1.1 times that of one.
//
//   bench_dataset_open [--sizes 100000,1000000] [--runs 5] [--folder DIR]
//   bench_dataset_open --profile <database> <opens>     only the opens, for a profiler

#include "BenchTable.h"
#include "BenchTargets.h"
#include "DbField.h"
#include "ExDB.h"
#include "ExDataSet.h"
#include "ExDataSetModel.h"
#include "ExDatabaseLaz.h"
#include "ExFirebirdApi.h"
#include "ExIBConnection.h"
#include "ExIBStatement.h"
#include "ExValueBlock.h"
#ifdef ZELPAR_BENCH_QTSQL
#include "QtSqlBaseline.h"
#endif

#include <QCryptographicHash>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <sys/resource.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

namespace {

using BenchTable::Ms;

// The baseline: prepare, open and fetch every row into the message buffer.
qint64 BareFetch(TExDatabaseLaz &db, int &rows)
{
    TExIBConnection &conn = db.Connection();
    if (!conn.Transaction().Active())
        conn.Transaction().StartTransaction();
    ExFb::Status status;
    QElapsedTimer timer;
    timer.start();
    Firebird::IStatement *stmt = conn.Attachment()->prepare(&status, conn.Transaction().Handle(), 0,
                                                            BenchTable::kSelect, SQL_DIALECT_V6,
                                                            Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    Firebird::IMessageMetadata *meta = stmt->getOutputMetadata(&status);
    QByteArray row(static_cast<qsizetype>(meta->getMessageLength(&status)), '\0');
    Firebird::IResultSet *cursor = stmt->openCursor(&status, conn.Transaction().Handle(), nullptr, nullptr, meta, 0);
    rows = 0;
    while (cursor->fetchNext(&status, row.data()) == Firebird::IStatus::RESULT_OK)
        ++rows;
    cursor->close(&status);
    meta->release();
    stmt->free(&status);
    return timer.nsecsElapsed();
}

void Prepare(TExDataSet &ds, TExDatabaseLaz &db)
{
    ds.setObjectName(QStringLiteral("dsProduto"));
    ds.SetDatabase(&db);
    ds.SetSelectSQL(QString::fromLatin1(BenchTable::kSelect));
}

qint64 DataSetOpen(TExDatabaseLaz &db, int &rows)
{
    TExDataSet ds;
    Prepare(ds, db);
    QElapsedTimer timer;
    timer.start();
    ds.Open();
    const qint64 elapsed = timer.nsecsElapsed();
    rows = ds.RecordCount();
    return elapsed;
}

// Every cell of an open data set read through its model as a grid reads it.
double ModelRead(TExDataSet &ds, qint64 &chars)
{
    TExDataSource source;
    source.SetDataSet(&ds);
    TExDataSetModel model;
    model.SetDataSource(&source);
    return BenchTable::ReadAllCells(model, chars);
}

long RssKb()
{
    QFile statm(QStringLiteral("/proc/self/statm"));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> parts = statm.readAll().split(' ');
    return parts.size() > 1 ? parts[1].toLong() * 4 : 0;
}

// Child: opens and closes the data set `opens` times; prints the peak resident
// size and the resident growth of the first open.
int MemoryChild(const QString &path, int opens)
{
    long grown = 0;
    int rows = 0;
    {
        TExDatabaseLaz db;
        BenchTable::Connect(db, path);
        for (int i = 0; i < opens; ++i) {
            TExDataSet ds;
            Prepare(ds, db);
            const long before = RssKb();
            ds.Open();
            if (i == 0) {
                grown = RssKb() - before;
                rows = ds.RecordCount();
            }
            ds.Close();
        }
    }
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    std::printf("%ld %ld %d\n", usage.ru_maxrss, grown, rows);
    return 0;
}

bool RunMemoryChild(const QString &path, int opens, long &peakKb, long &grownKb, int &rows)
{
    QProcess child;
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--memory"), path, QString::number(opens)});
    if (!child.waitForFinished(-1) || child.exitCode() != 0)
        return false;
    const QList<QByteArray> parts = child.readAllStandardOutput().trimmed().split(' ');
    if (parts.size() != 3)
        return false;
    peakKb = parts[0].toLong();
    grownKb = parts[1].toLong();
    rows = parts[2].toInt();
    return true;
}

struct OpenTimes
{
    double Bare = 0;  // medians, ms
    double Open = 0;
    double Ratio = 0;  // the median of the paired ratios
};

// Paired runs of the bare fetch and the open; prints the medians and their ratio.
bool CompareOpen(const QString &path, int rows, int runs, OpenTimes &times)
{
    TExDatabaseLaz db;
    BenchTable::Connect(db, path);
    int bareRows = 0, openRows = 0;
    BareFetch(db, bareRows);  // warms the page cache for both
    std::vector<double> bare, open, ratio;
    for (int run = 0; run < runs; ++run) {
        bare.push_back(Ms(BareFetch(db, bareRows)));
        open.push_back(Ms(DataSetOpen(db, openRows)));
        ratio.push_back(open.back() / bare.back());
    }
    std::printf("\n%d rows x %d columns, median of %d paired runs\n", rows, BenchTable::kColumns, runs);
    std::printf("  bare OO-API fetch:      %9.1f ms\n", BenchTable::Median(bare));
    std::printf("  TExDataSet open:        %9.1f ms\n", BenchTable::Median(open));
    std::printf("  open / bare fetch:      %9.2f\n", BenchTable::Median(ratio));
    times = {BenchTable::Median(bare), BenchTable::Median(open), BenchTable::Median(ratio)};
    if (bareRows != rows || openRows != rows) {
        std::printf("row counts differ: bare %d, data set %d\n", bareRows, openRows);
        return false;
    }
    return true;
}

// Every cell of the open data set against the same row decoded value by value by
// the plain statement (no shared text blocks, a QDateTime built for each timestamp):
// the same value, bit for bit where it is a date-time. The digest of every cell's
// display text lets two builds be compared.
bool CompareCells(const QString &path, int rows)
{
    TExDatabaseLaz db;
    BenchTable::Connect(db, path);
    TExDataSet ds;
    Prepare(ds, db);
    ds.Open();
    const auto plain = db.CreateStatement(QString::fromLatin1(BenchTable::kSelect));
    plain->Open();
    QCryptographicHash digest(QCryptographicHash::Sha1);
    qint64 cells = 0, differ = 0;
    for (int row = 0; row < ds.RecordCount() && !plain->Eof(); ++row, plain->Next()) {
        for (int c = 0; c < ds.FieldCount(); ++c) {
            TField *field = ds.Fields(c);
            const TExValue ours = ds.RecordValue(row, field), theirs = plain->Field(c);
            bool same = ours == theirs;
            if (same && ours.Holds<QDateTime>())
                same = std::memcmp(static_cast<const void *>(&ours.Get<QDateTime>()),
                                   static_cast<const void *>(&theirs.Get<QDateTime>()), sizeof(QDateTime)) == 0;
            ++cells;
            differ += same ? 0 : 1;
            const QString text = ds.RecordDisplayText(row, field);
            digest.addData(QByteArrayView(reinterpret_cast<const char *>(text.utf16()), text.size() * 2));
            digest.addData(QByteArrayView("\t", 1));
        }
    }
    plain->Close();
    std::printf("\nEvery cell against the plain statement's value, %d rows\n", rows);
    std::printf("  cells compared:         %9lld, %lld differ\n", static_cast<long long>(cells),
                static_cast<long long>(differ));
    std::printf("  display texts' SHA-1:   %s\n", digest.result().toHex().constData());
    return differ == 0 && cells == static_cast<qint64>(rows) * BenchTable::kColumns;
}

bool CompareModels(const QString &path, int rows, int runs, [[maybe_unused]] BenchTable::Targets &targets)
{
    std::vector<double> ours, ratio;
    qint64 ourChars = 0;
    {
        TExDatabaseLaz db;
        BenchTable::Connect(db, path);
        TExDataSet ds;
        Prepare(ds, db);
        ds.Open();
        for (int run = 0; run < runs; ++run)
            ours.push_back(ModelRead(ds, ourChars));
    }
    std::printf("\nEvery cell as text through a model, %d rows, median of %d runs\n", rows, runs);
    std::printf("  TExDataSetModel:        %9.1f ms  (%lld characters)\n", BenchTable::Median(ours),
                static_cast<long long>(ourChars));
#ifdef ZELPAR_BENCH_QTSQL
    if (!QtSqlBaseline::Available()) {
        std::printf("  QSqlQueryModel:         left out (Qt's Firebird driver, libqt6sql6-ibase, is not installed)\n");
        return true;
    }
    // Qt's driver attaches on its own: ours is detached while it runs.
    std::vector<double> theirs, theirOpen;
    QtSqlBaseline::Times times;
    QString message;
    for (int run = 0; run < runs; ++run) {
        if (!QtSqlBaseline::Run(path, BenchTable::kSelect, times, message)) {
            std::printf("  QSqlQueryModel: %s\n", qPrintable(message));
            return false;
        }
        theirs.push_back(Ms(times.Read));
        theirOpen.push_back(Ms(times.Open));
    }
    std::printf("  QSqlQueryModel:         %9.1f ms  (%lld characters; its query and fetch %.1f ms)\n",
                BenchTable::Median(theirs), static_cast<long long>(times.Chars), BenchTable::Median(theirOpen));
    std::printf("  ours / QSqlQueryModel:  %9.2f  (%.0f%% faster)\n", BenchTable::Median(ours) / BenchTable::Median(theirs),
                100.0 * (1.0 - BenchTable::Median(ours) / BenchTable::Median(theirs)));
    targets.Add(QStringLiteral("model reading / QSqlQueryModel at %1 rows").arg(rows),
                BenchTable::Median(ours) / BenchTable::Median(theirs), 0.7);
    return times.Rows == rows;
#else
    std::printf("  QSqlQueryModel:         not built (Qt6::Sql was not found)\n");
    return true;
#endif
}

bool CompareMemory(const QString &path, int rows, BenchTable::Targets &targets)
{
    long onePeak = 0, sixPeak = 0, grown = 0, unused = 0;
    int childRows = 0;
    if (!RunMemoryChild(path, 1, onePeak, grown, childRows) || !RunMemoryChild(path, 6, sixPeak, unused, childRows)) {
        std::printf("the memory child failed\n");
        return false;
    }
    std::printf("\nMemory, %d rows, each figure from a process of its own\n", rows);
    std::printf("  peak after one open:    %9.1f MB\n", static_cast<double>(onePeak) / 1024);
    std::printf("  peak after six opens:   %9.1f MB  (%.2fx)\n", static_cast<double>(sixPeak) / 1024,
                static_cast<double>(sixPeak) / static_cast<double>(onePeak));
    std::printf("  resident growth / row:  %9.0f bytes\n", static_cast<double>(grown) * 1024 / rows);
    targets.Add(QStringLiteral("peak of six opens / one open at %1 rows").arg(rows),
                static_cast<double>(sixPeak) / static_cast<double>(onePeak), 1.1);
    return childRows == rows;
}

// For a profiler: opens the data set `opens` times and nothing else.
int ProfileOpen(const QString &path, int opens)
{
    TExDatabaseLaz db;
    BenchTable::Connect(db, path);
    for (int i = 0; i < opens; ++i) {
        int rows = 0;
        DataSetOpen(db, rows);
    }
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    ExKeepFreedHeap();  // as the program starts
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    int status = 0;
    if (args.size() == 4 && args[1] == QLatin1String("--memory")) {
        status = MemoryChild(args[2], args[3].toInt());
    } else if (args.size() == 4 && args[1] == QLatin1String("--profile")) {
        status = ProfileOpen(args[2], args[3].toInt());
    } else {
        BenchTable::Options options(5, "Keeps the databases for the next run.");
        options.AddSizes("sizes", "Rows of each table.", "100000,1000000");
        options.Process(app);
        const std::vector<qint64> sizes = options.Sizes("sizes");
        const int runs = options.Runs();
        const QString dir = options.Folder();
        const qint64 largest = *std::max_element(sizes.begin(), sizes.end());
        bool ok = true;
        std::vector<double> work, bare, open, ratios;
        BenchTable::Targets targets;
        for (const qint64 size : sizes) {
            const int rows = static_cast<int>(size);
            const QString path = QStringLiteral("%1/bench-%2.fdb").arg(dir).arg(rows);
            if (!QFile::exists(path))
                BenchTable::Create(path, rows);
            OpenTimes times;
            ok = CompareOpen(path, rows, runs, times) && ok;
            work.push_back(static_cast<double>(rows));
            bare.push_back(times.Bare);
            open.push_back(times.Open);
            ratios.push_back(times.Ratio);
            targets.Add(QStringLiteral("open / bare fetch at %1 rows").arg(rows), times.Ratio,
                        rows <= 100000 ? 1.25 : 1.4);
            if (size == sizes.front()) {
                ok = CompareModels(path, rows, runs, targets) && ok;
                ok = CompareCells(path, rows) && ok;
            }
            if (size == largest)
                ok = CompareMemory(path, rows, targets) && ok;
        }
        std::printf("\nOver the sizes\n  open / bare fetch at each size:   ");
        for (size_t i = 0; i < sizes.size(); ++i)
            std::printf("%s %.2f (%lld rows)", i ? "," : "", ratios[i], static_cast<long long>(sizes[i]));
        std::printf("\n");
        BenchTable::PrintGrowth("bare OO-API fetch", work, bare);
        BenchTable::PrintGrowth("TExDataSet open", work, open);
        if (!ok)
            targets.ResultDiffers(QStringLiteral("a check above failed"));
        status = targets.Print() ? 0 : 1;
    }
    ExFb::Shutdown();
    return status;
}
