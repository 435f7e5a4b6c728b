/*
 * Joins a system's name and version into one text.
 */
#include "ExWebServiceZelparTipos.h"

QString TExWebServiceZelparSistema::NomeVersao() const
{
    if (Nome.isEmpty() || Versao.isEmpty())
        return Nome;
    return Nome + QLatin1Char(' ') + Versao;
}
