#pragma once

#include "ExCurrency.h"
#include "uDesctoCalculo.h"
#include "uFormBaseDlg.h"

class TExEdit;
class TExRadioGroup;

// The discount of a whole order, typed as a percentage or as a money value, with
// the order's total before and after it. Works only on the numbers it is given.
class TFormDesctoDlg : public TFormBaseOkCancelDlg
{
    Q_OBJECT
public:
    explicit TFormDesctoDlg(QWidget *parent = nullptr);

    TExRadioGroup *radTipoDescto() const { return m_radTipoDescto; }
    TExEdit *edtTotalSemDescto() const { return m_edtTotalSemDescto; }
    TExEdit *edtDescto() const { return m_edtDescto; }
    TExEdit *edtTotalComDescto() const { return m_edtTotalComDescto; }

    void AtualizarControles() override;
    // The percentage to apply to every item, to PercDesctoDec decimals.
    Currency PercentualDescto() const;

    void edtDesctoValidate();
    void CalcularTotal();
    void radTipoDesctoClick();
    void ValidarDescto();

protected:
    void FormCloseQuery() override;

private:
    // The dialog's numbers as they stand.
    TDesctoCalculo Calculo() const;

    TExRadioGroup *m_radTipoDescto;
    TExEdit *m_edtTotalSemDescto;
    TExEdit *m_edtDescto;
    TExEdit *m_edtTotalComDescto;
};

// Shows the dialog for an order whose items add up to TotalSemDescto; on OK Percentual
// takes the discount as a percentage and the result is true.
bool ObterDesconto(Currency &percentual, Currency totalSemDescto);
