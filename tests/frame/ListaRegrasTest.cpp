// The list windows' rules that need no window: the size, the search they start
// with, and the check of a typed SQL filter.
#include "ErrorOf.h"
#include "ExFilterField.h"
#include "uFiltroSQL.h"
#include "uFormBaseDBGridRegras.h"

#include <gtest/gtest.h>

TEST(ListaRegras, TheWindowTakesItsGridsWidthUpToNineTenthsOfTheWorkAreaAndTheAreasProportions)
{
    const struct
    {
        // Grade is the width the grid asks for. Janela minus GradeAtual is the frame around the
        // grid, and that frame is added to Grade.
        int Grade, Janela, GradeAtual;
        QRect Area;
        QSize Esperado;
    } casos[] = {
        {2000, 800, 800, QRect(0, 0, 1280, 720), QSize(1152, 648)},
        {2000, 820, 800, QRect(0, 0, 1280, 720), QSize(1152, 648)},  // the cap holds the frame too
        {600, 820, 800, QRect(0, 0, 1280, 720), QSize(620, 348)},    // the frame beside the grid is kept
        {1000, 1000, 1000, QRect(100, 50, 1920, 1000), QSize(1000, 520)},
        {1000, 1000, 1000, QRect(0, 0, 1000, 1000), QSize(900, 900)},
    };
    // Trace of the third case: 600 + (820 - 800) = 620, which is under the cap of 0.9 × 1280 =
    // 1152. The height is 620 × 720 / 1280 = 348.75, truncated to 348. The last case hits the cap
    // of 0.9 × 1000 = 900 in a square area, so the result is 900 × 900.
    for (const auto &c : casos)
        EXPECT_EQ(TamanhoFormLista(c.Grade, c.Janela, c.GradeAtual, c.Area), c.Esperado)
            << c.Grade << " " << c.Area.width();
}

TEST(ListaRegras, TheSearchStartsOnNomeDescricaoOrCodigoElseTheFirstFieldAndOnStartsWithForTexts)
{
    const struct
    {
        // Each pair is a field name and its type, added in this order. The first field is the
        // fallback when no preferred name is present.
        QList<std::pair<const char *, TExFieldType>> Campos;
        const char *Campo;
        TExFilterMatch Tipo;
    } casos[] = {
        {{}, "", fmMatchNone},
        {{{"Codigo", TExFieldType::ftString}, {"Descricao", TExFieldType::ftString}, {"Nome", TExFieldType::ftString}},
         "Nome", fmMatchStart},
        {{{"Codigo", TExFieldType::ftString}, {"Descricao", TExFieldType::ftString}}, "Descricao", fmMatchStart},
        {{{"Id", TExFieldType::ftInteger}, {"codigo", TExFieldType::ftInteger}}, "codigo", fmMatchEqual},
        {{{"Id", TExFieldType::ftInteger}, {"Cliente_Nome", TExFieldType::ftString}}, "Id", fmMatchEqual},
        {{{"DataEmissao", TExFieldType::ftDate}}, "DataEmissao", fmMatchEqual},
        {{{"Obs", TExFieldType::ftMemo}}, "Obs", fmMatchStart},
        {{{"Sigla", TExFieldType::ftFixedChar}}, "Sigla", fmMatchStart},
        {{{"PrecoVenda", TExFieldType::ftBCD}}, "PrecoVenda", fmMatchEqual},
    };
    // The cases show the order of preference: Nome, then Descricao, then Codigo, with the match
    // ignoring case ("codigo" counts). The name must match as a whole, so Cliente_Nome does not
    // count and Id wins. String, memo and fixed-char fields start with fmMatchStart; integer, date
    // and BCD fields start with fmMatchEqual. An empty list gives an empty field and fmMatchNone.
    for (const auto &c : casos) {
        // A fresh field list for each case, so no field carries over from the case before.
        TExFilterFields campos;
        for (const auto &[nome, tipo] : c.Campos) {
            TExFilterField *campo = campos.Add();
            campo->SetFieldName(QString::fromLatin1(nome));
            campo->SetDataType(tipo);
        }
        const TPesquisaPadrao padrao = PesquisaPadrao(campos);
        EXPECT_EQ(padrao.Campo, QString::fromLatin1(c.Campo));
        EXPECT_EQ(padrao.Tipo, c.Tipo) << c.Campo;
    }
}

TEST(ListaRegras, TheSettingsKeysAreTheWindowAndGridNames)
{
    // The grid-order key joins window and grid with an underscore and ends with |OrdemDados. The
    // filter-panel key joins its parts with dots.
    EXPECT_EQ(ChaveOrdemDados("FormProduto", "grdPrincipal"), "FormProduto_grdPrincipal|OrdemDados");
    EXPECT_EQ(ChaveFilterPanel("FormPedido", "Text"), "FormPedido.FilterPanel.Text");
}

