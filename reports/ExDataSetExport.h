#pragma once

#include "DbTypes.h"
#include "ExDataSetExportWriter.h"

#include <QList>
#include <memory>

class TExDataSetExportForm;

// "Exportar dados" of the list windows: the user picks the visible fields of the
// data set, the column separator and the options, then a file; the records are
// written to it as delimited text (see WriteDataSetExport).
class TExDataSetExport
{
public:
    TExDataSetExport();
    ~TExDataSetExport();
    TExDataSetExport(const TExDataSetExport &) = delete;
    TExDataSetExport &operator=(const TExDataSetExport &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *value) { m_dataSet = value; }
    TExDataSetExportForm &Form() const { return *m_form; }

    // Offers the visible fields, none ticked, and shows the window modally; true
    // when it closed with OK (also when the file choice was then cancelled).
    bool Execute();
    // What the window holds now.
    TExDataSetExportOptions Options() const;

private:
    void Write();

    TDataSet *m_dataSet = nullptr;
    std::unique_ptr<TExDataSetExportForm> m_form;
    QList<TField *> m_fields;  // one per item of the field list
};
