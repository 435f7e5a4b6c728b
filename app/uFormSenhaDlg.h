#pragma once

#include "uFormBaseDlg.h"

class TExImage;
class TExPassEdit;

// The login: one password for everybody who uses the database.
class TFormSenhaDlg : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormSenhaDlg(QWidget *parent = nullptr);

    TExPassEdit *edtSenha() const { return m_edtSenha; }
    QPushButton *btnImportar() const { return m_btnImportar; }

    static QString TextoAvisoSenhaPadrao();

protected:
    void FormShow() override;
    void FormCloseQuery() override;

private:
    void MostrarAvisoSenhaPadrao();
    void btnImportarClick();

    TExImage *m_imgChave;
    TExPassEdit *m_edtSenha;
    QPushButton *m_btnImportar;
};

// Shows the login modally; true only when it closed with OK. Asks nothing once the
// application is ending.
bool ExecutarLogin();
