#pragma once

#include "uFormBaseDBGrid.h"

class QMenu;

// "Produtos": the company's current products with their base prices, and for one
// product its price in every current price table ("Outros preços"). Read-only: the
// products come with the import.
class TFormProduto : public TFormBaseDBGrid
{
    Q_OBJECT
public:
    explicit TFormProduto(QWidget *parent = nullptr);

    QMenu *mnItem() const { return m_mnItem; }

    void ConfigurarDados() override;
    void AtualizarControles() override;
    void mniOutrosPrecosClick();

private:
    QMenu *m_mnItem;
};

// Opens the product list (the single non-modal one, or modal over a modal window).
void ExibirFormProduto();