TEST(ListaRegras, ConditionsThatStayConditionsAreAccepted)
{
    // Words refused at the top level (ORDER, ROWS, UNION, PLAN) are accepted inside a
    // parenthesised subquery. Anything inside quotes, double-quoted names or q-literals is never
    // read as a keyword, parenthesis or comment. Words count only as whole identifiers, so
    // NEXT_VALUE, Reordem and Unioned pass. A minus sign or slash is not a comment start, and
    // blank or empty text is accepted.
    for (const char *condicao : {
             "Produto.Codigo = 'P1'",
             "Produto.Descricao LIKE 'CAN%' AND (Produto.PrecoVenda > 10 OR Produto.PrecoVenda IS NULL)",
             "Pedido.Id IN (SELECT Pedido_Id FROM PedidoItem ORDER BY Id ROWS 5)",
             "Pedido.Id IN (SELECT Id FROM Pedido UNION SELECT Id FROM Pedido)",
             "EXISTS (SELECT 1 FROM PedidoItem I WHERE I.Pedido_Id = Pedido.Id PLAN (I NATURAL))",
             "Produto.Descricao = 'ORDER; -- /* ) GEN_ID(SQ, 1) UNION'",
             "Produto.Descricao = 'D''Ávila (1'",
             "\"ORDER\" = 1 AND \"ROWS\" > \"UNION\"",
             "\"GEN_ID\" = 'NEXT VALUE FOR X'",
             "Produto.Aviso = q'{it's (here}'",
             "Produto.Aviso = Q'#;--#'",
             "Produto.Preco - 1 > 0 AND 10/2 = 5",
             "NEXT_VALUE = 1 AND VALUE_FOR = 2",
             "Produto.Reordem = 1 AND Produto.Unioned = 2",
             "  ",
             "",
         })
        EXPECT_EQ(ProblemaFiltroSQL(QString::fromUtf8(condicao)), QString()) << condicao;
}

// Each refusal names its reason in Portuguese. GEN_ID, NEXT VALUE FOR and the RDB$ context
// functions are refused even inside a subquery and in any letter case. NEXT VALUE FOR is still
// found when its words are separated by several spaces or a newline.
TEST(ListaRegras, ConditionsThatEscapeOrChangeTheDatabaseAreRefusedNamingWhy)
{
    const struct
    {
        const char *Condicao;
        const char *Problema;
    } casos[] = {
        {"1=1) OR (1=1", "parêntese fechado sem ter sido aberto"},
        {"(1=1", "parêntese aberto sem ter sido fechado"},
        {"((Id = 1)", "parêntese aberto sem ter sido fechado"},
        {"Id = 1; DELETE FROM Pedido", "; não é permitido"},
        {"Id = 1 -- comentário", "comentário (--) não é permitido"},
        {"Id = 1 /* x */", "comentário (/*) não é permitido"},
        {"Id = 1 ORDER BY Id", "ORDER não é permitido"},
        {"Id = 1 rows 1", "ROWS não é permitido"},
        {"Id = 1 FETCH FIRST 1 ROW ONLY", "FETCH não é permitido"},
        {"Id = 1 UNION SELECT Id FROM Pedido", "UNION não é permitido"},
        {"Id = 1 PLAN (Pedido NATURAL)", "PLAN não é permitido"},
        {"Id = GEN_ID(SQ_Pedido_Id, 1)", "GEN_ID não é permitido"},
        {"Id = (SELECT gen_id(SQ_Pedido_Id, 1) FROM RDB$DATABASE)", "GEN_ID não é permitido"},
        {"Id = NEXT  VALUE\nFOR SQ_Pedido_Id", "NEXT VALUE FOR não é permitido"},
        {"Id = (SELECT next value for SQ_Pedido_Id FROM RDB$DATABASE)", "NEXT VALUE FOR não é permitido"},
        {"RDB$SET_CONTEXT('USER_SESSION', 'A', 1) = 1", "RDB$SET_CONTEXT não é permitido"},
        {"rdb$get_context('SYSTEM', 'DB_NAME') IS NOT NULL", "RDB$GET_CONTEXT não é permitido"},
        {"Descricao = 'sem fim", "texto sem o apóstrofo que o fecha"},
        {"\"Descricao = 1", "nome sem as aspas que o fecham"},
        // A q-literal read as plain quotes would hide the parenthesis.
        {"Aviso = q'#'#' ) OR (1=1 OR Aviso=q'#'#'", "parêntese fechado sem ter sido aberto"},
        {"Aviso = q'{sem fim'", "texto sem o apóstrofo que o fecha"},
    };
    for (const auto &c : casos) {
        EXPECT_EQ(ProblemaFiltroSQL(QString::fromUtf8(c.Condicao)), QString::fromUtf8(c.Problema)) << c.Condicao;
        // VerificarFiltroSQL raises the same reason that ProblemaFiltroSQL returns, wrapped as
        // "Filtro SQL inválido: <reason>." ErrorOf captures the raised text.
        EXPECT_EQ(ErrorOf([&] { VerificarFiltroSQL(QString::fromUtf8(c.Condicao)); }),
                  QStringLiteral("Filtro SQL inválido: %1.").arg(QString::fromUtf8(c.Problema)));
    }
}
