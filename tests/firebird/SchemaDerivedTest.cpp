// What the shipped schema computes itself: SP_Round, the totals of items and
// orders, and a person's Telefone and Email.
#include "SchemaDatabase.h"

#include <gmock/gmock.h>

// Orders 1 and 2 of customer 1, and product 1, ready for items.
class SchemaDerived : public SchemaTest
{
protected:
    // Every item refers to product 1 and to an order of customer 1. Both orders start with no
    // items, so their totals start at zero.
    void SetUp() override
    {
        SchemaTest::SetUp();
        Exec("INSERT INTO Pessoa(Id, Nome) VALUES(1, 'CLIENTE')");
        Exec("INSERT INTO Produto(Id, Codigo, PrecoVenda) VALUES(1, '1', 10)");
        Exec("INSERT INTO Pedido(Id, DataEmissao, Cliente_Id, Confirmado) VALUES(1, CURRENT_DATE, 1, 2)");
        Exec("INSERT INTO Pedido(Id, DataEmissao, Cliente_Id, Confirmado) VALUES(2, CURRENT_DATE, 1, 2)");
    }

    // qtd, preco and descto are pasted into the statement as text, so they arrive as SQL numeric
    // literals such as "2.675" rather than as bound values.
    void AddItem(int id, int pedido, const char *qtd, const char *preco, const char *descto)
    {
        Exec(QStringLiteral("INSERT INTO PedidoItem(Id, Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto)"
                            " VALUES(%1, %2, 1, %3, %4, %5)")
                 .arg(id).arg(pedido).arg(qtd, preco, descto));
    }

    // "QtdItem|TotalQtd|TotalDescto|TotalVenda" of an order.
    QString Totals(int pedido)
    {
        // The four totals are concatenated into one string so a single comparison covers them all.
        // Each total shows four decimals.
        return Scalar(QStringLiteral("SELECT QtdItem || '|' || TotalQtd || '|' || TotalDescto || '|' || TotalVenda"
                                     " FROM Pedido WHERE Id = %1").arg(pedido)).AsString();
    }

    // "SemDescto|TotalVenda" of an item.
    QString Item(int id)
    {
        return Scalar(QStringLiteral("SELECT SemDescto || '|' || TotalVenda FROM PedidoItem WHERE Id = %1").arg(id))
            .AsString();
    }
};

TEST_F(SchemaTest, SpRoundRoundsHalvesToEvenLikeTheProgram)
{
    const struct
    {
        double Value;
        int Decimals;
        const char *Expected;
    } cases[] = {
        {2.675, 2, "2.6800"},   {2.665, 2, "2.6600"},   {0.125, 2, "0.1200"},  {-2.675, 2, "-2.6800"},
        {2.685, 2, "2.6800"},   {0.135, 2, "0.1400"},   {2.5, 0, "2.0000"},    {3.5, 0, "4.0000"},
        {2.6749, 2, "2.6700"},  {1234.5, -1, "1230.0000"}, {0, 2, "0.0000"},  {-0.5, 0, "0.0000"},
        {1.005, 2, "1.0000"},   {1.015, 2, "1.0200"},   {0.33333, 4, "0.3333"}, {12.34565, 4, "12.3456"},
        {999999999.9999, 2, "1000000000.0000"}, {123456789.125, 2, "123456789.1200"},
        {1.23456789, 6, "1.2346"},  // never more than the four decimals of the program's values
    };
    // Each case rounds Value to Decimals places, with a tie going to the even digit. To two
    // places, 2.675 gives 2.68 and 2.665 gives 2.66. To none, 2.5 gives 2 and 3.5 gives 4. A count
    // of -1 rounds to tens, so 1234.5 becomes 1230. -0.5 gives 0 with no sign, and asking six
    // places of 1.23456789 still yields four.
    for (const auto &c : cases)
        EXPECT_EQ(Scalar("SELECT CAST(RValue AS VARCHAR(30)) FROM SP_Round(?, ?)", {c.Value, c.Decimals}).AsString(), c.Expected)
            << c.Value << " to " << c.Decimals;

    // Literal decimals and the decimals given as text, as the windows' statements write them.
    EXPECT_EQ(Scalar("SELECT CAST((SELECT RValue FROM SP_Round(2.675, 2)) AS VARCHAR(30)) FROM RDB$DATABASE").AsString(), "2.6800");
    // The value cast to NUMERIC(18,4) beforehand must round the same way as the double.
    EXPECT_EQ(Scalar("SELECT CAST((SELECT RValue FROM SP_Round(CAST(2.665 AS NUMERIC(18,4)), 2)) AS VARCHAR(30)) FROM RDB$DATABASE").AsString(),
              "2.6600");
    // A NULL value gives a NULL result rather than an error.
    EXPECT_TRUE(Scalar("SELECT RValue FROM SP_Round(NULL, 2)").IsNull());
    // The percentage shown for a coefficient: 0.9 is a 10% discount, 1.15 a 15% surcharge.
    EXPECT_EQ(Scalar("SELECT CAST(RValue AS VARCHAR(30)) FROM SP_Round(CAST(0.9 AS DOUBLE PRECISION) / 1.00 * 100 - 100, 2)").AsString(),
              "-10.0000");
    // Rounding to two places absorbs any binary error in the double product 1.15 x 100 - 100 and
    // yields exactly 15.
    EXPECT_EQ(Scalar("SELECT CAST(RValue AS VARCHAR(30)) FROM SP_Round(CAST(1.15 AS DOUBLE PRECISION) / 1.00 * 100 - 100, 2)").AsString(),
              "15.0000");
}

