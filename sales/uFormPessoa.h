#pragma once

#include "uFormBaseDBGrid.h"

// "Clientes": the customers of the local database, those of the latest import and
// those registered on this computer. Opens the customer window to register or change
// one, deletes those registered here that the back office does not have yet, and
// writes an e-mail to the current customer.
class TFormPessoa : public TFormBaseDBGrid
{
    Q_OBJECT
public:
    explicit TFormPessoa(QWidget *parent = nullptr);

    void ConfigurarDados() override;
    void AtualizarControles() override;

    // The customer window on a new customer / on the current one; the current row is
    // read again afterwards.
    void mniNovoClick();
    void mniAlterarClick();
    void mniExcluirClick();
    void mniEnviarEmailClick();

private:
    void dsPrincipalBeforeDelete();
    // Reads the current row again, when there is one.
    void AtualizarLinha();
};

// Opens the customer list (the single non-modal one, or modal over a modal window).
void ExibirFormPessoa();
