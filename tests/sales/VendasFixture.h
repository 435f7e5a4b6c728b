#pragma once

#include "ExValue.h"
#include "VendasDados.h"
#include "uBuscaDef.h"

#include <QList>
#include <QMap>
#include <QString>

// The seeded sales data with the search window answered by the test.
class VendasTest : public VendasDadosTest
{
protected:
    void SetUp() override;
    void TearDown() override;

    // The rows the search window would list without a condition of the user's.
    QList<QMap<QString, TExValue>> Linhas(const TBuscaDef &def);
    // The search window answers by picking the row whose Coluna equals Valor (Cancel
    // when none does); Ultima keeps what it was shown.
    void EscolherNaBusca(const QString &coluna, const TExValue &valor);

    struct TBuscaVista
    {
        QString Titulo, DefField, DefValue, Select;
        int Width = 0, Height = 0;
        QList<QMap<QString, TExValue>> Linhas;
        QStringList Ocultos;
        int Aberturas = 0;
    };
    TBuscaVista m_ultima;
    TAbrirBuscaFunc m_abridorAnterior;
};