TEST_F(SchemaDerived, ItemAndOrderTotalsFollowInsertUpdateAndDelete)
{
    // An order with no items has a zero count and zero sums.
    EXPECT_EQ(Totals(1), "0|0.0000|0.0000|0.0000");
    AddItem(1, 1, "3", "2.675", "10");  // price 2.68 (half to even), gross 8.04, discount 0.804 -> 0.80
    // SemDescto is the gross, quantity times the price at two places: 3 x 2.68 = 8.04. TotalVenda
    // is the gross minus the rounded discount: 8.04 - 0.80 = 7.24.
    EXPECT_EQ(Item(1), "8.0400|7.2400");
    AddItem(2, 1, "1.5", "0.333", "0");  // gross 0.33 x 1.5 = 0.495 -> 0.50
    EXPECT_EQ(Item(2), "0.5000|0.5000");
    // Order 1 sums its two items: quantity 3 + 1.5 = 4.5, discount 0.80 + 0 = 0.80, net 7.24 +
    // 0.50 = 7.74.
    EXPECT_EQ(Totals(1), "2|4.5000|0.8000|7.7400");

    Exec("UPDATE PedidoItem SET Qtd = 4 WHERE Id = 1");  // gross 10.72, discount 1.072 -> 1.07
    // Only the quantity was changed, yet both derived columns are recomputed: 10.72 - 1.07 = 9.65.
    EXPECT_EQ(Item(1), "10.7200|9.6500");
    // The order follows: quantity 4 + 1.5 = 5.5, discount 1.07, net 9.65 + 0.50 = 10.15.
    EXPECT_EQ(Totals(1), "2|5.5000|1.0700|10.1500");

    // A write of the derived columns themselves does not stick.
    Exec("UPDATE PedidoItem SET TotalVenda = 1, SemDescto = 1 WHERE Id = 1");
    // Obs is written in the same statement, so the update does take place. Only the derived
    // columns keep their computed values.
    Exec("UPDATE Pedido SET TotalVenda = 1, QtdItem = 9, Obs = 'X' WHERE Id = 1");
    EXPECT_EQ(Item(1), "10.7200|9.6500");
    EXPECT_EQ(Totals(1), "2|5.5000|1.0700|10.1500");

    Exec("DELETE FROM PedidoItem WHERE Id = 1");
    // Deleting item 1 takes its share out of order 1, leaving only item 2's 1.5 units and 0.50.
    EXPECT_EQ(Totals(1), "1|1.5000|0.0000|0.5000");
    Exec("DELETE FROM PedidoItem WHERE Id = 2");
    EXPECT_EQ(Totals(1), "0|0.0000|0.0000|0.0000");
}

