/*
 * Links the start-up windows to data import; here each check answers false and each action does
 * nothing.
 */
#include "uImportaEntrada.h"

bool ImportacaoDisponivel()
{
    return false;
}

void ExecutarImportacao()
{
}

bool VerificacaoNovosArquivosDisponivel()
{
    return false;
}

void VerificarNovosArquivos(QLabel * /*aviso*/)
{
}

bool ImportarArquivosNuvem()
{
    return false;
}
