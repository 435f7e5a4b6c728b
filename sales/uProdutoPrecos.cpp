/*
 * Opens a list of one product's price in each imported price table. AbrirOutrosPrecos runs
 * kSQLOutrosPrecos with the product's id and the decimal settings from the global configuration
 * bound as parameters, then sets captions and display formats on the result's columns. The caller
 * owns the opened data set it returns.
 */
#include "uProdutoPrecos.h"

#include "DbField.h"
#include "ExDataSet.h"
#include "ExDataSetUtil.h"
#include "uCodigos.h"
#include "uConfigGlobal.h"
#include "uDM.h"

// The outer query orders by the table's code: an order inside the derived table is
// not kept by SQL.
const QString kSQLOutrosPrecos = QStringLiteral(
    "SELECT   TabelaPreco_Nome,   IIF(Coeficiente < 1, -COALESCE((SELECT SP.RValue FROM SP_Round(Coeficiente / 1.00 "
    "* 100 - 100, :PercDec) AS SP), 0), 0) AS Desconto,   IIF(Coeficiente > 1, COALESCE((SELECT SP.RValue FROM "
    "SP_Round(Coeficiente / 1.00 * 100 - 100, :PercDec) AS SP), 0), 0) AS Acrescimo,   (SELECT RValue FROM "
    "SP_ROUND(Coeficiente * PrecoVenda, :PrecoVendaDec)) AS PrecoVenda,   (SELECT RValue FROM SP_ROUND(Coeficiente * "
    "PrecoVenda * Promocao_Coeficiente, :PrecoVendaDec)) AS PrecoPromocao FROM (SELECT    TabPreco.Codigo AS "
    "TabelaPreco_Codigo,   TabPreco.Nome AS TabelaPreco_Nome,   COALESCE(TabPrecoProd.Coeficiente, "
    "TabPreco.Coeficiente) AS Coeficiente,   Produto.PrecoVenda AS PrecoVenda,   Promocao.Coeficiente AS "
    "Promocao_Coeficiente  FROM TabelaPreco AS TabPreco  JOIN Produto ON Produto.Id = :Produto_Id  LEFT JOIN "
    "TabelaPrecoProd AS TabPrecoProd ON    TabPrecoProd.TabelaPreco_Id = TabPreco.Id     AND TabPrecoProd.Produto_Id "
    "= Produto.Id   AND TabPrecoProd.Importado = :Logico_Sim LEFT JOIN Promocao ON    Promocao.TabelaPreco_Id = "
    "TabPreco.Id     AND Promocao.Produto_Id = Produto.Id    AND CURRENT_DATE BETWEEN Promocao.DataInicial AND "
    "Promocao.DataFinal    AND Promocao.Importado = :Logico_Sim WHERE TabPreco.Importado = :Logico_Sim) AS Precos "
    "ORDER BY Precos.TabelaPreco_Codigo");

std::unique_ptr<TExDataSet> AbrirOutrosPrecos(qint64 produtoId)
{
    std::unique_ptr<TExDataSet> precos = DM->NovoDataSet();
    precos->SetSelectSQL(kSQLOutrosPrecos);
    // Prices are rounded to PrecoVendaDec places and percentages to PercDesctoDec. For a
    // coefficient of 0.9 the query takes 0.9 × 100 − 100 = −10 and shows a Desconto of 10 with an
    // Acrescimo of 0. For 1.15 it shows an Acrescimo of 15. For exactly 1 both are 0.
    precos->ParamByName(QStringLiteral("PrecoVendaDec")).SetValue(TExValue(qint64{ConfigGlobal().PrecoVendaDec()}));
    precos->ParamByName(QStringLiteral("PercDec")).SetValue(TExValue(qint64{ConfigGlobal().PercDesctoDec()}));
    // One value serves all three Importado tests (price table, product coefficient and promotion),
    // so only imported rows of each are used.
    precos->ParamByName(QStringLiteral("Logico_Sim")).SetValue(TExValue(qint64{LogicoSim}));
    precos->ParamByName(QStringLiteral("Produto_Id")).SetValue(TExValue(produtoId));
    // The captions and formats below are set on the fields of the open data set.
    precos->Open();
    const QString percentual = ConfigGlobal().FormatoPercentual();
    const QString preco = ConfigGlobal().FormatoPrecoVenda();
    SetupFieldLabel(precos.get(), QStringLiteral("TabelaPreco_Nome"), QStringLiteral("Tabela"), 15);
    // The discount and surcharge columns share the percentage format, and both price columns share
    // the price format with width 10.
    SetupFieldFormat(precos.get(), QStringLiteral("Desconto"), QStringLiteral("Desconto"), percentual);
    SetupFieldFormat(precos.get(), QStringLiteral("Acrescimo"), QStringLiteral("Acréscimo"), percentual);
    SetupFieldByName(precos.get(), QStringLiteral("PrecoVenda"), QStringLiteral("Preço venda"), preco, 10);
    SetupFieldByName(precos.get(), QStringLiteral("PrecoPromocao"), QStringLiteral("Preço promoção"), preco, 10);
    return precos;
}