TEST_F(SchemaDerived, SetBasedDiscountAndRepricingUpdateEveryItemAndTheOrder)
{
    AddItem(1, 1, "2", "10", "0");
    AddItem(2, 1, "1", "5.55", "0");
    AddItem(3, 2, "1", "100", "0");
    // The order discount: every item of the order gets the same percentage.
    Exec("UPDATE PedidoItem PercDescto SET PercDescto  = ? WHERE Pedido_Id = ?", {Currency::FromRaw(125000), 1});
    // The percentage bound above is 12.5: 20 x 12.5% = 2.50 off, and 20 - 2.50 = 17.50.
    EXPECT_EQ(Item(1), "20.0000|17.5000");
    EXPECT_EQ(Item(2), "5.5500|4.8600");  // 0.69375 -> 0.69
    // Order 1 gets 2.50 + 0.69 = 3.19 off and 17.50 + 4.86 = 22.36 net. Order 2 falls outside the
    // WHERE and keeps its totals.
    EXPECT_EQ(Totals(1), "2|3.0000|3.1900|22.3600");
    EXPECT_EQ(Totals(2), "1|1.0000|0.0000|100.0000");

    // Re-pricing after a change of price table, with the order window's statement.
    Exec("INSERT INTO TabelaPreco(Id, Codigo, Nome, Coeficiente, Importado) VALUES(1, 1, 'A', 1.15, 1)");
    Exec("UPDATE Pedido SET TabelaPreco_Id = 1 WHERE Id = 1");
    // The positional values 2 and 1 bind :DecPrecoVenda and :Pedido_Id. With no product
    // coefficient and no promotion, the COALESCEs fall back to the table's 1.15 and to 1.
    Exec("UPDATE PedidoItem SET   PrecoVenda =     (SELECT (SELECT RValue FROM SP_Round(       "
         "COALESCE(TabelaPrecoProd.Coeficiente, TabelaPreco.Coeficiente) * Produto.PrecoVenda * COALESCE(Promocao.Coeficiente, 1),"
         "     :DecPrecoVenda)) AS PrecoVenda     FROM Produto     JOIN TabelaPreco ON TabelaPreco.Id = "
         "(SELECT Pedido.TabelaPreco_Id FROM Pedido WHERE Pedido.Id = PedidoItem.Pedido_Id)     LEFT JOIN TabelaPrecoProd ON "
         "      TabelaPrecoProd.Produto_Id = Produto.Id AND       TabelaPrecoProd.TabelaPreco_Id = TabelaPreco.Id     "
         "LEFT JOIN Promocao ON       Promocao.Produto_Id = Produto.Id AND       Promocao.TabelaPreco_Id = TabelaPreco.Id AND "
         "      CURRENT_DATE BETWEEN Promocao.DataInicial AND Promocao.DataFinal     WHERE Produto.Id = PedidoItem.Produto_Id) "
         "WHERE PedidoItem.Pedido_Id = :Pedido_Id",
         {2, 1});
    // Both items now cost 10 x 1.15 = 11.50.
    EXPECT_EQ(Item(1), "23.0000|20.1200");  // discount 2.875 -> 2.88 (half to even)
    // 1.4375 rounds to 1.44, and 11.50 - 1.44 = 10.06.
    EXPECT_EQ(Item(2), "11.5000|10.0600");  // discount 1.4375 -> 1.44
    // The sums are discount 2.88 + 1.44 = 4.32 and net 20.12 + 10.06 = 30.18. The quantities are
    // unchanged at 3.
    EXPECT_EQ(Totals(1), "2|3.0000|4.3200|30.1800");
    EXPECT_EQ(Totals(2), "1|1.0000|0.0000|100.0000");
}

