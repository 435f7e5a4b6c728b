#pragma once

#include <QString>

class TExDatabaseLaz;

// The benchmark's table: rows of 12 mixed columns (texts with a NULL in every
// fifth row, scaled numbers, dates, timestamps, times, floats, integers).
namespace BenchTable {

extern const char *const kSelect;
constexpr int kColumns = 12;

// Creates the database file and fills the table.
void Create(const QString &path, int rows);
// Opens a connection as the program does (UTF8, commit retaining).
void Connect(TExDatabaseLaz &db, const QString &path);

} // namespace BenchTable
