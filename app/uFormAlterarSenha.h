#pragma once

#include "uFormBaseDlg.h"

class TExImage;
class TExPassEdit;

// Changes the login password: the current one, then the new one twice.
class TFormAlterarSenha : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormAlterarSenha(QWidget *parent = nullptr);

    TExPassEdit *edtSenhaAtual() const { return m_edtSenhaAtual; }
    TExPassEdit *edtNovaSenha() const { return m_edtNovaSenha; }
    TExPassEdit *edtConfirmaSenha() const { return m_edtConfirmaSenha; }

    void btnOkClick();

private:
    // The current password typed is not the stored one: every field starts again.
    void SenhaInvalida();
    TExPassEdit *NovaSenha(const char *name, const QString &caption, int top);

    TExImage *m_imgChave;
    TExPassEdit *m_edtSenhaAtual;
    TExPassEdit *m_edtNovaSenha;
    TExPassEdit *m_edtConfirmaSenha;
};

// Opens the single password change window.
void AbrirAlterarSenha();
