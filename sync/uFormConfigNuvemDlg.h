#pragma once

#include "uFormBaseDlg.h"

class TExEdit;

// The company token that addresses the company in the cloud file-exchange service,
// and this computer's public device token to give to the company.
class TFormConfigNuvemDlg : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormConfigNuvemDlg(QWidget *parent = nullptr);

    // Shows the window modally; true when it closed with OK.
    static bool Execute();

    TExEdit *edtTokenEmpresa() const { return m_edtTokenEmpresa; }
    TExEdit *edtTokenDispositivo() const { return m_edtTokenDispositivo; }
    QPushButton *btnCopiar() const { return m_btnCopiar; }

protected:
    // With OK, the company token must be 32 lower-case hexadecimal digits.
    void FormCloseQuery() override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void Posicionar();
    void btnCopiarClick();

    TExEdit *m_edtTokenEmpresa;
    TExEdit *m_edtTokenDispositivo;
    QPushButton *m_btnCopiar;
};
