#pragma once

#include <QString>

// The settings table every database of the program starts with: the schema version
// is read from it and written into it before the first update has run.
QString ComandoTabelaConfig();

// Creates an empty database (UTF8, dialect 3) holding the settings table only, so
// the version 0 is read from it.
void CriarBancoVazio(const QString &path, const QString &userName, const QString &password);
