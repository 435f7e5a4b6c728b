/*
 * Declares each per-database setting's stored name, kind and default text, and makes them into the
 * table that the lookups below index by the enumeration's value, so entry i must be the
 * declaration of key i. The store reads all of them on load through ConfigGlobalChaves; single
 * settings come through ConfigGlobalChave.
 */
#include "uConfigGlobalChaves.h"

namespace {

using enum TConfigGlobalChave;
using enum TConfigTipo;

// Defaults are stored texts. Senha holds a salted hash (empty: the installation's
// default password applies).
constexpr TConfigDeclaracao<TConfigGlobalChave> kDeclaracoes[] = {
    {RegUUID, {u"RegUUID", Texto, u""}},
    {RegChave, {u"RegChave", Texto, u""}},
    {RegNome, {u"RegNome", Texto, u""}},
    {RegNomeUsual, {u"RegNomeUsual", Texto, u""}},
    {RegCPF_CNPJ, {u"RegCPF_CNPJ", Texto, u""}},
    {RegIE, {u"RegIE", Texto, u""}},
    {RegLogradouro, {u"RegLogradouro", Texto, u""}},
    {RegNumImovel, {u"RegNumImovel", Texto, u""}},
    {RegCompEndereco, {u"RegCompEndereco", Texto, u""}},
    {RegBairro, {u"RegBairro", Texto, u""}},
    {RegCEP, {u"RegCEP", Texto, u""}},
    {RegLocalidade, {u"RegLocalidade", Texto, u""}},
    {RegUF, {u"RegUF", Texto, u""}},
    {RegPais, {u"RegPais", Texto, u""}},
    {RegTelefone, {u"RegTelefone", Texto, u""}},
    {RegEmail, {u"RegEmail", Texto, u""}},
    {Senha, {u"Senha", Texto, u""}},
    {Regiao, {u"Regiao", Inteiro, u"1"}},
    {Vendedor_Id, {u"Vendedor_Id", Inteiro, u"0"}},
    {PrecoCustoDec, {u"PrecoCustoDec", Inteiro, u"2"}},
    {PrecoVendaDec, {u"PrecoVendaDec", Inteiro, u"2"}},
    {PercDesctoDec, {u"PercDesctoDec", Inteiro, u"2"}},
    {PercDesctoMax, {u"PercDesctoMax", Decimal, u"100"}},
    {ProdutoExibirCusto, {u"ProdutoExibirCusto", SimNao, u"0"}},
    {ClienteCadastrar, {u"ClienteCadastrar", SimNao, u"0"}},
    {PedidoRodape, {u"PedidoRodape", Texto, u""}},
    {PedidoAlterarData, {u"PedidoAlterarData", SimNao, u"0"}},
    {PedidoAltPrecoMenor, {u"PedidoAltPrecoMenor", SimNao, u"0"}},
    {PedidoAltPrecoMaior, {u"PedidoAltPrecoMaior", SimNao, u"0"}},
    {TokenEmpresa, {u"TokenEmpresa", Texto, u""}},
    {TokenDispositivo, {u"TokenDispositivo", Cifrado, u""}},
    {VersaoBancoDados, {u"VersaoBancoDados", Inteiro, u"0"}},
};

constexpr auto kChaves = TabelaConfig(kDeclaracoes);
// Only the count is checked: VersaoBancoDados is 31, so the table must hold 32 entries.
static_assert(kChaves.size() == kConfigGlobalQuantidade, "every setting declared");

} // namespace

const TConfigChave &ConfigGlobalChave(TConfigGlobalChave chave)
{
    // The key's value is the index with no range check; Regiao (17) yields the entry named
    // "Regiao" only while the order matches.
    return kChaves[static_cast<int>(chave)];
}

std::span<const TConfigChave> ConfigGlobalChaves()
{
    // The span holds all 32 declarations, VersaoBancoDados included; the store's cache loops stop
    // one short, at kConfigGlobalEmCache.
    return kChaves;
}
