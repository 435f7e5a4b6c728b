#pragma once

#include <QList>
#include <QString>

#include <vector>

class TExDatabaseLaz;
class TExDataSetModel;
class TExValue;

// The benchmark's table: rows of 12 mixed columns (texts with a NULL in every
// fifth row, scaled numbers, dates, timestamps, times, floats, integers).
namespace BenchTable {

extern const char *const kSelect;
constexpr int kColumns = 12;

// Creates the database file and fills the table.
void Create(const QString &path, int rows);
// Opens a connection as the program does (UTF8, commit retaining).
void Connect(TExDatabaseLaz &db, const QString &path);

// Runs Sql on Db with Values as its parameters, through a statement prepared the
// first time that text runs and kept for the next times. The statements belong to
// one database: ForgetStatements before the next one.
void Execute(TExDatabaseLaz &db, const QString &sql, const QList<TExValue> &values = {});
void ForgetStatements();

// The middle of the figures (the mean of the two middle ones for an even count).
double Median(std::vector<double> values);
// Nanoseconds as milliseconds.
inline double Ms(qint64 ns)
{
    return static_cast<double>(ns) / 1e6;
}
// Milliseconds to read every cell of the model as text, as a grid reads it; the
// characters read go to chars.
double ReadAllCells(const TExDataSetModel &model, qint64 &chars);

} // namespace BenchTable
