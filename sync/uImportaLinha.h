#pragma once

#include "ExDatabaseError.h"
#include "ExDialogs.h"
#include "ExIntercambio.h"
#include "ExIntercambioLeitura.h"

#include <QString>
#include <exception>

// What the import's writing, row by row and in groups, shares about one row.

class TExXMLNodes;

// Importado of the rows of the latest import.
constexpr qint64 kImportado = 1;

const TExIntercambioTabela &Tabela(const QString &container);
const TExIntercambioTabela &Parte(const QList<TExIntercambioTabela> &partes, const QString &container);
QString TextoPlano(const TExXMLNodes &linha, const QString &elemento);
// A row's UUID as the import matches it; a row without one would match every other
// such row, so it is refused.
QString UUIDObrigatorio(const TExXMLNodes &linha);
// A whole number code; any other text is refused with the text itself.
qint64 CodigoInteiro(const QString &codigo);
// The table a reference field ("X_UUID") names, X; empty for any other field.
QString TabelaReferida(const TExIntercambioCampo &campo);
// The query of a referred row's Id by its UUID.
QString SQLIdPorUUID(const QString &tabela);
// A person's fields but its code, which the import finds.
const TExIntercambioTabela &CamposPessoa();

// Raises the row's message around the error that stopped it. An engine error keeps
// its codes, so that a conflict with another computer is still known as one.
template <typename... Args>
[[noreturn]] void RaiseErroLinha(const std::exception &causa, const QString &fmt, const Args &...args)
{
    const auto *engine = dynamic_cast<const EIBDatabaseError *>(&causa);
    if (!engine)
        RaiseErrorFmt(fmt, args...);
    EIBDatabaseError erro(FormatUTF8(fmt, args...), engine->GDSErrorCode(), engine->SQLCode(), QString(),
                          engine->GDSErrorCodes());
    erro.SetEngineText(engine->EngineText());
    throw erro;
}
