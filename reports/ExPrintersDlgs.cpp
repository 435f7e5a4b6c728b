/*
 * Runs the print dialog window modally and, when it is accepted, copies the user's choices back
 * into TExPrintDialog.
 */
#include "ExPrintersDlgs.h"

#include "ExPrintDialogForm.h"
#include "ExPrinter.h"
#include "ExSeams.h"

#include <algorithm>

#include <QCheckBox>
#include <QComboBox>
#include <QRadioButton>
#include <QSpinBox>

bool TExPrintDialog::Execute()
{
    TExPrintDialogForm form(*this);
    if (ExExecModal(form) != QDialog::Accepted)
        return false;
    // Asking the form for any control would build it, so Built is checked before anything is read.
    if (!form.Built()) {
        // Accepted unseen: the choices it would have opened with.
        m_fromPage = m_minPage;
        m_toPage = m_maxPage;
        // A value outside 1..9999 is clamped; for example, 0 becomes 1.
        m_copies = std::clamp(m_copies, 1, 9999);
        m_printerIndex = ExPrinter().PrinterIndex();
        return true;
    }
    // With "Tudo" ticked the spins are ignored and the whole offered range is taken.
    if (form.rbAll()->isChecked()) {
        m_fromPage = m_minPage;
        m_toPage = m_maxPage;
    } else {
        m_fromPage = form.spFromPage()->value();
        m_toPage = form.spToPage()->value();
    }
    m_copies = form.spCopies()->value();
    m_showPreview = form.chkPreview()->isChecked();
    m_printerIndex = form.cbPrinter()->currentIndex();
    return true;
}
