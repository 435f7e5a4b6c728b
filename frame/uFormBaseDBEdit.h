#pragma once

#include "ExButtons.h"
#include "uFormBaseDB.h"

class TPainelRodape;

// A record edit window: the record's controls above a 55-pixel bar with OK and
// Fechar. OK posts the pending edit before the close check, so it asks nothing.
class TFormBaseDBEdit : public TFormBaseDB
{
    Q_OBJECT
public:
    explicit TFormBaseDBEdit(QWidget *parent = nullptr);

    // The area that holds the window's own controls.
    QWidget *Cliente() const { return m_cliente; }
    TPainelRodape *pnlRodape() const { return m_pnlRodape; }
    TExBitBtn *btnOk() const { return m_btnOk; }
    TExBitBtn *btnFechar() const { return m_btnFechar; }

protected:
    void FormCloseQuery() override;

private:
    QWidget *m_cliente;
    TPainelRodape *m_pnlRodape;
    TExBitBtn *m_btnOk;
    TExBitBtn *m_btnFechar;
};
