#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QSpinBox;

// The window of the report wizard, built in code and laid out in pixels: the
// fields to print and to total, the title, the spacing between columns and the
// full column names. "Imprimir" runs OnPrint and leaves the window open; the
// close button closes it.
class TExReportDataSetForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExReportDataSetForm(QWidget *parent = nullptr);

    QCheckBox *chkPrintFields() const { return m_chkPrintFields; }
    QListWidget *lstPrintFields() const { return m_lstPrintFields; }
    QCheckBox *chkSumFields() const { return m_chkSumFields; }
    QListWidget *lstSumFields() const { return m_lstSumFields; }
    QLabel *lblTitle() const { return m_lblTitle; }
    QLineEdit *edtTitle() const { return m_edtTitle; }
    QLabel *lblSpacing() const { return m_lblSpacing; }
    QSpinBox *spnSpacing() const { return m_spnSpacing; }
    QCheckBox *chkFullFieldName() const { return m_chkFullFieldName; }
    QPushButton *btnPrint() const { return m_btnPrint; }
    QPushButton *btnClose() const { return m_btnClose; }

    // Fills both lists, none ticked, ticks "Não cortar nome de coluna" and enables
    // the controls, as the window is about to show.
    void Reset(const QStringList &printLabels, const QStringList &sumLabels);
    void UpdateControls();

    std::function<void()> OnPrint;

private:
    void Build();
    void Arrange();

    QCheckBox *m_chkPrintFields;
    QListWidget *m_lstPrintFields;
    QCheckBox *m_chkSumFields;
    QListWidget *m_lstSumFields;
    QLabel *m_lblTitle;
    QLineEdit *m_edtTitle;
    QLabel *m_lblSpacing;
    QSpinBox *m_spnSpacing;
    QCheckBox *m_chkFullFieldName;
    QPushButton *m_btnPrint;
    QPushButton *m_btnClose;
};
