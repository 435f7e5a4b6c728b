/*
 * Entry points for the start-up windows: both availability checks always return true, and the
 * others hand over to TImporta with the login moment.
 */
#include "uImportaEntrada.h"

#include "uImporta.h"

bool ImportacaoDisponivel()
{
    return true;
}

void ExecutarImportacao()
{
    TImporta::Executar(TImporta::TMomento::AntesDoLogin);
}

void ExecutarImportacaoPrincipal()
{
    TImporta::Executar(TImporta::TMomento::DepoisDoLogin);
}

bool VerificacaoNovosArquivosDisponivel()
{
    return true;
}

void VerificarNovosArquivos(QLabel *aviso)
{
    TImporta::VerificarNovosArquivos(aviso);
}

bool ImportarArquivosNuvem()
{
    return TImporta::ExecutarNuvem();
}
