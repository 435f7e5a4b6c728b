#include "ExDBGridCopy.h"

#include "DbDataSet.h"
#include "DbDisableControlsGuard.h"
#include "DbField.h"

#include <QStringList>

namespace {

const QString kLineBreak = QStringLiteral("\r\n");
const QString kTab = QStringLiteral("\t");

// Runs Fn with the controls disabled and comes back to the current record, also
// after an error.
template <typename Fn> void KeepingPosition(TDataSet *dataSet, Fn &&fn)
{
    const TBookmark bookmark = dataSet->GetBookmark();
    TDisableControlsGuard controls(*dataSet);
    struct Back
    {
        TDataSet *ds;
        TBookmark bm;
        ~Back()
        {
            try {
                if (bm && ds->BookmarkValid(bm))
                    ds->GotoBookmark(bm);
            } catch (...) { }
        }
    } back{dataSet, bookmark};
    fn();
}

// Every record from the first, the controls disabled, back at the current one.
template <typename Fn> void WalkRecords(TDataSet *dataSet, Fn &&eachRecord)
{
    KeepingPosition(dataSet, [&] {
        for (dataSet->First(); !dataSet->Eof(); dataSet->Next())
            eachRecord();
    });
}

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
    WalkRecords(dataSet, [&] { text += kLineBreak + field->DisplayText(); });
    return text;
}

QString ExDBGridAllText(TDataSet *dataSet, const QList<TExDBGridCopyColumn> &columns)
{
    QString text;
    for (int i = 0; i < columns.size(); ++i)
        text += (i ? kTab : QString()) + columns[i].Title;
    WalkRecords(dataSet, [&] {
        text += kLineBreak;
        for (int i = 0; i < columns.size(); ++i) {
            if (i)
                text += kTab;
            if (columns[i].Field)
                text += columns[i].Field->DisplayText();
        }
    });
    return text;
}

int ExDBGridRecordCount(TDataSet *dataSet)
{
    KeepingPosition(dataSet, [&] { dataSet->Last(); });
    return dataSet->RecordCount();
}
