#pragma once

#include "DbTypes.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TExConfig;
class TExReportDataSetForm;
class TExReportSimple;

// "Assistente de relatório" of the list windows: the user ticks the fields to
// print and the numeric fields to total, sets a title and the spacing between
// columns, and prints the records of the data set as a plain columnar report
// (see BuildReportDataSetLines and TExReportSimple), as often as wanted until the
// window is closed.
class TExReportDataSet
{
public:
    TExReportDataSet();
    ~TExReportDataSet();
    TExReportDataSet(const TExReportDataSet &) = delete;
    TExReportDataSet &operator=(const TExReportDataSet &) = delete;

    TDataSet *DataSet() const { return m_dataSet; }
    void SetDataSet(TDataSet *value) { m_dataSet = value; }
    // The print dialog's settings; none for the list windows.
    TExConfig *Config() const { return m_config; }
    void SetConfig(TExConfig *value) { m_config = value; }
    bool PreviewStripes() const { return m_previewStripes; }
    void SetPreviewStripes(bool value) { m_previewStripes = value; }
    // The title box of the window.
    QString Title() const;
    void SetTitle(const QString &value);
    TExReportDataSetForm &Form() const { return *m_form; }

    // The preview's e-mail button, passed to the report.
    std::function<void(TExReportSimple *Sender)> OnSendMail;

    // Offers the visible fields (the numeric ones also to total), none ticked, and
    // shows the window modally.
    void Execute();
    // "Imprimir": the report of the ticked fields.
    void Print();

private:
    TDataSet *m_dataSet = nullptr;
    TExConfig *m_config = nullptr;
    bool m_previewStripes = false;
    std::unique_ptr<TExReportDataSetForm> m_form;
    QList<TField *> m_printFields;  // one per item of each list
    QList<TField *> m_sumFields;
};