TEST_F(SchemaDerived, MovingAnItemOrDeletingAnOrderKeepsEveryTotalRight)
{
    AddItem(1, 1, "1", "10", "0");
    AddItem(2, 1, "1", "20", "0");
    // Moving an item changes two orders in one update: order 1 loses the 20 and order 2 gains it.
    Exec("UPDATE PedidoItem SET Pedido_Id = 2 WHERE Id = 2");
    EXPECT_EQ(Totals(1), "1|1.0000|0.0000|10.0000");
    EXPECT_EQ(Totals(2), "1|1.0000|0.0000|20.0000");
    // Deleting an order deletes its items too, leaving only item 1, and order 1 is untouched.
    Exec("DELETE FROM Pedido WHERE Id = 2");
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM PedidoItem").AsInteger(), 1);
    EXPECT_EQ(Totals(1), "1|1.0000|0.0000|10.0000");
}

TEST_F(SchemaDerived, RealisticLargePricesDoNotOverflow)
{
    // A price near 10 million through a table coefficient and a promotion.
    Exec("UPDATE Produto SET PrecoVenda = 9999999.99 WHERE Id = 1");
    Exec("INSERT INTO TabelaPreco(Id, Codigo, Nome, Coeficiente, Importado) VALUES(1, 1, 'A', 1.15, 1)");
    Exec("INSERT INTO Promocao(TabelaPreco_Id, Produto_Id, Coeficiente, DataInicial, DataFinal, Importado)"
         " VALUES(1, 1, 0.9, CURRENT_DATE - 1, CURRENT_DATE + 1, 1)");
    // The product's own coefficient 1.2 wins over the table's 1.15 in the COALESCE, and the
    // current promotion multiplies by 0.9.
    Exec("INSERT INTO TabelaPrecoProd(TabelaPreco_Id, Produto_Id, Coeficiente, Importado) VALUES(1, 1, 1.2, 1)");
    const QString price =
        "SELECT (SELECT RValue FROM SP_Round(     COALESCE(TabelaPrecoProd.Coeficiente, TabelaPreco.Coeficiente) *"
        " Produto.PrecoVenda * COALESCE(Promocao.Coeficiente, 1),   :PrecoVendaDec)) AS PrecoVenda FROM Produto"
        " JOIN TabelaPreco ON TabelaPreco.Id = :TabelaPreco_Id LEFT JOIN TabelaPrecoProd ON"
        "   TabelaPrecoProd.Produto_Id = Produto.Id AND   TabelaPrecoProd.TabelaPreco_Id = TabelaPreco.Id AND"
        "   TabelaPrecoProd.Importado = :Logico_Sim LEFT JOIN Promocao ON   Promocao.Produto_Id = Produto.Id AND"
        "   Promocao.TabelaPreco_Id = TabelaPreco.Id AND   CURRENT_DATE BETWEEN Promocao.DataInicial AND Promocao.DataFinal AND"
        "   Promocao.Importado = :Logico_Sim WHERE Produto.Importado IS NULL AND   Produto.Codigo = :Codigo ";
    // Logico_Sim 1 matches the Importado of the coefficient and promotion rows above.
    // Produto.Importado is NULL because the fixture inserted the product without it.
    auto q = db->CreateStatement(price);
    q->SetParamByName("PrecoVendaDec", 2);
    q->SetParamByName("TabelaPreco_Id", 1);
    q->SetParamByName("Logico_Sim", 1);
    q->SetParamByName("Codigo", "1");
    q->Open();
    ASSERT_FALSE(q->Eof());
    // 10799999.9892 rounds to 10799999.99, and the raw count is that price times 10000, matching
    // the four decimals the values carry.
    EXPECT_EQ(q->Field(0).AsCurrency(), Currency::FromRaw(107999999900LL));  // 9999999.99 x 1.2 x 0.9 = 10799999.9892
    q->Close();

    // An item of 50 thousand units at that price, discounted 12.5%.
    AddItem(1, 1, "50000", "10799999.99", "12.5");
    // 50000 x 10799999.99 = 539999999500. 12.5% of that is 67499999937.5, which leaves
    // 472499999562.5, all held without overflow.
    EXPECT_EQ(Item(1), "539999999500.0000|472499999562.5000");
    EXPECT_EQ(Totals(1), "1|50000.0000|67499999937.5000|472499999562.5000");
}

