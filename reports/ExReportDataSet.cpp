/*
 * Drives the report wizard. Execute takes the data set's visible fields, keeps the float and BCD
 * ones as the fields that can be totalled, fills the form's two check lists with their labels and
 * shows the form modally. Each press of the form's print button reaches Print through OnPrint.
 * Print maps the ticked items back to fields by their position, gathers the title, spacing and
 * name option, and builds and runs a new simple report each time. The two field lists must stay in
 * step with the list items, and only Execute refills both.
 */
#include "ExReportDataSet.h"

#include "DbField.h"
#include "ExClock.h"
#include "ExDialogs.h"
#include "ExFieldCheckList.h"
#include "ExReportDataSetForm.h"
#include "ExReportDataSetLines.h"
#include "ExReportSimple.h"
#include "ExSeams.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QListWidget>
#include <QSpinBox>

namespace {

// Quantities and money, the numbers that add up to something: they are kept with
// decimals. Whole-number fields hold codes, keys and flags, whose sum means nothing.
bool OfferedForSum(const TField *field)
{
    return field->DataType() == TExFieldType::ftFloat || field->DataType() == TExFieldType::ftBCD;
}

} // namespace

// The form lives as long as the wizard, so the title and the ticks stay between prints within one
// showing.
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
    // Without a data set there are no fields to offer and nothing to print, so it raises before
    // the window opens.
    if (!m_dataSet)
        RaiseError(QStringLiteral("Propriedade não configurada: TExReportDataSet.DataSet"));
    // Refilled on each Execute in the same order as the labels handed to Reset. Item i of each
    // list then stands for field i.
    m_printFields = VisibleFields(*m_dataSet);
    m_sumFields.clear();
    for (TField *field : std::as_const(m_printFields))
        if (OfferedForSum(field))
            m_sumFields << field;
    m_form->Reset(DisplayLabels(m_printFields), DisplayLabels(m_sumFields));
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
    // Only the ticked items are kept, in list order, which becomes the column order of the report.
    choice.PrintFields = TickedFields(m_form->lstPrintFields(), m_printFields);
    choice.SumFields = TickedFields(m_form->lstSumFields(), m_sumFields);
    choice.Spacing = m_form->spnSpacing()->value();
    choice.FullFieldNames = m_form->chkFullFieldName()->isChecked();
    choice.Title = Title();
    // Read once per press, so each print shows the time it was made.
    choice.Now = ExNow();
    BuildReportDataSetLines(*m_dataSet, choice, report);
    report.Execute();
}
