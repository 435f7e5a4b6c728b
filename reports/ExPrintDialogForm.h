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
// dialog after OK.
class TExPrintDialogForm : public QDialog
{
    Q_OBJECT
public:
    TExPrintDialogForm(TExPrintDialog &dialog, QWidget *parent = nullptr);

    QComboBox *cbPrinter() const { return m_cbPrinter; }
    QPushButton *btnProperties() const { return m_btnProperties; }
    QComboBox *cbMode() const { return m_cbMode; }
    QCheckBox *chkPreview() const { return m_chkPreview; }
    QRadioButton *rbAll() const { return m_rbAll; }
    QRadioButton *rbPages() const { return m_rbPages; }
    QRadioButton *rbSelection() const { return m_rbSelection; }
    QSpinBox *spFromPage() const { return m_spFromPage; }
    QSpinBox *spToPage() const { return m_spToPage; }
    QSpinBox *spCopies() const { return m_spCopies; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }
    QGroupBox *gbPrinter() const { return m_gbPrinter; }
    QGroupBox *gbRange() const { return m_gbRange; }
    QGroupBox *gbCopies() const { return m_gbCopies; }

    // The spin's number; nothing while its text is not one.
    static std::optional<int> SpinNumber(const QSpinBox *spin);

private:
    void Build();
    void Arrange();
    void UpdateControls();
    void PrinterChanged();
    void ModeChanged(int index);
    void ShowProperties();

    TExPrintDialog &m_dialog;
    bool m_updating = false;

    QGroupBox *m_gbPrinter;
    QWidget *m_printerClient;
    QLabel *m_lblPrinter;
    QComboBox *m_cbPrinter;
    QPushButton *m_btnProperties;
    QLabel *m_lblMode;
    QComboBox *m_cbMode;
    QCheckBox *m_chkPreview;
    QGroupBox *m_gbRange;
    QWidget *m_rangeClient;
    QRadioButton *m_rbAll;
    QRadioButton *m_rbPages;
    QRadioButton *m_rbSelection;
    QSpinBox *m_spFromPage;
    QLabel *m_lblTo;
    QSpinBox *m_spToPage;
    QGroupBox *m_gbCopies;
    QWidget *m_copiesClient;
    QLabel *m_lblCopies;
    QSpinBox *m_spCopies;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
};
