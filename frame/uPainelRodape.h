#pragma once

#include "ExPanel.h"
#include "uFormBase.h"

class QHBoxLayout;
class TExBitBtn;

// The 55-pixel button bar at the bottom of the templates: buttons gather at the right
// end, extra ones may stand at the left end.
class TPainelRodape : public TExPanel
{
    Q_OBJECT
public:
    explicit TPainelRodape(TFormBase *form);

    // A button at the right end; its click closes the form with result, unless result
    // is -1 (the form handles the click itself).
    TExBitBtn *AdicionarBotao(const QString &caption, TBitBtnKind kind, int result);
    void AdicionarBotaoEsquerda(QPushButton *button);

private:
    TFormBase *m_form;
    QHBoxLayout *m_botoes;
};
