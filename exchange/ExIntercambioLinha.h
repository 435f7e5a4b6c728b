#pragma once

#include "ExValue.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <initializer_list>
#include <memory>
#include <utility>
#include <vector>

// The column names of rows read together, one statement's: every row shares them,
// so a name is looked up once for all rows and not kept again in each of them.
class TExIntercambioColunas
{
public:
    explicit TExIntercambioColunas(QStringList nomes);

    const QStringList &Nomes() const { return m_nomes; }
    // The index of the column of that name; -1 when there is none.
    int Indice(const QString &nome) const { return m_indices.value(nome, -1); }
    // The index of each of Nomes among the columns (-1 where missing), in their order.
    std::vector<int> Posicoes(const QStringList &nomes) const;

private:
    QStringList m_nomes;
    QHash<QString, int> m_indices;
};

// The values of one element of the exported file by child element name: the values
// of a row by column index, with the columns that name them. Names the row does not
// hold read as NULL.
class TExIntercambioLinha
{
public:
    TExIntercambioLinha() = default;
    // A row read from a statement: Valores by the index of Colunas.
    TExIntercambioLinha(std::shared_ptr<const TExIntercambioColunas> colunas, QList<TExValue> valores)
        : m_colunas(std::move(colunas)), m_valores(std::move(valores))
    {
    }
    // A row made by name: {{"Id", 7}, {"Nome", "ANA"}}.
    TExIntercambioLinha(std::initializer_list<std::pair<QString, TExValue>> valores);

    // The columns that name the values; none for an empty row.
    const TExIntercambioColunas *Colunas() const { return m_colunas.get(); }
    const TExValue &At(int indice) const { return m_valores[indice]; }

    TExValue value(const QString &nome) const;
    // Sets the value of a name, adding the name when the row lacks it.
    void insert(const QString &nome, const TExValue &valor);
    // Leaves the name without a value.
    void remove(const QString &nome);

private:
    std::shared_ptr<const TExIntercambioColunas> m_colunas;
    QList<TExValue> m_valores;
};