TEST_F(SchemaDerived, PersonPhoneAndEmailFollowTheirSubRecords)
{
    // A missing contact shows as '-' so the NULL case can be compared as text.
    auto contacts = [this] {
        return Scalar("SELECT COALESCE(Telefone, '-') || '|' || COALESCE(Email, '-') FROM Pessoa WHERE Id = 1").AsString();
    };
    EXPECT_EQ(contacts(), "-|-");
    // Ids 1 and 2 from the generators.
    Exec("INSERT INTO PessoaTelefone(Pessoa_Id, Ordem, Numero) VALUES(1, 2, '2222')");
    Exec("INSERT INTO PessoaTelefone(Pessoa_Id, Ordem, Numero) VALUES(1, 1, '1111')");
    Exec("INSERT INTO PessoaInternet(Pessoa_Id, Ordem, Tipo, Endereco) VALUES(1, 1, 2, 'www.site.com.br')");
    Exec("INSERT INTO PessoaInternet(Pessoa_Id, Ordem, Tipo, Endereco) VALUES(1, 2, 1, 'Ana@Site.com.br')");
    // Telefone takes the number with the lowest Ordem, 1111 at Ordem 1. Email takes the Tipo 1
    // address even though the Tipo 2 one comes first by Ordem.
    EXPECT_EQ(contacts(), "1111|Ana@Site.com.br");

    // The import's statements match phones by number and addresses by address.
    Exec("UPDATE OR INSERT INTO PessoaTelefone(  Pessoa_Id, Ordem, Numero, Obs) VALUES(  1, 0, '0000', NULL)"
         " MATCHING(Pessoa_Id, Numero)");
    // The matched-by-number row is new, so it is inserted with Ordem 0 and becomes the first.
    EXPECT_EQ(contacts(), "0000|Ana@Site.com.br");
    Exec("UPDATE PessoaTelefone SET Ordem = Ordem + 10 WHERE Pessoa_Id = 1 AND Numero <> '2222'");  // set-based
    // Only 0000 and 1111 move, to Ordem 10 and 11, while 2222 keeps Ordem 2 and is now first. One
    // statement changed two rows, and the derived column follows both.
    EXPECT_EQ(contacts(), "2222|Ana@Site.com.br");
    Exec("UPDATE PessoaInternet SET Endereco = 'b@c.com' WHERE Id = 2");
    EXPECT_EQ(contacts(), "2222|b@c.com");
    Exec("INSERT INTO Pessoa(Id, Nome) VALUES(2, 'OUTRA')");
    // Phone Id 1 is 2222, the first phone inserted. Moving it recomputes both people.
    Exec("UPDATE PessoaTelefone SET Pessoa_Id = 2 WHERE Id = 1");  // moved to another person
    // Person 1's lowest Ordem is now 10, number 0000, and person 2 takes 2222.
    EXPECT_EQ(contacts(), "0000|b@c.com");
    EXPECT_EQ(Scalar("SELECT Telefone FROM Pessoa WHERE Id = 2").AsString(), "2222");

    Exec("DELETE FROM PessoaTelefone WHERE Pessoa_Id = 1");
    Exec("DELETE FROM PessoaInternet WHERE Id = 2");
    // With no sub-records left, both derived columns are back to NULL.
    EXPECT_EQ(contacts(), "-|-");
    // A write of the derived columns themselves does not stick.
    Exec("UPDATE Pessoa SET Telefone = '9', Email = 'x@y' WHERE Id = 2");
    // Person 2 keeps 2222 from its phone and no email, whatever the update wrote.
    EXPECT_EQ(Scalar("SELECT Telefone || '|' || COALESCE(Email, '-') FROM Pessoa WHERE Id = 2").AsString(), "2222|-");
}
