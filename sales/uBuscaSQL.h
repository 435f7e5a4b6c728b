#pragma once

#include "uCodigos.h"

#include <QString>

// How the searches compare names, and the statement of the one search by name that
// has no window of its own.
namespace BuscaSQL {

// A name or a description as every search compares it: without regard to case or
// accents, through the collation the column's search index is built on (schema
// version 14), so that a condition on it reads only the rows it finds. The stored
// text stays as it is. Codes, documents and numbers are compared as stored.
inline QString SemCaixaNemAcento(const QString &coluna)
{
    return coluna + QStringLiteral(" COLLATE UNICODE_CI_AI");
}

// The current place of a name and state abbreviation in Brazil, as a postal-code
// service names it.
inline const QString LocalidadePorNome =
    QStringLiteral("SELECT   Localidade.Id,   Localidade.Codigo,   Localidade.Nome,   UF.Nome AS UF,   "
                   "Pais.Nome AS Pais FROM Localidade JOIN UF ON UF.Id = Localidade.UF_Id JOIN Pais ON "
                   "Pais.Id = UF.Pais_Id WHERE ") +
    SemCaixaNemAcento(QStringLiteral("Localidade.Nome")) + QStringLiteral(" = :Nome   AND UF.Sigla = :UF   AND ") +
    SemCaixaNemAcento(QStringLiteral("Pais.Nome")) + QStringLiteral(" = :Pais  AND Localidade.Importado IN (") +
    QString::number(impImportado) + QLatin1Char(',') + QString::number(impLocal) + QLatin1Char(')');

} // namespace BuscaSQL
