/*
 * Builds the text of the grid's copy commands from column titles and fields' display texts, TAB
 * between values and CR LF between lines. The column and whole-grid texts walk the data set
 * through WalkRecords; the record count moves to the last record through KeepingPosition before
 * reading it.
 */
#include "ExDBGridCopy.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "DbRecordWalk.h"

#include <QStringList>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

} // namespace

QString ExDBGridRecordText(const QList<TExDBGridCopyColumn> &columns)
{
    QStringList lines;
    for (const TExDBGridCopyColumn &c : columns)
        lines << c.Title + kTab + (c.Field ? c.Field->DisplayText() : QString());
    return lines.join(kLineBreak);
}

QString ExDBGridColumnText(TDataSet *dataSet, TField *field)
{
    QString text = field->DisplayLabel();
    // The break comes before each record's text, so the label leads and nothing trails.
    WalkRecords(*dataSet, [&] { text += kLineBreak + field->DisplayText(); });
    return text;
}

QString ExDBGridAllText(TDataSet *dataSet, const QList<TExDBGridCopyColumn> &columns)
{
    QString text;
    for (int i = 0; i < columns.size(); ++i)
        text += (i ? kTab : QString()) + columns[i].Title;
    WalkRecords(*dataSet, [&] {
        text += kLineBreak;
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                text += kTab;
            // A column with no field stays as an empty value between TABs, keeping values under
            // their titles.
            if (columns[i].Field)
                text += columns[i].Field->DisplayText();
        }
    });
    return text;
}

int ExDBGridRecordCount(TDataSet *dataSet)
{
    KeepingPosition(*dataSet, [&] { dataSet->Last(); });
    // RecordCount is read after the call returns.
    return dataSet->RecordCount();
}
