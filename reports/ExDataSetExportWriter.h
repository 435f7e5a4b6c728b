#pragma once

#include "DbTypes.h"

#include <QList>
#include <QString>

class QIODevice;

// What the user chose in the export window.
struct TExDataSetExportOptions
{
    QList<TField *> Fields;                        // the columns, in list order
    QString Separator = QStringLiteral("\t");      // may be empty or longer than one character
    bool Header = true;                            // a first line of column names
    bool DisplayNames = true;                      // the display labels in the header, else field names
    bool DisplayTexts = true;                      // the display texts, else the plain texts
};

// A value as the file holds it: unchanged, or between double quotes with each double
// quote doubled when it holds the separator, a double quote, CR or LF (RFC 4180), so
// that a spreadsheet reads it as one cell of its row.
QString ExportValueText(const QString &value, const QString &separator);

// The header line (when chosen) and one line per record of the data set, joined by
// the separator, each ending with CR LF, to Out as UTF-8 without a byte-order mark.
// The data set is walked with its controls disabled and comes back to its record,
// also after an error.
void WriteDataSetExport(TDataSet &dataSet, const TExDataSetExportOptions &options, QIODevice &out);

// The same into the file, which is replaced only once it is complete.
void SaveDataSetExport(TDataSet &dataSet, const TExDataSetExportOptions &options, const QString &fileName);
