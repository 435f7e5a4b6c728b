#include "BenchTable.h"

#include "ExDataSetModel.h"
#include "ExDatabaseLaz.h"
#include "ExIBConnection.h"
#include "ExIBStatement.h"

#include <QElapsedTimer>

#include <algorithm>
#include <map>
#include <memory>

namespace BenchTable {

namespace {

std::map<QString, std::unique_ptr<TExIBStatement>> &Statements()
{
    static std::map<QString, std::unique_ptr<TExIBStatement>> statements;
    return statements;
}

} // namespace

void Execute(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &values)
{
    std::unique_ptr<TExIBStatement> &statement = Statements()[sql];
    if (!statement)
        statement = db.CreateStatement(sql);
    for (int i = 0; i < values.size(); ++i)
        statement->SetParam(i, values[i]);
    statement->Execute();
}

void ForgetStatements()
{
    Statements().clear();
}

const char *const kSelect =
    "select id, codigo, nome, preco, quantidade, cadastro, alterado, ativo, obs, fator, hora, referencia"
    " from produto order by id";

void Connect(TExDatabaseLaz &db, const QString &path)
{
    db.SetDatabaseName(path);
    db.SetUserName(QStringLiteral("SYSDBA"));
    db.SetCharSet(QStringLiteral("UTF8"));
    db.SetCommitRetain(true);
    db.Open();
}

void Create(const QString &path, int rows)
{
    TExIBConnection::CreateDatabase(path, QStringLiteral("SYSDBA"), QString());
    TExDatabaseLaz db;
    Connect(db, path);
    db.CreateStatement(QStringLiteral(
                           "create table produto (id integer not null primary key, codigo varchar(20),"
                           " nome varchar(60), preco numeric(15,4), quantidade numeric(15,3), cadastro date,"
                           " alterado timestamp, ativo smallint, obs varchar(100), fator double precision,"
                           " hora time, referencia bigint)"))
        ->Execute();
    auto fill = db.CreateStatement();
    fill->SetParamCheck(false);  // ":i" is the block's own variable
    fill->SetSQL(QStringLiteral("execute block as declare i integer = 0; begin"
                                " while (i < %1) do begin"
                                " insert into produto values (:i, 'P' || :i, 'PRODUTO NUMERO ' || :i || ' DA LISTA',"
                                " :i * 1.2345, mod(:i, 1000) * 0.5, dateadd(mod(:i, 3650) day to date '2020-01-01'),"
                                " dateadd(:i second to timestamp '2024-05-06 07:08:09'), mod(:i, 2),"
                                " iif(mod(:i, 5) = 0, null, 'OBSERVACAO ' || :i), :i / 7.0,"
                                " dateadd(mod(:i, 86400) second to time '00:00:00'), :i * 1000003);"
                                " i = i + 1; end end")
                     .arg(rows));
    fill->Execute();
    db.Close();
}

} // namespace BenchTable

double BenchTable::Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    const size_t n = values.size();
    return n == 0 ? 0 : (n % 2 ? values[n / 2] : (values[n / 2 - 1] + values[n / 2]) / 2);
}

double BenchTable::ReadAllCells(const TExDataSetModel &model, qint64 &chars)
{
    QElapsedTimer timer;
    timer.start();
    chars = 0;
    const int rows = model.rowCount(), columns = model.columnCount();
    for (int r = 0; r < rows; ++r)
        for (int c = 0; c < columns; ++c)
            chars += model.data(model.index(r, c)).toString().size();
    return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}
