#pragma once

#include <QString>

// The same table read through Qt's own Firebird driver into a QSqlQueryModel,
// every cell turned into text: the baseline for reading through a grid's model.
namespace QtSqlBaseline {

struct Times
{
    qint64 Open = 0;  // the query run and every row fetched into the model
    qint64 Read = 0;  // every cell read as text
    qint64 Chars = 0;
    int Rows = 0;
};

// Whether Qt's Firebird driver is installed: the baseline is optional, a benchmark
// without it leaves the baseline's lines out.
bool Available();
// False when the driver is missing or cannot open the file (the message says why).
bool Run(const QString &path, const char *select, Times &times, QString &message);

} // namespace QtSqlBaseline
