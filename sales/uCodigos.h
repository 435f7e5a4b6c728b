#pragma once

// Codes stored in the sales tables of the local database (all small integers).

// Importado: where a row came from.
enum TImportado : short {
    impAusente = 0,    // came with an earlier import and is missing from the latest one
    impImportado = 1,  // came with the latest import
    impLocal = 2,      // created on this computer (only Pessoa rows)
};

// Pedido.Confirmado.
enum TPedidoConfirmado : short { pcConfirmado = 1, pcNaoConfirmado = 2 };

// Yes/no values in statements (the parameters Sim, Logico_Sim and Nao).
enum TLogico : short { LogicoSim = 1, LogicoNao = 2 };

// Pessoa.Cliente: only 1 marks a customer.
constexpr short ClienteSim = 1;

// Pessoa.TipoPessoa.
enum TTipoPessoa : short { tpFisica = 1, tpJuridica = 2 };

// The imported tables hold 0 in the codes below when the file gives none; the
// windows show it as empty.
constexpr short CodigoVazio = 0;

// PessoaFisica.Sexo.
enum TSexo : short { sxMasculino = 1, sxFeminino = 2 };

// PessoaFisica.EstCivil.
enum TEstadoCivil : short { ecSolteiro = 1, ecCasado = 2, ecSeparado = 3, ecDivorciado = 4, ecViuvo = 5 };

// PessoaCliente.TipoImovel.
enum TTipoImovel : short { tiProprio = 1, tiAlugado = 2, tiFinanciado = 3, tiCedido = 4 };

// PessoaInternet.Tipo.
enum TTipoInternet : short { inEmail = 1, inSite = 2 };
