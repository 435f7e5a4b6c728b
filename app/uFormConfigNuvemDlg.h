#pragma once

#include <QDialog>

class QPushButton;
class TExEdit;

// The company token that addresses the company in the cloud file-exchange service,
// and this computer's public device token to give to the company.
class TFormConfigNuvemDlg : public QDialog
{
    Q_OBJECT
public:
    explicit TFormConfigNuvemDlg(QWidget *parent = nullptr);

    // Shows the window modally; true when it closed with OK.
    static bool Execute();

    TExEdit *edtTokenEmpresa() const { return m_edtTokenEmpresa; }
    TExEdit *edtTokenDispositivo() const { return m_edtTokenDispositivo; }
    QPushButton *btnCopiar() const { return m_btnCopiar; }
    QPushButton *btnOk() const { return m_btnOk; }
    QPushButton *btnCancel() const { return m_btnCancel; }

    // Every close passes FormCloseQuery; an error there keeps the window open.
    void done(int result) override;

protected:
    void FormCloseQuery(int result);
    void resizeEvent(QResizeEvent *event) override;

private:
    void Posicionar();
    void btnCopiarClick();

    TExEdit *m_edtTokenEmpresa;
    TExEdit *m_edtTokenDispositivo;
    QPushButton *m_btnCopiar;
    QPushButton *m_btnOk;
    QPushButton *m_btnCancel;
};
