#pragma once

#include <QString>

// The statements of the order window, kept in one place so that the benchmark runs
// exactly the same texts. Every value travels as a parameter.
namespace PedidoSQL {

// The lock of an order, and the price table it had when it was read.
inline const QString Situacao = QStringLiteral("SELECT Confirmado, TabelaPreco_Id FROM Pedido WHERE Id = :Id");

// An item as the database holds it, to refuse a change over one made elsewhere.
inline const QString ItemGravado =
    QStringLiteral("SELECT Qtd, PrecoVenda, PercDescto FROM PedidoItem WHERE Id = :Id");

// The current price table with the lowest code.
inline const QString TabelaPadrao = QStringLiteral(
    "SELECT Id, Nome, Coeficiente FROM TabelaPreco WHERE Importado = :Logico_Sim ORDER BY Codigo ROWS 1");

inline const QString Vendedor = QStringLiteral("SELECT Nome FROM Pessoa WHERE Id = :Id");

// The table price of a product: its coefficient in the table (else the table's)
// times its base price times the coefficient of a current promotion, rounded to
// PrecoVendaDec; only rows of the latest import count.
inline const QString PrecoTabela = QStringLiteral(
    "SELECT   (SELECT(SELECT RValue FROM SP_Round(     COALESCE(TabelaPrecoProd.Coeficiente, "
    "TabelaPreco.Coeficiente) * Produto.PrecoVenda * COALESCE(Promocao.Coeficiente, 1), :PrecoVendaDec)) AS "
    "PrecoVenda   FROM TabelaPreco   LEFT JOIN TabelaPrecoProd ON     TabelaPrecoProd.TabelaPreco_Id = "
    "TabelaPreco.Id AND     TabelaPrecoProd.Produto_Id = Produto.Id AND      TabelaPrecoProd.Importado = "
    ":Logico_Sim   LEFT JOIN Promocao ON     Promocao.TabelaPreco_Id = TabelaPreco.Id AND     "
    "Promocao.Produto_Id = Produto.Id AND     CURRENT_DATE BETWEEN Promocao.DataInicial AND Promocao.DataFinal "
    "AND     Promocao.Importado = :Logico_Sim   WHERE TabelaPreco.Id = :TabelaPreco_Id) AS PrecoVenda FROM Produto "
    "WHERE Produto.Id = :Produto_Id");

inline const QString GravarTabelaPreco =
    QStringLiteral("UPDATE Pedido SET TabelaPreco_Id = :TabelaPreco_Id WHERE Id = :Id");

// Every item of the order at the price of the order's table, whatever price had been
// typed; with the same rules as the table price of one item.
inline const QString RecalcularPrecos = QStringLiteral(
    "UPDATE PedidoItem SET   PrecoVenda =     (SELECT (SELECT RValue FROM SP_Round(       "
    "COALESCE(TabelaPrecoProd.Coeficiente, TabelaPreco.Coeficiente) * Produto.PrecoVenda * "
    "COALESCE(Promocao.Coeficiente, 1),     :DecPrecoVenda)) AS PrecoVenda     FROM Produto     JOIN TabelaPreco ON "
    "TabelaPreco.Id = (SELECT Pedido.TabelaPreco_Id FROM Pedido WHERE Pedido.Id = PedidoItem.Pedido_Id)     LEFT "
    "JOIN TabelaPrecoProd ON       TabelaPrecoProd.Produto_Id = Produto.Id AND       "
    "TabelaPrecoProd.TabelaPreco_Id = TabelaPreco.Id AND       TabelaPrecoProd.Importado = :Logico_Sim     LEFT "
    "JOIN Promocao ON       Promocao.Produto_Id = Produto.Id AND       Promocao.TabelaPreco_Id = TabelaPreco.Id "
    "AND       CURRENT_DATE BETWEEN Promocao.DataInicial AND Promocao.DataFinal AND       Promocao.Importado = "
    ":Logico_Sim     WHERE Produto.Id = PedidoItem.Produto_Id) WHERE PedidoItem.Pedido_Id = :Pedido_Id");

inline const QString TotalSemDescto = QStringLiteral(
    "SELECT SUM(SemDescto) AS TotalVendaSemDescto FROM PedidoItem WHERE Pedido_Id = :Pedido_Id");

// The same percentage for every item of the order.
inline const QString DescontoPedido = QStringLiteral(
    "UPDATE PedidoItem PercDescto SET PercDescto  = :PercDescto WHERE Pedido_Id = :Pedido_Id");

// A new order that its window leaves without items goes only while it is still
// empty in the database: no item, not confirmed, in no export batch. An order that
// another connection has given items to, or is writing this moment (each item
// touches its order), stays theirs.
inline const QString DescartarPedidoVazio = QStringLiteral(
    "DELETE FROM Pedido WHERE Id = :Id AND Confirmado IS DISTINCT FROM :Sim AND NOT EXISTS(SELECT 1 FROM "
    "PedidoItem WHERE PedidoItem.Pedido_Id = Pedido.Id) AND NOT EXISTS(SELECT 1 FROM ExportacaoPedido WHERE "
    "ExportacaoPedido.Pedido_Id = Pedido.Id)");

} // namespace PedidoSQL
