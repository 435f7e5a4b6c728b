#pragma once

#include "DbTypes.h"

#include <QDateTime>
#include <QList>
#include <QString>

class TExReportLineSink;

// What the user chose in the report wizard.
struct TExReportDataSetChoice
{
    QList<TField *> PrintFields;  // the columns, in list order
    QList<TField *> SumFields;    // totalled, in list order
    int Spacing = 1;              // blanks between columns
    bool FullFieldNames = true;   // a column is never narrower than its label
    QString Title;
    QDateTime Now;                // the date and time printed beside the title
};

// The page that a line of Length characters needs on an 80-column page: 80 at
// 10, 96 at 12, 136 at 17 or 160 characters at 20 characters per inch. Longer
// lines raise the wizard's width message.
struct TExReportDataSetPage
{
    int Width = 80;
    quint8 Pitch = 1;
};
TExReportDataSetPage ReportDataSetPage(qsizetype length);

// Text cut to Width characters (its first ones kept) and padded with blanks to
// exactly Width by the alignment, appended to Line.
void AppendReportCell(QString &line, const QString &text, int width, TAlignment alignment);

// The text of a total of the field: its display format when it has one, plain
// float text for integer fields, else "#,##0.00##". Raw counts ten-thousandths.
QString ReportDataSetTotalText(const TField &field, long double raw);

// The lines of the wizard's report, in the sink: the title with the date and time,
// the header of column labels, one line per record of the data set, a dash line,
// the totals block when fields are totalled and the record count; and the pitch
// that the widest line needs. The data set is walked with its controls disabled
// and comes back to its record, also after an error.
void BuildReportDataSetLines(TDataSet &dataSet, const TExReportDataSetChoice &choice, TExReportLineSink &sink);
