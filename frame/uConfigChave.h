#pragma once

#include "ExCurrency.h"

#include <QString>
#include <QStringView>
#include <array>
#include <cstddef>
#include <variant>

// What a setting holds. Each store decides how each kind is written as text.
enum class TConfigTipo
{
    Texto,
    Inteiro,
    SimNao,
    Decimal,
    Cifrado,  // text kept scrambled (EncipherToHex), read back as plain text
};

// One setting, declared once: its key, its kind and the text that stands for it
// when the store has no value.
struct TConfigChave
{
    QStringView Nome;
    TConfigTipo Tipo;
    QStringView Padrao;
};

// A setting's value in memory: QString (Texto, Cifrado), qint64 (Inteiro), bool
// (SimNao) or Currency (Decimal).
using TConfigValor = std::variant<QString, qint64, bool, Currency>;

// A declaration tagged with its place in the store's enumeration of keys.
template <typename TChave>
struct TConfigDeclaracao
{
    TChave Id;
    TConfigChave Chave;
};

// The declarations as a table indexed by the enumeration; a declaration out of its
// place fails to compile.
template <typename TChave, std::size_t N>
consteval std::array<TConfigChave, N> TabelaConfig(const TConfigDeclaracao<TChave> (&declaracoes)[N])
{
    std::array<TConfigChave, N> tabela{};
    for (std::size_t i = 0; i < N; ++i) {
        if (static_cast<std::size_t>(declaracoes[i].Id) != i)
            throw "declaration out of the order of its enumeration";
        tabela[i] = declaracoes[i].Chave;
    }
    return tabela;
}
