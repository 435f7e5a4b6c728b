// Opens a TExDataSet on a 100,000-row table of 12 mixed columns and compares the
// time with a bare fetch of the same rows through the Firebird OO API, in the same
// run. Prints both times and their ratio.

#include "ExDataSet.h"
#include "ExDatabaseLaz.h"
#include "ExFirebirdApi.h"
#include "ExIBConnection.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdio>

namespace {

constexpr int kRows = 100000;
constexpr int kRuns = 3;

const char *const kSelect =
    "select id, codigo, nome, preco, quantidade, cadastro, alterado, ativo, obs, fator, hora, referencia"
    " from produto order by id";

void CreateTable(TExDatabaseLaz &db)
{
    db.CreateStatement("create table produto (id integer not null primary key, codigo varchar(20),"
                       " nome varchar(60), preco numeric(15,4), quantidade numeric(15,3), cadastro date,"
                       " alterado timestamp, ativo smallint, obs varchar(100), fator double precision,"
                       " hora time, referencia bigint)")
        ->Execute();
    auto fill = db.CreateStatement();
    fill->SetParamCheck(false);  // ":i" is the block's own variable
    fill->SetSQL(QString("execute block as declare i integer = 0; begin"
                               " while (i < %1) do begin"
                               " insert into produto values (:i, 'P' || :i, 'PRODUTO NUMERO ' || :i || ' DA LISTA',"
                               " :i * 1.2345, mod(:i, 1000) * 0.5, dateadd(mod(:i, 3650) day to date '2020-01-01'),"
                               " dateadd(:i second to timestamp '2024-05-06 07:08:09'), mod(:i, 2),"
                               " iif(mod(:i, 5) = 0, null, 'OBSERVACAO ' || :i), :i / 7.0,"
                               " dateadd(mod(:i, 86400) second to time '00:00:00'), :i * 1000003);"
                               " i = i + 1; end end")
                           .arg(kRows));
    fill->Execute();
}

// The baseline: prepare, open and fetch every row into the message buffer.
qint64 BareFetch(TExDatabaseLaz &db, int &rows)
{
    TExIBConnection &conn = db.Connection();
    if (!conn.Transaction().Active())
        conn.Transaction().StartTransaction();
    ExFb::Status status;
    QElapsedTimer timer;
    timer.start();
    Firebird::IStatement *stmt = conn.Attachment()->prepare(&status, conn.Transaction().Handle(), 0, kSelect,
                                                            SQL_DIALECT_V6, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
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

qint64 DataSetOpen(TExDatabaseLaz &db, int &rows)
{
    TExDataSet ds;
    ds.setObjectName("dsProduto");
    ds.SetDatabase(&db);
    ds.SetSelectSQL(kSelect);
    QElapsedTimer timer;
    timer.start();
    ds.Open();
    const qint64 elapsed = timer.nsecsElapsed();
    rows = ds.RecordCount();
    return elapsed;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTemporaryDir dir;
    const QString path = dir.filePath("bench.fdb");
    TExIBConnection::CreateDatabase(path, "SYSDBA", QString());
    int status = 0;
    {
        TExDatabaseLaz db;
        db.SetDatabaseName(path);
        db.SetUserName("SYSDBA");
        db.SetCharSet("UTF8");
        db.SetCommitRetain(true);
        db.Open();
        CreateTable(db);

        qint64 bare = std::numeric_limits<qint64>::max();
        qint64 open = std::numeric_limits<qint64>::max();
        int bareRows = 0, openRows = 0;
        BareFetch(db, bareRows);  // warms the page cache for both
        for (int run = 0; run < kRuns; ++run) {
            bare = std::min(bare, BareFetch(db, bareRows));
            open = std::min(open, DataSetOpen(db, openRows));
        }
        if (bareRows != kRows || openRows != kRows) {
            std::printf("row counts differ: bare %d, data set %d\n", bareRows, openRows);
            status = 1;
        }
        std::printf("rows: %d, columns: 12, best of %d runs\n", kRows, kRuns);
        std::printf("bare OO-API fetch:  %8.1f ms\n", static_cast<double>(bare) / 1e6);
        std::printf("TExDataSet open:    %8.1f ms\n", static_cast<double>(open) / 1e6);
        std::printf("ratio:              %8.2f\n", static_cast<double>(open) / static_cast<double>(bare));
    }
    ExFb::Shutdown();
    return status;
}
