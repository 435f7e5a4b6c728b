#pragma once

#include "uConfigChave.h"

#include <span>

// The per-database settings, in the order the store loads them. Every setting before
// VersaoBancoDados is read into memory on load; the version is always read anew.
enum class TConfigGlobalChave
{
    RegUUID,
    RegChave,
    RegNome,
    RegNomeUsual,
    RegCPF_CNPJ,
    RegIE,
    RegLogradouro,
    RegNumImovel,
    RegCompEndereco,
    RegBairro,
    RegCEP,
    RegLocalidade,
    RegUF,
    RegPais,
    RegTelefone,
    RegEmail,
    Senha,
    Regiao,
    Vendedor_Id,
    PrecoCustoDec,
    PrecoVendaDec,
    PercDesctoDec,
    PercDesctoMax,
    ProdutoExibirCusto,
    ClienteCadastrar,
    PedidoRodape,
    PedidoAlterarData,
    PedidoAltPrecoMenor,
    PedidoAltPrecoMaior,
    TokenEmpresa,
    TokenDispositivo,
    VersaoBancoDados,
};

inline constexpr int kConfigGlobalQuantidade = static_cast<int>(TConfigGlobalChave::VersaoBancoDados) + 1;
inline constexpr int kConfigGlobalEmCache = static_cast<int>(TConfigGlobalChave::VersaoBancoDados);

// The declaration of one setting.
const TConfigChave &ConfigGlobalChave(TConfigGlobalChave chave);
// Every declaration, in the order of the enumeration.
std::span<const TConfigChave> ConfigGlobalChaves();
