#pragma once

#include "ExIntercambioLinha.h"

#include <memory>

class TExIBStatement;

// The names of the open statement's columns (their aliases), shared by every row it reads.
std::shared_ptr<const TExIntercambioColunas> ColunasExportacao(TExIBStatement &comando);
// The current row's values by column index.
TExIntercambioLinha LinhaExportacao(TExIBStatement &comando, const std::shared_ptr<const TExIntercambioColunas> &colunas);
