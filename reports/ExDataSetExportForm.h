#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

// The window of the delimited text export, built in code and laid out in pixels:
// the fields to export, the column separator and the options. OK runs OnOk and
// closes the window only when it ends without an error.
class TExDataSetExportForm : public QDialog
{
    Q_OBJECT
public:
    explicit TExDataSetExportForm(QWidget *parent = nullptr);

    QGroupBox *gbFields() const { return m_gbFields; }
    QListWidget *lstFields() const { return m_lstFields; }
    QPushButton *btnAll() const { return m_btnAll; }
    QPushButton *btnNone() const { return m_btnNone; }
    QGroupBox *gbSeparator() const { return m_gbSeparator; }
    QRadioButton *rbTab() const { return m_rbTab; }
    QRadioButton *rbOther() const { return m_rbOther; }
    QLineEdit *edtSeparator() const { return m_edtSeparator; }
    QGroupBox *gbOptions() const { return m_gbOptions; }
    QCheckBox *chkHeader() const { return m_chkHeader; }
    QCheckBox *chkDisplayNames() const { return m_chkDisplayNames; }
    QCheckBox *chkDisplayTexts() const { return m_chkDisplayTexts; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    // The fields' labels, none ticked.
    void SetFields(const QStringList &labels);
    // Enables the controls by what they hold.
    void UpdateControls();

    std::function<void()> OnOk;

private:
    void Build();
    void Arrange();
    void CheckAll(bool checked);
    void OkClick();

    QGroupBox *m_gbFields;
    QWidget *m_fieldsClient;
    QListWidget *m_lstFields;
    QPushButton *m_btnAll;
    QPushButton *m_btnNone;
    QGroupBox *m_gbSeparator;
    QWidget *m_separatorClient;
    QRadioButton *m_rbTab;
    QRadioButton *m_rbOther;
    QLineEdit *m_edtSeparator;
    QGroupBox *m_gbOptions;
    QWidget *m_optionsClient;
    QCheckBox *m_chkHeader;
    QCheckBox *m_chkDisplayNames;
    QCheckBox *m_chkDisplayTexts;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
};
