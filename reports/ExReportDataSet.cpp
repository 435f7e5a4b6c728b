#include "ExReportDataSet.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExClock.h"
#include "ExDialogs.h"
#include "ExReportDataSetForm.h"
#include "ExReportDataSetLines.h"
#include "ExReportSimple.h"
#include "ExSeams.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {

QList<TField *> TickedFields(const QListWidget *list, const QList<TField *> &fields)
{
    QList<TField *> ticked;
    for (int i = 0; i < list->count() && i < fields.size(); ++i)
        if (list->item(i)->checkState() == Qt::Checked)
            ticked << fields[i];
    return ticked;
}

} // namespace

TExReportDataSet::TExReportDataSet() : m_form(std::make_unique<TExReportDataSetForm>())
{
    m_form->OnPrint = [this] { Print(); };
}

TExReportDataSet::~TExReportDataSet() = default;

QString TExReportDataSet::Title() const
{
    return m_form->edtTitle()->text();
}

void TExReportDataSet::SetTitle(const QString &value)
{
    m_form->edtTitle()->setText(value);
}

void TExReportDataSet::Execute()
{
    if (!m_dataSet)
        RaiseError(QStringLiteral("Propriedade não configurada: TExReportDataSet.DataSet"));
    m_printFields.clear();
    m_sumFields.clear();
    QStringList printLabels, sumLabels;
    for (int i = 0; i < m_dataSet->FieldCount(); ++i) {
        TField *field = m_dataSet->Fields(i);
        if (!field->Visible())
            continue;
        m_printFields << field;
        printLabels << field->DisplayLabel();
        if (field->IsNumeric()) {
            m_sumFields << field;
            sumLabels << field->DisplayLabel();
        }
    }
    m_form->Reset(printLabels, sumLabels);
    ExExecModal(*m_form);
}

void TExReportDataSet::Print()
{
    TExReportSimple report;
    report.SetConfig(m_config);
    report.SetPreviewStripes(m_previewStripes);
    report.OnSendMail = OnSendMail;
    report.SetTitle(Title());

    TExReportDataSetChoice choice;
    choice.PrintFields = TickedFields(m_form->lstPrintFields(), m_printFields);
    choice.SumFields = TickedFields(m_form->lstSumFields(), m_sumFields);
    choice.Spacing = m_form->spnSpacing()->value();
    choice.FullFieldNames = m_form->chkFullFieldName()->isChecked();
    choice.Title = Title();
    choice.Now = ExNow();
    BuildReportDataSetLines(*m_dataSet, choice, report);
    report.Execute();
}
