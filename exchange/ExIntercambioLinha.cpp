/*
 * Builds the name-to-index hash that rows read together share, and keeps each row's values by that
 * index. Adding a name the row lacks gives that row a new column set, with the old names plus the
 * new one, so other rows that share the old set keep their columns.
 */
#include "ExIntercambioLinha.h"

TExIntercambioColunas::TExIntercambioColunas(QStringList nomes) : m_nomes(std::move(nomes))
{
    m_indices.reserve(m_nomes.size());
    // A name given twice keeps the index of its last occurrence, because QHash::insert replaces
    // the earlier entry.
    for (qsizetype i = 0; i < m_nomes.size(); ++i)
        m_indices.insert(m_nomes[i], static_cast<int>(i));
}

std::vector<int> TExIntercambioColunas::Posicoes(const QStringList &nomes) const
{
    std::vector<int> posicoes;
    posicoes.reserve(nomes.size());
    for (const QString &nome : nomes)
        posicoes.push_back(Indice(nome));
    return posicoes;
}

TExIntercambioLinha::TExIntercambioLinha(std::initializer_list<std::pair<QString, TExValue>> valores)
{
    for (const auto &[nome, valor] : valores)
        insert(nome, valor);
}

TExValue TExIntercambioLinha::value(const QString &nome) const
{
    const int indice = m_colunas ? m_colunas->Indice(nome) : -1;
    return indice < 0 ? TExValue() : m_valores[indice];
}

void TExIntercambioLinha::insert(const QString &nome, const TExValue &valor)
{
    const int indice = m_colunas ? m_colunas->Indice(nome) : -1;
    if (indice >= 0) {
        m_valores[indice] = valor;
        return;
    }
    // The columns may be shared with other rows: this row takes columns of its own.
    QStringList nomes = m_colunas ? m_colunas->Nomes() : QStringList();
    nomes << nome;
    m_colunas = std::make_shared<const TExIntercambioColunas>(std::move(nomes));
    m_valores << valor;
}

void TExIntercambioLinha::remove(const QString &nome)
{
    const int indice = m_colunas ? m_colunas->Indice(nome) : -1;
    // The column stays and only its value becomes NULL, so a later insert of the same name reuses
    // this index.
    if (indice >= 0)
        m_valores[indice] = TExValue();
}
