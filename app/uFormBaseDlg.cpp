/*
 * Builds the base of the dialogs: a client area that takes all extra height, above a sunken line
 * and a 55-pixel button bar. AdicionarBotao puts each button after a stretch, so the buttons
 * gather at the right, and each closes the dialog with its own result. The OK and OK/Cancel
 * classes add their buttons in constructor order, so Cancel sits right of OK.
 */
#include "uFormBaseDlg.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

TFormBaseDlg::TFormBaseDlg(QWidget *parent)
    : TFormBase(parent), m_cliente(new QWidget(this)), m_bevRodape(new QFrame(this)), m_pnlRodape(new QWidget(this)),
      m_botoes(new QHBoxLayout(m_pnlRodape))
{
    m_cliente->setObjectName(QStringLiteral("Cliente"));
    m_bevRodape->setObjectName(QStringLiteral("bevRodape"));
    m_bevRodape->setFrameShape(QFrame::HLine);
    m_bevRodape->setFrameShadow(QFrame::Sunken);
    m_pnlRodape->setObjectName(QStringLiteral("pnlRodape"));
    m_pnlRodape->setFixedHeight(55);
    // The stretch goes in before any button, so every later button packs against the right edge.
    m_botoes->addStretch();
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_cliente, 1);
    layout->addWidget(m_bevRodape);
    layout->addWidget(m_pnlRodape);
    setSizeGripEnabled(false);
}

QPushButton *TFormBaseDlg::AdicionarBotao(const QString &caption, TBitBtnKind kind, int result)
{
    auto *button = new QPushButton(caption, m_pnlRodape);
    button->setMinimumWidth(80);
    SetBitBtnKind(button, kind);
    m_botoes->addWidget(button);
    // The result is captured per button, for example mrOk for OK and mrCancel for Cancel.
    connect(button, &QPushButton::clicked, this, [this, result] { done(result); });
    return button;
}

void TFormBaseDlg::FormShow()
{
    TFormBase::FormShow();
    Centralizar();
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
