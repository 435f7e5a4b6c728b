#include "uFormAlterarSenha.h"

#include "ExDialogs.h"
#include "uConfigGlobal.h"

#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

namespace {

QLineEdit *NovaSenha(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QString::fromLatin1(name));
    edit->setEchoMode(QLineEdit::Password);
    return edit;
}

} // namespace

TFormAlterarSenha::TFormAlterarSenha(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_edtSenhaAtual(NovaSenha(Cliente(), "edtSenhaAtual")),
      m_edtNovaSenha(NovaSenha(Cliente(), "edtNovaSenha")), m_edtConfirmaSenha(NovaSenha(Cliente(), "edtConfirmaSenha"))
{
    setObjectName(QStringLiteral("FormAlterarSenha"));
    setWindowTitle(QStringLiteral("Alterar senha"));
    auto *layout = new QFormLayout(Cliente());
    layout->setContentsMargins(16, 16, 16, 16);
    layout->addRow(QStringLiteral("Digite a senha atual"), m_edtSenhaAtual);
    layout->addRow(QStringLiteral("Digite uma nova senha"), m_edtNovaSenha);
    layout->addRow(QStringLiteral("Confirme a nova senha"), m_edtConfirmaSenha);
    // OK checks the texts itself and closes only after the change.
    btnOk()->disconnect(this);
    connect(btnOk(), &QPushButton::clicked, this, [this] { btnOkClick(); });
    resize(380, 200);
    FormCreate();
}

void TFormAlterarSenha::btnOkClick()
{
    TConfigGlobal &config = ConfigGlobal();
    if (!config.SenhaConfere(m_edtSenhaAtual->text())) {
        ShowError(QStringLiteral("Senha inválida."));
        m_edtSenhaAtual->clear();
        m_edtNovaSenha->clear();
        m_edtConfirmaSenha->clear();
        m_edtSenhaAtual->setFocus();
    } else if (m_edtNovaSenha->text() != m_edtConfirmaSenha->text()) {
        ShowError(QStringLiteral("As senhas que foram digitadas são diferentes."));
        m_edtNovaSenha->clear();
        m_edtConfirmaSenha->clear();
        m_edtNovaSenha->setFocus();
    } else if (m_edtNovaSenha->text().isEmpty()) {
        ShowError(QStringLiteral("A nova senha não pode ficar em branco."));
        m_edtConfirmaSenha->clear();
        m_edtNovaSenha->setFocus();
    } else {
        const QString nova = m_edtNovaSenha->text();
        close();
        config.SetSenha(nova);
        ShowInfo(QStringLiteral("A senha foi alterada com sucesso."));
    }
}

void AbrirAlterarSenha()
{
    MostrarForm<TFormAlterarSenha>();
}
