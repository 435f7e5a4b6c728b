/*
 * Runs a fixed-height button bar in which a leading stretch pushes added buttons to the right.
 * Left buttons are inserted before that stretch, and each right button may close its form with a
 * result.
 */
#include "uPainelRodape.h"

#include "ExButtons.h"

#include <QHBoxLayout>

TPainelRodape::TPainelRodape(TFormBase *form) : TExPanel(form), m_form(form), m_botoes(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("pnlRodape"));
    setFrameStyle(QFrame::NoFrame);
    setFixedHeight(55);
    m_botoes->addStretch();
}

TExBitBtn *TPainelRodape::AdicionarBotao(const QString &caption, TBitBtnKind kind, int result)
{
    auto *button = new TExBitBtn(caption, this);
    button->setMinimumWidth(80);
    SetBitBtnKind(button, kind);
    m_botoes->addWidget(button);
    // With -1 no connection is made and the caller wires the click.
    if (result != -1)
        connect(button, &QPushButton::clicked, m_form, [form = m_form, result] { form->done(result); });
    return button;
}

void TPainelRodape::AdicionarBotaoEsquerda(QPushButton *button)
{
    button->setParent(this);
    m_botoes->insertWidget(0, button);
}
