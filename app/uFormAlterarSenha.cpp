/*
 * Builds the password change dialog: a key image and three password edits in the client area. It
 * rewires OK to btnOkClick, which checks the entries in order and closes the window only after
 * ConfigGlobal accepts the change. Each refusal shows its message and clears fields so the user
 * starts again at the right edit.
 */
#include "uFormAlterarSenha.h"

#include "ExDialogs.h"
#include "ExExtCtrls.h"
#include "ExPassEdit.h"
#include "uConfigGlobal.h"

#include <QPushButton>
#include <QStyle>

// The edit tops are 48 pixels apart (28, 76, 124), to the right of the 48-pixel key.
TFormAlterarSenha::TFormAlterarSenha(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_imgChave(new TExImage(Cliente())),
      m_edtSenhaAtual(NovaSenha("edtSenhaAtual", QStringLiteral("Digite a senha atual"), 28)),
      m_edtNovaSenha(NovaSenha("edtNovaSenha", QStringLiteral("Digite uma nova senha"), 76)),
      m_edtConfirmaSenha(NovaSenha("edtConfirmaSenha", QStringLiteral("Confirme a nova senha"), 124))
{
    setObjectName(QStringLiteral("FormAlterarSenha"));
    setWindowTitle(QStringLiteral("Alterar senha"));
    m_imgChave->setObjectName(QStringLiteral("imgChave"));
    m_imgChave->SetPicture(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    m_imgChave->setGeometry(16, 16, 48, 48);
    // OK checks the texts itself and closes only after the change.
    btnOk()->disconnect(this);
    connect(btnOk(), &QPushButton::clicked, this, [this] { btnOkClick(); });
    FixarTamanhoCliente(350, 164);
    FormCreate();
}

// A password edit with its caption above it, in the column right of the key.
TExPassEdit *TFormAlterarSenha::NovaSenha(const char *name, const QString &caption, int top)
{
    auto *edit = new TExPassEdit(Cliente());
    edit->setObjectName(QString::fromLatin1(name));
    edit->SetLabelPos(poTopLeft);
    edit->SetLabelCaption(caption);
    edit->setGeometry(80, top, 250, edit->sizeHint().height());
    return edit;
}

void TFormAlterarSenha::btnOkClick()
{
    TConfigGlobal &config = ConfigGlobal();
    // Checked in order: the current password, then that the two new texts match, then that they
    // are not blank, and last the change itself.
    if (!config.SenhaConfere(m_edtSenhaAtual->AsString())) {
        SenhaInvalida();
    } else if (m_edtNovaSenha->AsString() != m_edtConfirmaSenha->AsString()) {
        ShowError(QStringLiteral("As senhas que foram digitadas são diferentes."));
        m_edtNovaSenha->clear();
        m_edtConfirmaSenha->clear();
        m_edtNovaSenha->setFocus();
    } else if (m_edtNovaSenha->IsNull()) {
        ShowError(QStringLiteral("A nova senha não pode ficar em branco."));
        m_edtConfirmaSenha->clear();
        m_edtNovaSenha->setFocus();
    } else if (!config.TrocarSenha(m_edtSenhaAtual->AsString(), m_edtNovaSenha->AsString())) {
        // Another computer changed the password after the check above.
        SenhaInvalida();
    } else {
        // The window closes first; the success message follows.
        close();
        ShowInfo(QStringLiteral("A senha foi alterada com sucesso."));
    }
}

void TFormAlterarSenha::SenhaInvalida()
{
    ShowError(QStringLiteral("Senha inválida."));
    m_edtSenhaAtual->clear();
    m_edtNovaSenha->clear();
    m_edtConfirmaSenha->clear();
    m_edtSenhaAtual->setFocus();
}

void AbrirAlterarSenha()
{
    MostrarForm<TFormAlterarSenha>();
}
