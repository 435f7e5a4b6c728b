/*
 * The update check has an empty body: every call returns at once.
 */
#include "uVerificaAtualizacao.h"

void VerificarAtualizacao(bool /*silencioso*/)
{
}
