#include "uFormBaseDlg.h"

#include "ExButtons.h"
#include "ExExtCtrls.h"
#include "ExVCLUtil.h"
#include "uPainelRodape.h"

#include <QVBoxLayout>

TFormBaseDlg::TFormBaseDlg(QWidget *parent)
    : TFormBase(parent), m_cliente(new QWidget(this)), m_bevRodape(new TExBevel(this)),
      m_pnlRodape(new TPainelRodape(this))
{
    m_cliente->setObjectName(QStringLiteral("Cliente"));
    m_bevRodape->setObjectName(QStringLiteral("bevRodape"));
    m_bevRodape->setFrameStyle(QFrame::HLine | QFrame::Sunken);  // a line, not a box
    m_bevRodape->setFixedHeight(2);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_cliente, 1);
    layout->addWidget(m_bevRodape);
    layout->addWidget(m_pnlRodape);
    setSizeGripEnabled(false);
}

TExBitBtn *TFormBaseDlg::AdicionarBotao(const QString &caption, TBitBtnKind kind, int result)
{
    return m_pnlRodape->AdicionarBotao(caption, kind, result);
}

void TFormBaseDlg::AdicionarBotaoEsquerda(QPushButton *button)
{
    m_pnlRodape->AdicionarBotaoEsquerda(button);
}

void TFormBaseDlg::FixarTamanhoCliente(int largura, int altura)
{
    // Set on the window itself: a layout's size constraint is not yet in force when
    // the window is placed on the screen.
    m_cliente->setFixedSize(largura, altura);
    setFixedSize(largura, altura + m_bevRodape->height() + m_pnlRodape->height());
}

void TFormBaseDlg::FormShow()
{
    TFormBase::FormShow();
    Centralizar();
    // What the user types first goes into the dialog's first editable control, not
    // to a button of the bar, unless the dialog has put the focus on one itself.
    QWidget *foco = focusWidget();
    if (!foco || !Cliente()->isAncestorOf(foco))
        if (QWidget *primeiro = FirstEditableControl(Cliente())) {
            primeiro->setFocus(Qt::TabFocusReason);
            setAttribute(Qt::WA_KeyboardFocusChange); // its focus frame shows, as after a Tab
        }
}

TFormBaseOkDlg::TFormBaseOkDlg(QWidget *parent)
    : TFormBaseDlg(parent), m_btnOk(AdicionarBotao(QStringLiteral("OK"), bkOK, mrOk))
{
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnOk->setDefault(true);
}

TFormBaseOkCancelDlg::TFormBaseOkCancelDlg(QWidget *parent)
    : TFormBaseOkDlg(parent), m_btnCancel(AdicionarBotao(QStringLiteral("Cancelar"), bkCancel, mrCancel))
{
    m_btnCancel->setObjectName(QStringLiteral("btnCancel"));
}
