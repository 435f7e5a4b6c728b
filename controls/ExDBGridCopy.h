#pragma once

#include <QList>
#include <QString>

class TDataSet;
class TField;

// A visible column as the copy commands see it: its title and its field.
struct TExDBGridCopyColumn
{
    QString Title;
    TField *Field = nullptr;
};

// The texts the grid's copy commands put on the clipboard: TAB between values,
// CR LF between lines, no line break at the end. The walking ones keep the data
// set's current record and disable its controls while they walk.

// One line per column: title, TAB, the current record's display text.
QString ExDBGridRecordText(const QList<TExDBGridCopyColumn> &columns);
// The field's display label, then its display text in every record.
QString ExDBGridColumnText(TDataSet *dataSet, TField *field);
// A header of the titles, then one line per record.
QString ExDBGridAllText(TDataSet *dataSet, const QList<TExDBGridCopyColumn> &columns);
// The number of records, after moving to the last one so that every row is
// read.
int ExDBGridRecordCount(TDataSet *dataSet);
