/*
 * Runs the print dialog for a TExPrintDialog. Its widgets are created and placed at fixed pixel
 * positions only when it is first shown. Build fills the controls from the dialog object and from
 * the program-wide printer list before it connects any signal. A change of printer, range button,
 * spin text, preview or mode then recomputes the enabled controls through UpdateControls, which
 * asks PrintDialogState for the rules. Changing the printer or the mode writes straight into the
 * shared printer object or the dialog.
 */
#include "ExPrintDialogForm.h"

#include "ExDialogs.h"
#include "ExFormLayout.h"
#include "ExGuard.h"
#include "ExPrintDialogRules.h"
#include "ExPrinter.h"
#include "ExPrintersDlgs.h"
#include "ExSeams.h"
#include "ExVCLUtil.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPageSetupDialog>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

TExPrintDialogForm::TExPrintDialogForm(TExPrintDialog &dialog, QWidget *parent) : QDialog(parent), m_dialog(dialog)
{
    setWindowTitle(QStringLiteral("Imprimir"));
}

void TExPrintDialogForm::setVisible(bool visible)
{
    if (visible)
        EnsureBuilt();
    QDialog::setVisible(visible);
}

void TExPrintDialogForm::EnsureBuilt()
{
    if (m_built)
        return;
    // m_built is set before building, so a show that happens during Build does not build the form
    // twice.
    m_built = true;
    Build();
    // Arrange needs every widget to exist, and UpdateControls needs the initial values that Build
    // has set.
    Arrange();
    UpdateControls();
}

