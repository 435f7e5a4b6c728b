#pragma once

#include <QDialog>
#include <optional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QWidget;
class TExPrintDialog;

// The window of the print dialog, built in code and laid out in pixels. It shows
// the choices held by its TExPrintDialog, stores the print mode there at once and
// selects the chosen printer in ExPrinter() at once; the rest is read back by the
// dialog after OK. Its controls are made when it is first shown or one of them is
// asked for: a report printed without anybody seeing the dialog (its answer given
// by a seam) never makes them.
class TExPrintDialogForm : public QDialog
{
    Q_OBJECT
public:
    TExPrintDialogForm(TExPrintDialog &dialog, QWidget *parent = nullptr);

    // Whether the controls were made.
    bool Built() const { return m_built; }
    void setVisible(bool visible) override;

    QComboBox *cbPrinter() { return Built(m_cbPrinter); }
    QPushButton *btnProperties() { return Built(m_btnProperties); }
    QComboBox *cbMode() { return Built(m_cbMode); }
    QCheckBox *chkPreview() { return Built(m_chkPreview); }
    QRadioButton *rbAll() { return Built(m_rbAll); }
    QRadioButton *rbPages() { return Built(m_rbPages); }
    QRadioButton *rbSelection() { return Built(m_rbSelection); }
    QSpinBox *spFromPage() { return Built(m_spFromPage); }
    QSpinBox *spToPage() { return Built(m_spToPage); }
    QSpinBox *spCopies() { return Built(m_spCopies); }
    QPushButton *btnOk() { return Built(m_btnOk); }
    QPushButton *btnCancel() { return Built(m_btnCancel); }
    QGroupBox *gbPrinter() { return Built(m_gbPrinter); }
    QGroupBox *gbRange() { return Built(m_gbRange); }
    QGroupBox *gbCopies() { return Built(m_gbCopies); }

    // The spin's number; nothing while its text is not one.
    static std::optional<int> SpinNumber(const QSpinBox *spin);

private:
    // Makes, lays out and fills the controls the first time.
    void EnsureBuilt();
    template <typename T> T *Built(T *&control)
    {
        EnsureBuilt();
        return control;
    }
    void Build();
    void Arrange();
    void UpdateControls();
    void PrinterChanged();
    void ModeChanged(int index);
    void ShowProperties();

    TExPrintDialog &m_dialog;
    bool m_built = false;
    bool m_updating = false;

    QGroupBox *m_gbPrinter = nullptr;
    QWidget *m_printerClient = nullptr;
    QLabel *m_lblPrinter = nullptr;
    QComboBox *m_cbPrinter = nullptr;
    QPushButton *m_btnProperties = nullptr;
    QLabel *m_lblMode = nullptr;
    QComboBox *m_cbMode = nullptr;
    QCheckBox *m_chkPreview = nullptr;
    QGroupBox *m_gbRange = nullptr;
    QWidget *m_rangeClient = nullptr;
    QRadioButton *m_rbAll = nullptr;
    QRadioButton *m_rbPages = nullptr;
    QRadioButton *m_rbSelection = nullptr;
    QSpinBox *m_spFromPage = nullptr;
    QLabel *m_lblTo = nullptr;
    QSpinBox *m_spToPage = nullptr;
    QGroupBox *m_gbCopies = nullptr;
    QWidget *m_copiesClient = nullptr;
    QLabel *m_lblCopies = nullptr;
    QSpinBox *m_spCopies = nullptr;
    QPushButton *m_btnOk = nullptr;
    QPushButton *m_btnCancel = nullptr;
};
