#pragma once

#include "uFormBaseDlg.h"

class QLineEdit;

// Changes the login password: the current one, then the new one twice.
class TFormAlterarSenha : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormAlterarSenha(QWidget *parent = nullptr);

    QLineEdit *edtSenhaAtual() const { return m_edtSenhaAtual; }
    QLineEdit *edtNovaSenha() const { return m_edtNovaSenha; }
    QLineEdit *edtConfirmaSenha() const { return m_edtConfirmaSenha; }

    void btnOkClick();

private:
    QLineEdit *m_edtSenhaAtual;
    QLineEdit *m_edtNovaSenha;
    QLineEdit *m_edtConfirmaSenha;
};

// Opens the single password change window.
void AbrirAlterarSenha();
