/*
 * Builds exchange rows from an open statement's current row. ColunasExportacao reads every
 * column's alias once. LinhaExportacao copies that many fields by index, and all rows share the
 * one column list.
 */
#include "uExportaLinha.h"

#include "ExIBStatement.h"

std::shared_ptr<const TExIntercambioColunas> ColunasExportacao(TExIBStatement &comando)
{
    QStringList nomes;
    const int colunas = comando.FieldCount();
    nomes.reserve(colunas);
    for (int i = 0; i < colunas; ++i)
        nomes << comando.Column(i).Alias;
    return std::make_shared<const TExIntercambioColunas>(std::move(nomes));
}

TExIntercambioLinha LinhaExportacao(TExIBStatement &comando, const std::shared_ptr<const TExIntercambioColunas> &colunas)
{
    // The count comes from the shared names, so each row has exactly one value per name.
    const int quantas = static_cast<int>(colunas->Nomes().size());
    QList<TExValue> valores;
    valores.reserve(quantas);
    for (int i = 0; i < quantas; ++i)
        valores << comando.Field(i);
    return TExIntercambioLinha(colunas, std::move(valores));
}
