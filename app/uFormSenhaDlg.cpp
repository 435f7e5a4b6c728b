/*
 * Login dialog that checks the one shared password against the global settings before it lets OK
 * close. When shown, it may first warn that the default password is still in force, a warning the
 * user can silence in the local settings. Its import button shows only when ImportacaoDisponivel
 * answers true, runs the import and returns focus to the password.
 */
#include "uFormSenhaDlg.h"

#include "ExApplication.h"
#include "ExDialogs.h"
#include "ExExtCtrls.h"
#include "ExInstalacao.h"
#include "ExPassEdit.h"
#include "uConfigGlobal.h"
#include "uConfigLocal.h"
#include "uImportaEntrada.h"
#include "uPainelRodape.h"

#include <QPushButton>
#include <QStyle>

TFormSenhaDlg::TFormSenhaDlg(QWidget *parent)
    : TFormBaseOkCancelDlg(parent), m_imgChave(new TExImage(Cliente())), m_edtSenha(new TExPassEdit(Cliente())),
      m_btnImportar(new QPushButton(QStringLiteral("Importar dados"), pnlRodape()))
{
    setObjectName(QStringLiteral("FormSenhaDlg"));
    setWindowTitle(QStringLiteral("Corvalind Zelpar :: Login"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    m_imgChave->setObjectName(QStringLiteral("imgChave"));
    m_imgChave->SetPicture(style()->standardIcon(QStyle::SP_DialogApplyButton).pixmap(48, 48));
    m_imgChave->setGeometry(16, 16, 48, 48);
    m_edtSenha->setObjectName(QStringLiteral("edtSenha"));
    m_edtSenha->SetLabelPos(poTopLeft);
    m_edtSenha->SetLabelCaption(QStringLiteral("Senha"));
    m_edtSenha->setGeometry(80, 36, 250, m_edtSenha->sizeHint().height());
    m_btnImportar->setObjectName(QStringLiteral("btnImportar"));
    AdicionarBotaoEsquerda(m_btnImportar);
    // The button is created and connected either way; only its visibility follows
    // ImportacaoDisponivel.
    m_btnImportar->setVisible(ImportacaoDisponivel());
    connect(m_btnImportar, &QPushButton::clicked, this, [this] { btnImportarClick(); });
    FixarTamanhoCliente(350, 80);
    FormCreate();
}

QString TFormSenhaDlg::TextoAvisoSenhaPadrao()
{
    // %1 receives the installation's default password, and the \r breaks the message into two
    // lines.
    return QStringLiteral("A senha padrão deste programa é %1.\rRecomendamos que esta senha seja alterada. Na janela "
                          "principal, clique em \"Ferramentas\" e escolha \"Alterar minha senha\".")
        .arg(Instalacao().SenhaPadrao());
}

void TFormSenhaDlg::FormShow()
{
    TFormBaseOkCancelDlg::FormShow();
    // Focus is set after the modal warning returns, so it lands in the password field and not on
    // the closed warning.
    MostrarAvisoSenhaPadrao();
    m_edtSenha->setFocus();
}

void TFormSenhaDlg::MostrarAvisoSenhaPadrao()
{
    const QString chave = QStringLiteral("AvisarSenhaPadrao");
    // The key defaults to true, so a fresh installation warns; only ticking the check box writes
    // false.
    if (!ConfigLocal()->ReadBoolDef(chave, true))
        return;
    // The warning names the default password: once another one is in force (the back
    // office's file or the user changed it) it would only mislead.
    if (!ConfigGlobal().SenhaConfere(Instalacao().SenhaPadrao()))
        return;
    TExChkMsgDlg aviso;
    aviso.SetDlgType(mtWarning);
    aviso.SetButtons(mbOK);
    aviso.SetMsg(TextoAvisoSenhaPadrao());
    aviso.SetChkMsg(QStringLiteral("Não mostrar esta mensagem novamente."));
    aviso.Execute();
    if (aviso.Checked())
        ConfigLocal()->WriteBool(chave, false);
}

void TFormSenhaDlg::FormCloseQuery()
{
    TFormBaseOkCancelDlg::FormCloseQuery();
    // Only a close with OK is checked; Cancel and the close button pass without a password.
    if (ResultadoFechamento() != mrOk)
        return;
    if (!ConfigGlobal().SenhaConfere(m_edtSenha->AsString())) {
        m_edtSenha->clear();
        // The field is cleared before the error is raised, so the next try starts from an empty
        // field.
        RaiseControlError(m_edtSenha, QStringLiteral("Senha inválida."));
    }
}

void TFormSenhaDlg::btnImportarClick()
{
    ExecutarImportacao();
    m_edtSenha->setFocus();
}

bool ExecutarLogin()
{
    // A terminating application gets no dialog, and that counts as a failed login.
    if (ExApplicationTerminated())
        return false;
    TFormSenhaDlg login;
    return login.ExecutarModal() == mrOk;
}
