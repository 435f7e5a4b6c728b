#pragma once

#include "TestDatabase.h"
#include "uConfigGlobal.h"

#include <QString>

// Another computer's program writes a per-database setting, signed, past this
// computer's store (as its import or its own windows do).
inline void GravarConfiguracao(TExDatabaseLaz &outro, const QString &nome, const QString &valor)
{
    Exec(outro, "UPDATE OR INSERT INTO Config (Nome, Valor, MD5) VALUES (?, ?, ?) MATCHING (Nome)",
         {nome, valor, TConfigGlobal::HashValor(valor)});
}