void TExPrintDialogForm::Build()
{
    m_gbPrinter = new QGroupBox(QStringLiteral(" Impressora "), this);
    m_printerClient = NewGroupClient(m_gbPrinter);
    m_lblPrinter = new QLabel(QStringLiteral("Nome"), m_printerClient);
    m_cbPrinter = new QComboBox(m_printerClient);
    m_cbPrinter->setEditable(false);
    m_btnProperties = new QPushButton(QStringLiteral("Propriedades"), m_printerClient);
    m_lblMode = new QLabel(QStringLiteral("Modo de impressão"), m_printerClient);
    m_cbMode = new QComboBox(m_printerClient);
    // Index 0 is graphic mode and index 1 is draft, the same mapping used in Build and
    // ModeChanged.
    m_cbMode->addItems({QStringLiteral("Gráfico - Laser\\Deskjet"),
                        QStringLiteral("Epson matriciais - LX-300 e compatíveis")});
    m_chkPreview = new QCheckBox(QStringLiteral("Visualizar"), m_printerClient);

    m_gbRange = new QGroupBox(QStringLiteral(" Intervalo "), this);
    m_rangeClient = NewGroupClient(m_gbRange);
    m_rbAll = new QRadioButton(QStringLiteral("Tudo"), m_rangeClient);
    m_rbPages = new QRadioButton(QStringLiteral("Páginas de"), m_rangeClient);
    m_rbSelection = new QRadioButton(QStringLiteral("Seleção"), m_rangeClient);
    m_spFromPage = NewSpin(m_rangeClient, 50);
    m_lblTo = new QLabel(QStringLiteral("até"), m_rangeClient);
    m_spToPage = NewSpin(m_rangeClient, 50);

    m_gbCopies = new QGroupBox(QStringLiteral(" Cópias "), this);
    m_copiesClient = NewGroupClient(m_gbCopies);
    m_lblCopies = new QLabel(QStringLiteral("Quantidade"), m_copiesClient);
    m_spCopies = NewSpin(m_copiesClient, 50);

    m_btnOk = new QPushButton(QStringLiteral("OK"), this);
    m_btnOk->setDefault(true);
    m_btnCancel = new QPushButton(QStringLiteral("Cancelar"), this);

    // The values the window opens with.
    TExPrinter &printers = ExPrinter();
    // The printer list is refreshed before it is copied, so the combo shows the printers installed
    // now.
    printers.Refresh();
    m_cbPrinter->addItems(printers.Printers());
    m_cbPrinter->setCurrentIndex(printers.PrinterIndex());
    m_cbMode->setCurrentIndex(m_dialog.PrinterMode() == pmDraft ? 1 : 0);
    // The preview box can be disabled yet still checked, and UpdateControls counts it only while
    // it is enabled.
    m_chkPreview->setEnabled(m_dialog.PreviewEnabled());
    m_chkPreview->setChecked(m_dialog.ShowPreview());
    m_rbAll->setChecked(true);
    for (QSpinBox *spin : {m_spFromPage, m_spToPage}) {
        // Both spins share the dialog's page range, with From starting at MinPage and To at
        // MaxPage.
        spin->setRange(m_dialog.MinPage(), m_dialog.MaxPage());
        spin->setValue(spin == m_spFromPage ? m_dialog.MinPage() : m_dialog.MaxPage());
    }
    m_spCopies->setRange(1, 9999);
    // A stored copy count outside 1 to 9999 is shown clamped, so 0 shows as 1.
    m_spCopies->setValue(std::clamp(m_dialog.Copies(), 1, 9999));

    const auto changed = [this] { ExGuard(this, [this] { PrinterChanged(); }); };
    // The signals are connected only after the initial values are set, so filling the controls
    // does not run any handler.
    connect(m_cbPrinter, &QComboBox::currentIndexChanged, this, changed);
    for (QRadioButton *radio : {m_rbAll, m_rbPages, m_rbSelection})
        connect(radio, &QRadioButton::clicked, this, changed);
    // Every text typed, also one that is no number yet (the spin's own signal
    // waits for a number).
    for (QSpinBox *spin : {m_spFromPage, m_spToPage, m_spCopies})
        connect(spin->findChild<QLineEdit *>(), &QLineEdit::textChanged, this, [this, changed] {
            // While UpdateControls clears the spins, m_updating is set, so the textChanged that
            // clear emits does not re-enter UpdateControls through PrinterChanged.
            if (!m_updating)
                changed();
        });
    // Toggling the preview only recomputes the enabled state.
    connect(m_chkPreview, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(m_cbMode, &QComboBox::currentIndexChanged, this,
            [this](int index) { ExGuard(this, [this, index] { ModeChanged(index); }); });
    connect(m_btnProperties, &QPushButton::clicked, this, [this] { ExGuard(this, [this] { ShowProperties(); }); });
    connect(m_btnOk, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_btnCancel, &QPushButton::clicked, this, &QDialog::reject);
}

void TExPrintDialogForm::Arrange()
{
    // The printer group.
    m_lblPrinter->adjustSize();
    // Positions are pixels inside each group's client widget. Each control is placed from the
    // bottom or right edge of one already placed, so the order of these statements matters.
    m_lblPrinter->move(15, 10);
    m_cbPrinter->setGeometry(15, BottomOf(m_lblPrinter) + 3, 300, m_cbPrinter->sizeHint().height());
    m_btnProperties->setGeometry(RightOf(m_cbPrinter) + 10, m_cbPrinter->y(), 100, m_cbPrinter->height());
    m_lblMode->adjustSize();
    m_lblMode->move(15, BottomOf(m_cbPrinter) + 10);
    m_cbMode->setGeometry(15, BottomOf(m_lblMode) + 3, m_cbPrinter->width(), m_cbMode->sizeHint().height());
    m_chkPreview->setGeometry(RightOf(m_cbMode) + 10, m_lblMode->y(), m_chkPreview->sizeHint().width(), 20);
    m_gbPrinter->move(15, 15);
    // The client is sized to end 15 pixels right of the Properties button and 30 pixels below the
    // mode combo.
    SetGroupClientSize(m_gbPrinter, m_printerClient, RightOf(m_btnProperties) + 15, BottomOf(m_cbMode) + 30);

    // The range group, below it and 6/10 of its width.
    m_gbRange->move(15, BottomOf(m_gbPrinter) + 10);
    m_rbAll->adjustSize();
    m_rbAll->move(15, 10);
    m_rbPages->adjustSize();
    m_rbPages->move(15, BottomOf(m_rbAll) + 10);
    m_rbSelection->adjustSize();
    m_rbSelection->move(15, BottomOf(m_rbPages) + 10);
    // The From spin starts 30 pixels after the end of the radio's text, using the text's advance
    // in the radio's font.
    m_spFromPage->move(m_rbPages->x() + m_rbPages->fontMetrics().horizontalAdvance(m_rbPages->text()) + 30, 0);
    CentreOn(m_spFromPage, m_rbPages);
    m_lblTo->adjustSize();
    m_lblTo->move(RightOf(m_spFromPage) + 10, 0);
    CentreOn(m_lblTo, m_spFromPage);
    m_spToPage->move(RightOf(m_lblTo) + 3, m_spFromPage->y());
    // Only the height is fitted here, then the group's width is set to 6/10 of the printer
    // group's: a 500-pixel printer group gives a 300-pixel range group.
    SetGroupClientSize(m_gbRange, m_rangeClient, 0, BottomOf(m_rbSelection) + 15);
    SetGroupWidth(m_gbRange, m_rangeClient, m_gbPrinter->width() * 6 / 10);

    // The copies group, to its right up to the printer group's right edge.
    m_gbCopies->setGeometry(RightOf(m_gbRange) + 10, m_gbRange->y(), RightOf(m_gbPrinter) - RightOf(m_gbRange) - 10,
                            m_gbRange->height());
    {
        const QMargins m = m_gbCopies->contentsMargins();
        m_copiesClient->setGeometry(m.left(), m.top(), m_gbCopies->width() - m.left() - m.right(),
                                    m_gbCopies->height() - m.top() - m.bottom());
    }
    m_lblCopies->adjustSize();
    m_lblCopies->move(15, 10);
    m_spCopies->move(RightOf(m_lblCopies) + 3, 0);
    CentreOn(m_spCopies, m_lblCopies);

    // The buttons, right-aligned with the copies group.
    const int buttonHeight = m_btnCancel->sizeHint().height();
    // Both buttons are 100 pixels wide. Cancel ends flush with the copies group, and OK sits 5
    // pixels to its left.
    m_btnCancel->setGeometry(RightOf(m_gbCopies) - 100, BottomOf(m_gbCopies) + 10, 100, buttonHeight);
    m_btnOk->setGeometry(m_btnCancel->x() - 5 - 100, m_btnCancel->y(), 100, buttonHeight);

    // The window is fixed at a 15-pixel margin past the Cancel button.
    setFixedSize(RightOf(m_btnCancel) + 15, BottomOf(m_btnCancel) + 15);
    CenterForm(this);
}

std::optional<int> TExPrintDialogForm::SpinNumber(const QSpinBox *spin)
{
    bool ok = false;
    // cleanText drops the spin's prefix and suffix. Empty or partly typed text gives nullopt
    // rather than the spin's last valid value.
    const int value = spin->cleanText().toInt(&ok);
    return ok ? std::optional<int>(value) : std::nullopt;
}

void TExPrintDialogForm::UpdateControls()
{
    TExPrintDialogInput input;
    input.AllowPageNumbers = m_dialog.Options() & poPageNums;
    input.AllowSelection = m_dialog.Options() & poSelection;
    input.MinPage = m_dialog.MinPage();
    input.MaxPage = m_dialog.MaxPage();
    input.PrinterSelected = m_cbPrinter->currentIndex() >= 0;
    // The preview counts as chosen only while its box is enabled.
    input.PreviewChosen = m_chkPreview->isEnabled() && m_chkPreview->isChecked();
    input.PagesTicked = m_rbPages->isChecked();
    input.FirstPage = SpinNumber(m_spFromPage);
    input.LastPage = SpinNumber(m_spToPage);
    input.Copies = SpinNumber(m_spCopies);
    const TExPrintDialogState state = PrintDialogState(input);

    m_rbPages->setEnabled(state.PagesEnabled);
    m_rbSelection->setEnabled(state.SelectionEnabled);
    // m_updating stays set for exactly as long as the spins may be cleared.
    m_updating = true;
    for (QSpinBox *spin : {m_spFromPage, m_spToPage}) {
        spin->setEnabled(state.SpinsEnabled);
        if (state.ClearSpins)
            spin->clear();
    }
    m_updating = false;
    m_btnOk->setEnabled(state.OkEnabled);
}

void TExPrintDialogForm::PrinterChanged()
{
    const int index = m_cbPrinter->currentIndex();
    // The choice is written into the program-wide printer only when it differs. Index -1, which
    // means nothing is selected, is ignored.
    if (index >= 0 && index != ExPrinter().PrinterIndex())
        ExPrinter().SetPrinterIndex(index);
    UpdateControls();
}

void TExPrintDialogForm::ModeChanged(int index)
{
    // Combo index 1 is draft mode, and any other index is graphic mode.
    m_dialog.SetPrinterMode(index == 1 ? pmDraft : pmGraphic);
    UpdateControls();
}

void TExPrintDialogForm::ShowProperties()
{
    // With no printer listed there is nothing to configure, so an error is raised.
    if (m_cbPrinter->count() == 0)
        RaiseError(QStringLiteral("Nenhuma impressora instalada."));
    // An empty name returns quietly, without opening the page setup.
    const QString name = ExPrinter().PrinterNameAt(m_cbPrinter->currentIndex());
    if (name.isEmpty())
        return;
    // The program's printer object keeps what is set here for the session; each
    // report still sets its own paper for its job.
    QPrinter &printer = ExPrinter().Device();
    printer.setPrinterName(name);
    QPageSetupDialog properties(&printer, this);
    ExExecModal(properties);
    // The printer list is refreshed after the page setup closes, and then the controls are
    // recomputed.
    ExPrinter().Refresh();
    UpdateControls();
}
