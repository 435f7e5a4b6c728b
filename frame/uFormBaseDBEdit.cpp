#include "uFormBaseDBEdit.h"

#include "ExButtons.h"
#include "uPainelRodape.h"

#include <QVBoxLayout>

TFormBaseDBEdit::TFormBaseDBEdit(QWidget *parent)
    : TFormBaseDB(parent), m_cliente(new QWidget(this)), m_pnlRodape(new TPainelRodape(this)),
      m_btnOk(m_pnlRodape->AdicionarBotao(QStringLiteral("OK"), bkOK, mrOk)),
      m_btnFechar(m_pnlRodape->AdicionarBotao(QStringLiteral("Fechar"), bkClose, mrClose))
{
    m_cliente->setObjectName(QStringLiteral("Cliente"));
    m_btnOk->setObjectName(QStringLiteral("btnOk"));
    m_btnFechar->setObjectName(QStringLiteral("btnFechar"));
    // Enter in any of the record's controls is OK, never the button that happens to
    // follow them in the Tab order.
    m_btnOk->setDefault(true);
    // System menu and minimise; the size is the one the window gives its controls.
    setWindowFlags(Qt::Window | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinimizeButtonHint |
                   Qt::WindowCloseButtonHint);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(m_cliente, 1);
    layout->addWidget(m_pnlRodape);
}

void TFormBaseDBEdit::FormCloseQuery()
{
    if (ResultadoFechamento() == mrOk)
        GravarDados();
    TFormBaseDB::FormCloseQuery();
}
