/*
 * Declares each per-computer setting's file name, type and default text in one table. It answers a
 * key with its declaration by indexing that table with the key's enum value.
 */
#include "uConfigLocalChaves.h"

namespace {

using enum TConfigLocalChave;
using enum TConfigTipo;

constexpr TConfigDeclaracao<TConfigLocalChave> kDeclaracoes[] = {
    {AutoPesquisarCEP, {u"AutoPesquisarCEP", SimNao, u"0"}},
    {VerificarNovosArquivosQiv, {u"VerificarNovosArquivosQiv", SimNao, u"1"}},
    {OrdenarDadosGrid, {u"OrdenarDadosGrid", SimNao, u"0"}},
    {IntervaloVerificacao, {u"IntervaloVerificacao", Inteiro, u"1800"}},
    {SMTPServidor, {u"SMTPServidor", Texto, u""}},
    {SMTPPorta, {u"SMTPPorta", Inteiro, u"587"}},
    {SMTPAutenticar, {u"SMTPAutenticar", SimNao, u"1"}},
    {SMTPUsarTLS, {u"SMTPUsarTLS", SimNao, u"1"}},
    {SMTPUsuario, {u"SMTPUsuario", Texto, u""}},
    {SMTPSenha, {u"SMTPSenha", Cifrado, u""}},  // the external backup program reads it in that form
    {SMTPCopiaPara, {u"SMTPCopiaPara", Texto, u""}},
    {DirExp, {u"DirExp", Texto, u""}},
};

constexpr auto kChaves = TabelaConfig(kDeclaracoes);
// A key added after DirExp without a declaration, or a declaration left out, fails the build here,
// since the enum's last member fixes the count.
static_assert(kChaves.size() == static_cast<std::size_t>(DirExp) + 1, "every setting declared");

} // namespace

const TConfigChave &ConfigLocalChave(TConfigLocalChave chave)
{
    return kChaves[static_cast<int>(chave)];
}
