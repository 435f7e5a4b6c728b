/*
 * Drives the export window for one data set. Execute collects the data set's visible fields, lists
 * their labels unticked in the form and shows it modally. The form's OK calls Write, which asks
 * for a file name and passes the data set, the options read back from the form and that file to
 * SaveDataSetExport. m_fields and the list items share one index, so Options maps ticked rows back
 * to fields by position, and Execute must run before OK so the two match.
 */
#include "ExDataSetExport.h"

#include "ExDataSetExportForm.h"
#include "ExDialogs.h"
#include "ExFieldCheckList.h"
#include "ExFileDialog.h"
#include "ExSeams.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QRadioButton>

TExDataSetExport::TExDataSetExport() : m_form(std::make_unique<TExDataSetExportForm>())
{
    // The form accepts only when this call returns normally, so an error raised while choosing or
    // writing the file keeps the window open.
    m_form->OnOk = [this] { Write(); };
}

TExDataSetExport::~TExDataSetExport() = default;

bool TExDataSetExport::Execute()
{
    if (!m_dataSet)
        RaiseError(QStringLiteral("Propriedade não configurada: TExDataSetExport.DataSet"));
    // Refetched on each Execute so the list follows the data set's current fields, in the same
    // order as the list items.
    m_fields = VisibleFields(*m_dataSet);
    m_form->SetFields(DisplayLabels(m_fields));
    m_form->UpdateControls();
    return ExExecModal(*m_form) == QDialog::Accepted;
}

TExDataSetExportOptions TExDataSetExport::Options() const
{
    TExDataSetExportOptions options;
    options.Fields = TickedFields(m_form->lstFields(), m_fields);
    // Tab overrides whatever the text box holds; with Outro the text is taken as typed, possibly
    // empty or several characters long.
    options.Separator = m_form->rbTab()->isChecked() ? QStringLiteral("\t") : m_form->edtSeparator()->text();
    options.Header = m_form->chkHeader()->isChecked();
    options.DisplayNames = m_form->chkDisplayNames()->isChecked();
    options.DisplayTexts = m_form->chkDisplayTexts()->isChecked();
    return options;
}

void TExDataSetExport::Write()
{
    TExFileDialog dialog(m_form.get());
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters({QStringLiteral("Arquivo de texto (*.txt)"), QStringLiteral("Todos os arquivos (*)")});
    dialog.setDefaultSuffix(QStringLiteral("txt"));
    // Cancel or no file returns without writing; since nothing was raised, OkClick still closes
    // the window.
    if (ExExecModal(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return;
    SaveDataSetExport(*m_dataSet, Options(), dialog.selectedFiles().constFirst());
}
