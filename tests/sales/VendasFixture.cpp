/*
 * Lets a sales test answer the search window: SetUp keeps the opener in place, EscolherNaBusca
 * installs one that records what it is shown and picks a row, and TearDown restores the kept
 * opener.
 */
#include "VendasFixture.h"

#include "ExQuery.h"
#include "uDM.h"

void VendasTest::SetUp()
{
    VendasDadosTest::SetUp();
    // The opener in place is read by swapping in null and putting it straight back.
    m_abridorAnterior = SetAbrirBusca(nullptr);
    SetAbrirBusca(m_abridorAnterior);
}

void VendasTest::TearDown()
{
    SetAbrirBusca(m_abridorAnterior);
    VendasDadosTest::TearDown();
}

QList<QMap<QString, TExValue>> VendasTest::Linhas(const TBuscaDef &def)
{
    QList<QMap<QString, TExValue>> linhas;
    auto query = DM->NovaQuery();
    query->SetSQL(def.SelectSemFiltro());
    query->Open();
    while (!query->Eof()) {
        QMap<QString, TExValue> linha;
        // Column i of the select is read as field i of Campos, so both must keep one order.
        for (int i = 0; i < def.Campos.Count(); ++i)
            linha.insert(def.Campos.Items(i)->FieldName(), query->Fields(i).Value());
        linhas << linha;
        query->Next();
    }
    return linhas;
}

void VendasTest::EscolherNaBusca(const QString &coluna, const TExValue &valor)
{
    SetAbrirBusca([this, coluna, valor](TBuscaDef &def) {
        // Aberturas carries on from the previous view, counting each opening; Ocultos starts
        // empty.
        m_ultima = TBuscaVista{def.Titulo, def.DefField, def.DefValue, def.SelectSemFiltro(), def.Width, def.Height,
                               Linhas(def), {}, m_ultima.Aberturas + 1};
        for (int i = 0; i < def.Campos.Count(); ++i) {
            if (def.Campos.Items(i)->Flags().testFlag(ffHide))
                m_ultima.Ocultos << def.Campos.Items(i)->FieldName();
        }
        for (const auto &linha : m_ultima.Linhas) {
            // Values are compared as text; the first matching row wins and fills every field.
            if (linha.value(coluna).AsString() == valor.AsString()) {
                for (int i = 0; i < def.Campos.Count(); ++i)
                    def.Campos.Items(i)->SetValue(linha.value(def.Campos.Items(i)->FieldName()));
                return true;
            }
        }
        return false;
    });
}
