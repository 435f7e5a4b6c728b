#pragma once

#include "uFormBaseDBGrid.h"

// "Pedidos": the orders of a period. Opens the order window to create or change one,
// confirms and reverses orders, deletes those not confirmed and prints them.
class TFormPedido : public TFormBaseDBGrid
{
    Q_OBJECT
public:
    explicit TFormPedido(QWidget *parent = nullptr);

    void ConfigurarDados() override;
    // Asks for the period; Cancel abandons the search silently.
    QString ObterFiltroPadrao() override;
    void AtualizarControles() override;

    // The order window on a new order / on the current one.
    void mniNovoClick();
    void mniAlterarClick();
    void mniExcluirClick();
    // Prints the current order.
    void mniRelPedidoClick();
    void mniConfirmarClick();
    void mniEstornarClick();

private:
    void dsPrincipalBeforeDelete();
    qint64 IdAtual() const;
    // Runs the change on the current order and re-reads its row, also when it failed.
    void AlterarSituacao(const QString &pergunta, void (*alterar)(qint64 id));
};

// Opens the order list (the single non-modal one, or modal over a modal window).
void ExibirFormPedido();
