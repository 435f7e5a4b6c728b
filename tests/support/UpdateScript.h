#pragma once

#include <QString>

class TExDatabaseLaz;

// Brings db's schema one version further through the runner, on db itself: Script
// (statements split at "^") as the version after the one VersaoTeste holds, every
// question answered yes.
void ApplyUpdateScript(TExDatabaseLaz &db, const QString &script);
