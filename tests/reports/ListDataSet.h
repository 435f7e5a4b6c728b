#pragma once

#include "DbField.h"
#include "ExDBClient.h"

#include <QList>
#include <memory>

// A column of a list's data set: its name, type, size and caption.
struct ListColumn
{
    QString Name;
    TExFieldType Type;
    int Size = 0;
    QString Label;
};

// An open in-memory data set with the columns and the rows given (one value per
// column, in order), on its first row.
inline std::unique_ptr<TExClientDataSet> MakeListDataSet(const QList<ListColumn> &columns,
                                                         const QList<QList<TExValue>> &rows)
{
    auto ds = std::make_unique<TExClientDataSet>();
    for (const ListColumn &c : columns)
        ds->FieldDefs().Add(c.Name, c.Type, c.Size);
    ds->Open();
    for (const ListColumn &c : columns)
        ds->FieldByName(c.Name)->SetDisplayLabel(c.Label);
    for (const QList<TExValue> &row : rows) {
        ds->Append();
        for (qsizetype i = 0; i < row.size(); ++i)
            ds->Fields(int(i))->SetValue(row[i]);
        ds->Post();
    }
    ds->First();
    return ds;
}
