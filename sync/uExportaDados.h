#pragma once

#include "ExIntercambioEscrita.h"

#include <functional>

class TExDatabaseLaz;

// Reads what the batch Id carried from the database into Dados: the batch, the
// salesperson, its people with their details and its orders with their items.
// Repintar runs before each person and each order, and every few thousand rows read.
void LerDadosExportacao(TExDatabaseLaz &database, qint64 id, TExExportaDados &dados,
                        const std::function<void()> &repintar);
