#pragma once

#include <QString>

// The lists' "Filtro SQL" is a condition the user types; it is pasted into the list's
// WHERE after the window's own condition. Read as tokens (literals '…', q'…' and
// quoted identifiers "…" skipped), it must stay a condition: parentheses balanced and
// never closed below zero, no statement separator or comment, no clause that ends
// the condition at its own level (ORDER, ROWS, FETCH, UNION, PLAN), and nothing that
// changes the database's state (GEN_ID, NEXT VALUE FOR, RDB$SET_CONTEXT,
// RDB$GET_CONTEXT).

// What is wrong with the condition, empty when it is acceptable.
QString ProblemaFiltroSQL(const QString &condicao);
// Raises "Filtro SQL inválido: %s." naming what is wrong.
void VerificarFiltroSQL(const QString &condicao);
