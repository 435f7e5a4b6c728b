#pragma once

#include <QString>

// The statements of the order print-out, kept in one place so that the benchmark
// runs exactly the same texts. The order is the parameter Pedido_Id.
namespace RelatorioSQL {

// The order with its customer, salesperson and totals.
inline const QString Pedido = QStringLiteral(
    "SELECT   Pedido.Id,   Pedido.DataEmissao,   Vendedor_Pessoa.Nome AS Vendedor_Nome,   Cliente_Pessoa.Codigo AS "
    "Cliente_Codigo,   Cliente_Pessoa.Nome AS Cliente_Nome,   Cliente_Pessoa.NomeUsual AS Cliente_NomeUsual,   "
    "Cliente_Pessoa.CPF_CNPJ AS Cliente_CPF_CNPJ,   Cliente_Pessoa.IE AS Cliente_IE,   Cliente_Pessoa.IM AS "
    "Cliente_IM,   Cliente_Pessoa.Logradouro AS Cliente_Logradouro,   Cliente_Pessoa.NumImovel AS "
    "Cliente_NumImovel,   Cliente_Pessoa.CompEndereco AS Cliente_CompEndereco,   Cliente_Pessoa.Bairro AS "
    "Cliente_Bairro,   Cliente_Pessoa.CEP AS Clinte_CEP,   Cliente_Localidade.Nome AS Cliente_Localidade,   "
    "COALESCE(Cliente_UF.Sigla, Cliente_UF.Nome) AS Cliente_UF,   Cliente_Pais.Nome AS Cliente_Pais,   "
    "Cliente_Pessoa.Telefone AS Cliente_Telefone,   Cliente_Pessoa.Email AS Cliente_Email,   Pedido.Obs,   "
    "Pedido.QtdItem,   Pedido.TotalQtd,   Pedido.TotalDescto,   Pedido.TotalVenda FROM Pedido LEFT JOIN Pessoa AS "
    "Vendedor_Pessoa ON Vendedor_Pessoa.Id = Pedido.Vendedor_Id LEFT JOIN Pessoa AS Cliente_Pessoa ON "
    "Cliente_Pessoa.Id = Pedido.Cliente_Id LEFT JOIN Localidade AS Cliente_Localidade ON Cliente_Localidade.Id = "
    "Cliente_Pessoa.Localidade_Id LEFT JOIN UF AS Cliente_UF ON Cliente_UF.Id = Cliente_Localidade.UF_Id LEFT JOIN "
    "Pais AS Cliente_Pais ON Cliente_Pais.Id = Cliente_UF.Pais_Id WHERE Pedido.Id = :Pedido_Id");

// Its items in the order they were taken.
inline const QString Itens = QStringLiteral(
    "SELECT   Produto.Codigo AS Produto_Codigo,   Produto.Descricao AS Produto_Descricao,   Produto.Unidade AS "
    "Produto_Unidade,   PedidoItem.Qtd AS Qtd,   PedidoItem.PrecoVenda AS PrecoVenda,   PedidoItem.PercDescto AS "
    "PercDescto,   PedidoItem.TotalVenda AS TotalVenda FROM PedidoItem LEFT JOIN Produto ON Produto.Id = "
    "PedidoItem.Produto_Id WHERE PedidoItem.Pedido_Id = :Pedido_Id ORDER BY PedidoItem.Id");

} // namespace RelatorioSQL
