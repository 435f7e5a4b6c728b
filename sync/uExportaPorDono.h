#pragma once

#include "ExIntercambioLinha.h"
#include "ExValue.h"

#include <QList>
#include <QString>
#include <functional>
#include <memory>

class TExDatabaseLaz;
class TExIBStatement;

// The rows of one element kind of a batch, read with one statement ordered by owner
// (its first column) and handed out as the owners come in the same order: only one
// owner's rows are held at a time.
class TExportaPorDono
{
public:
    // Sql's one parameter is Lote; it runs when the first owner is asked for.
    // Repintar runs every few thousand rows read.
    TExportaPorDono(TExDatabaseLaz &database, const QString &sql, const TExValue &lote,
                    std::function<void()> repintar);
    ~TExportaPorDono();

    // The rows of Dono in the statement's order; none when it has none. Owners are
    // asked for in ascending order; the same owner twice running gets its rows again.
    QList<TExIntercambioLinha> Linhas(qint64 dono);
    // Closes the cursor; the rows handed out keep their columns.
    void Fechar();

private:
    void Abrir();

    std::unique_ptr<TExIBStatement> m_comando;
    TExValue m_lote;
    std::function<void()> m_repintar;
    std::shared_ptr<const TExIntercambioColunas> m_colunas;
    bool m_aberto = false;
    int m_lidas = 0;
    bool m_temDono = false;  // whether Linhas are Dono's
    qint64 m_dono = 0;
    QList<TExIntercambioLinha> m_linhas;
};
