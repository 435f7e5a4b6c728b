// The order window on a real database: a new order's defaults, the totals the
// database keeps against the window's rule, the order discount, the change of price
// table, the lock against other connections and the confirmation on OK.
#include "ConfigOutroComputador.h"
#include "DbField.h"
#include "ExDB.h"
#include "ExDBEdit.h"
#include "ExDBGrid.h"
#include "ExDatabaseLaz.h"
#include "ExDialogs.h"
#include "ExEdit.h"
#include "ExExtCtrls.h"
#include "PedidoFixture.h"
#include "TestDatabase.h"
#include "uConfigGlobal.h"
#include "uDM.h"
#include "uFormDesctoDlg.h"
#include "uFormPedidoEdit.h"
#include "uPedidoRegras.h"

#include <QDate>
#include <QRegularExpression>

namespace {

// The refusal texts the window raises: kAlterado when another connection changed or deleted the
// row, kConfirmado when the order has been confirmed.
const QString kAlterado = QStringLiteral("Registro alterado ou excluído por outro usuário ou conexão.");
const QString kConfirmado = QStringLiteral("Registro confirmado não pode ser alterado ou excluído.");

// Answers the discount dialog with a kind and a typed discount.
std::function<int(QDialog &)> Desconto(TTipoDescto tipo, const QString &texto, int resultado = mrOk)
{
    // Any dialog other than the discount dialog is cancelled.
    return [=](QDialog &dialog) {
        auto *d = qobject_cast<TFormDesctoDlg *>(&dialog);
        if (!d)
            return int(mrCancel);
        // The click handler is called by hand after SetItemIndex, so whatever it sets up for the
        // chosen kind is in place before the text is typed.
        d->radTipoDescto()->SetItemIndex(tipo);
        d->radTipoDesctoClick();
        d->edtDescto()->setText(texto);
        // resultado lets a test press Cancel with the values filled in, as the first discount test
        // does.
        d->done(resultado);
        return d->result();
    };
}

// Answers the list of price tables by choosing Id.
std::function<int(QDialog &)> Tabela(qint64 id)
{
    // Locate makes the row with that Id the grid's current one, and OK then takes the current row.
    // A missing grid, data set or Id cancels instead.
    return [=](QDialog &dialog) {
        auto *grid = dialog.findChild<TExDBGrid *>();
        if (!grid || !grid->DataSet() || !grid->DataSet()->Locate(QStringLiteral("Id"), {id}))
            return int(mrCancel);
        return int(mrOk);
    };
}

} // namespace

TEST_F(PedidoTest, ANewOrderTakesTheCurrentTableWithTheLowestCodeAndTheSalesperson)
{
    bool visto = false;
    // Incluir opens the window for a new order and runs the lambda while it is open. visto proves
    // the lambda ran, since a window that never opened would pass every check inside it.
    Incluir([&](TFormPedidoEdit &f) {
        visto = true;
        TExMetaDataSet *h = f.dsPrincipal();
        EXPECT_EQ(f.windowTitle(), "Pedido :: Incluir");
        EXPECT_EQ(h->State(), dsInsert);
        EXPECT_EQ(Campo(h, "TabelaPreco_Id")->AsInteger(), 1);
        EXPECT_EQ(Texto(h, "TabelaPreco_Nome"), "A VISTA");
        EXPECT_EQ(Campo(h, "Vendedor_Id")->AsInteger(), 50);
        EXPECT_EQ(Texto(h, "Vendedor_Nome"), "VENDEDORA RITA");
        EXPECT_EQ(Campo(h, "DataEmissao")->AsDate(), QDate::currentDate());
        EXPECT_EQ(Campo(h, "Confirmado")->AsInteger(), 2);
        EXPECT_EQ(Campo(h, "Confirmado")->DisplayText(), "NÃO");
        EXPECT_TRUE(Campo(h, "Id")->IsNull()) << "the key comes with the first write";
    });
    EXPECT_TRUE(visto);
    EXPECT_EQ(Scalar("SELECT COUNT(*) FROM Pedido").AsInteger(), 0) << "closed without changes, nothing written";

    // Codes sort as numbers: with table 1 gone from the import, table 2 comes before 10.
    Exec("UPDATE TabelaPreco SET Importado = 0 WHERE Id = 1");
    // Table 4 is imported with the code '10'. Compared as text, '10' would sort before '2', so
    // getting table 2 shows that the codes are compared as numbers.
    Exec("INSERT INTO TabelaPreco VALUES (4, 'tp4', '10', 'DEZ', 1, 1)");
    Incluir([](TFormPedidoEdit &f) { EXPECT_EQ(Campo(f.dsPrincipal(), "TabelaPreco_Id")->AsInteger(), 2); });
}

// The exchange documents' GUID text: 36 characters, letters in upper case.
TEST_F(PedidoTest, ANewOrderIsWrittenWithTheGuidTextOfTheExchangeDocuments)
{
    Incluir([&](TFormPedidoEdit &f) {
        // A customer code and one P1 item are enough for the order to be written when the window
        // closes.
        Campo(f.dsPrincipal(), "Cliente_Codigo")->SetText(QStringLiteral("100"));
        DigitarItem(f, QStringLiteral("P1"), QStringLiteral("1"), QString(), QString());
        f.done(mrClose);
    });
    const QString uuid = Scalar("SELECT UUID FROM Pedido").AsString();
    // Eight, four, four, four and twelve hex digits, upper case only, with nothing before or after
    // them.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}$")).match(uuid).hasMatch())
        << uuid.toStdString();
}

TEST_F(PedidoTest, WithoutACurrentTableAProductCodeIsNotFoundAndASearchedOneCostsNothing)
{
    // With every table marked as not imported, the new order gets no price table.
    Exec("UPDATE TabelaPreco SET Importado = 0");
    Incluir([&](TFormPedidoEdit &f) {
        EXPECT_TRUE(Campo(f.dsPrincipal(), "TabelaPreco_Id")->IsNull());
        Campo(f.dsPrincipal(), "Cliente_Codigo")->SetText(QStringLiteral("100"));
        TExMetaDataSet *i = f.dsPedidoItem();
        i->Append();
        EXPECT_EQ(ErrorOf([&] { Campo(i, "Produto_Codigo")->SetText(QStringLiteral("P1")); }),
                  "Produto não encontrado: P1");
        // The answer for the search window is set before PesquisarProduto opens it.
        EscolherNaBusca(QStringLiteral("Codigo"), QStringLiteral("P1"));
        f.PesquisarProduto();
        EXPECT_EQ(Texto(i, "Produto_Codigo"), "P1");
        // The searched product comes in with a zero price. Post refuses that price, and the item
        // stays in insert so a price can still be typed.
        EXPECT_EQ(Campo(i, "PrecoVenda")->AsCurrency(), Currency());
        EXPECT_EQ(ErrorOf([&] { i->Post(); }), "Valor inválido no campo 'Preço venda'.");
        EXPECT_EQ(i->State(), dsInsert);
    });
}

TEST_F(PedidoTest, WithoutASalespersonTheWindowDoesNotOpen)
{
    Exec("DELETE FROM Pessoa WHERE Id = 50");
    // The configuration is reloaded after the delete, so the window finds no salesperson when it
    // opens.
    ConfigGlobal().CarregarVendedor();
    bool aberta = false;
    const QString erro = ErrorOf([&] { Incluir([&](TFormPedidoEdit &) { aberta = true; }); });
    EXPECT_TRUE(erro.startsWith("Vendedor não configurado.")) << erro.toStdString();
    // aberta shows that the window never reached the lambda.
    EXPECT_FALSE(aberta);
}

TEST_F(PedidoTest, TheDatabaseKeepsTheTotalsTheWindowComputesForAwkwardValues)
{
    const struct
    {
        const char *Qtd, *Preco, *Descto;
    } casos[] = {
        {"2,5", "3,333", "10"},              // the worked example: 7.49
        {"0,115", "0,13", "0"},              // 0.01495 to 0.01 in one rounding
        {"1,5", "0,333", "0"},               // 0.495 to 0.50
        {"0,5", "0,25", "0"},                // 0.125 to 0.12
        {"1", "8,25", "10"},                 // discount 0.825 to 0.82
        {"3", "2,675", "12,345"},            // price 2.68, discount 12.34
        {"1,0015", "10", "0"},               // quantity 1.002
        {"999999999,999", "0,01", "0"},      // the largest quantity
        {"0,001", "999999999,99", "0"},      // the largest price at two decimals
        {"4376,362", "6060146,92", "96,34"}, // a gross of 26 billions with almost all of it off
        {"5783,874", "4344939,59", "99,79"},
        {"7", "1234,5678", "33,335"},
    };
    // itens and esperados are filled in the order of casos, so index n matches the same case in
    // all three.
    qint64 pedido = 0;
    QList<qint64> itens;
    QList<TTotalItem> esperados;
    Incluir([&](TFormPedidoEdit &f) {
        Campo(f.dsPrincipal(), "Cliente_Codigo")->SetText(QStringLiteral("100"));
        TExMetaDataSet *i = f.dsPedidoItem();
        for (const auto &c : casos) {
            SCOPED_TRACE(std::string(c.Qtd) + " x " + c.Preco + " - " + c.Descto + "%");
            i->Append();
            Campo(i, "Produto_Codigo")->SetText(QStringLiteral("P1"));
            // The values are typed as text with a comma as the decimal separator, as a user types
            // them.
            Campo(i, "Qtd")->SetText(QString::fromLatin1(c.Qtd));
            Campo(i, "PrecoVenda")->SetText(QString::fromLatin1(c.Preco));
            Campo(i, "PercDescto")->SetText(QString::fromLatin1(c.Descto));
            // The expected totals come from CalcularTotalItem applied to the values the fields
            // hold after parsing, so any rounding done when the quantity and price were typed is
            // already in them.
            const TTotalItem t = CalcularTotalItem(Campo(i, "Qtd")->AsCurrency(), Campo(i, "PrecoVenda")->AsCurrency(),
                                                   Campo(i, "PercDescto")->AsCurrency());
            EXPECT_EQ(Campo(i, "TotalVenda")->AsCurrency(), t.Total) << "the window shows its rule while editing";
            // An empty error text means Post succeeded.
            EXPECT_EQ(ErrorOf([&] { i->Post(); }), QString());
            // The item's Id is read after Post, once the row has been written.
            itens << Campo(i, "Id")->AsLargeInt();
            esperados << t;
        }
        pedido = Campo(f.dsPrincipal(), "Id")->AsLargeInt();
        // The expected header totals are the sums of each item's Total and Descto under the rule.
        Currency venda, descto;
        for (const TTotalItem &t : esperados) {
            venda += t.Total;
            descto += t.Descto;
        }
        EXPECT_EQ(Campo(f.dsPrincipal(), "TotalVenda")->AsCurrency(), venda) << "the header read back";
        EXPECT_EQ(Campo(f.dsPrincipal(), "TotalDescto")->AsCurrency(), descto);
        f.done(mrClose);
    });
    // Guards the indexed reads below in case the window closed before every case was entered.
    ASSERT_EQ(itens.size(), std::size(casos));
    for (int n = 0; n < itens.size(); ++n) {
        SCOPED_TRACE(std::string(casos[n].Qtd) + " x " + casos[n].Preco + " - " + casos[n].Descto + "%");
        // For each case the stored SemDescto must equal the rule's Bruto, and the stored
        // TotalVenda must equal its Total.
        EXPECT_EQ(Scalar("SELECT SemDescto FROM PedidoItem WHERE Id = ?", {itens[n]}).AsCurrency(), esperados[n].Bruto);
        EXPECT_EQ(Scalar("SELECT TotalVenda FROM PedidoItem WHERE Id = ?", {itens[n]}).AsCurrency(), esperados[n].Total);
    }
    // The order's total in the database must equal the sum of its items as stored.
    EXPECT_EQ(Scalar("SELECT SUM(TotalVenda) FROM PedidoItem WHERE Pedido_Id = ?", {pedido}).AsCurrency(),
              Scalar("SELECT TotalVenda FROM Pedido WHERE Id = ?", {pedido}).AsCurrency());
}

TEST_F(PedidoTest, TheOrderDiscountGoesToEveryItemAndTheTotalsFollow)
{
    // Each item is code, quantity, price and discount: P1 is 2 x 10 with no discount, and P2 is 1
    // x 5.55 with 3 %.
    const qint64 id = NovoPedido({{"P1", "2", "10", "0"}, {"P2", "1", "5.55", "3"}});
    Alterar([&](TFormPedidoEdit &f) {
        Dialogos = Desconto(tdPorcentagem, QStringLiteral("12,5"), mrCancel);
        f.edtTotalDesctoButtonClick();
        // The string is item count, discount and total as stored. The gross is 20 + 5.55 = 25.55,
        // and 3 % of 5.55 is 0.1665, kept as 0.17, which leaves 25.38.
        EXPECT_EQ(TotaisGravados(id), "2|0.1700|25.3800") << "Cancel changes nothing";

        Dialogos = Desconto(tdValor, QStringLiteral("3,19"));  // of 25.55: 12.49 %
        f.edtTotalDesctoButtonClick();
        // A discount given as a value becomes one percentage applied to every item, so only one
        // distinct PercDescto remains.
        EXPECT_EQ(Scalar("SELECT LIST(DISTINCT PercDescto) FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsString(),
                  "12.4900");
        EXPECT_EQ(TotaisGravados(id), "2|3.1900|22.3600");  // 2.50 + 0.69
        EXPECT_EQ(Campo(f.dsPrincipal(), "TotalVenda")->AsCurrency(), *Currency::TryParse(u"22.36"));
        EXPECT_EQ(Campo(f.dsPedidoItem(), "PercDescto")->DisplayText(), "12,49%") << "the items are read again";
        EXPECT_EQ(lista->FieldByName(QStringLiteral("TotalVenda"))->AsCurrency(), *Currency::TryParse(u"22.36"))
            << "the list's row of the order is read again";
    });
}

TEST_F(PedidoTest, ATableChangeRepricesEveryItemKeepsDiscountsAndIgnoresWithdrawnRows)
{
    // P5 has a coefficient and a promotion in table 2 that the latest import withdrew.
    Exec("INSERT INTO TabelaPrecoProd VALUES (2, 2, 5, 3, 0)");
    Exec("INSERT INTO Promocao VALUES (3, 2, 5, 0.5, CURRENT_DATE - 1, CURRENT_DATE + 1, 0)");
    const qint64 id =
        NovoPedido({{"P1", "1", "12", "5"}, {"P2", "2", "20", "0"}, {"P4", "1", "10", "10"}, {"P5", "1", "10.33", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        Dialogos = Tabela(2);
        // Tabela(2) answers the list the button opens, so the order moves to table 2 and its items
        // are priced again.
        f.edtTabelaPrecoButtonClick();
        EXPECT_EQ(Texto(f.dsPrincipal(), "TabelaPreco_Nome"), "PRAZO");
        QStringList precos;
        TExMetaDataSet *i = f.dsPedidoItem();
        // The loop walks the items from the first and collects code=price-discount for each one.
        for (i->First(); !i->Eof(); i->Next())
            precos << Texto(i, "Produto_Codigo") + '=' + Campo(i, "PrecoVenda")->AsCurrency().ToString() + '-' +
                          Campo(i, "PercDescto")->AsCurrency().ToString();
        // P1: its own 1.05 in table 2; P2: 1.1 and the current promotion 0.9; P4: its
        // promotion ended; P5: 10.333 x 1.1, the withdrawn rows left out.
        EXPECT_EQ(precos, QStringList({"P1=10.5-5", "P2=19.8-0", "P4=11-10", "P5=11.37-0"}));
    });
    // The new table is stored on the order once the window has closed.
    EXPECT_EQ(Scalar("SELECT TabelaPreco_Id FROM Pedido WHERE Id = ?", {id}).AsInteger(), 2);
    EXPECT_EQ(TotaisGravados(id), "4|1.6200|70.8500");  // 9.98 + 39.60 + 9.90 + 11.37, 0.52 + 1.10 off
}

// Another computer imports three price decimals while the order is open here: the
// table change re-prices with three.
TEST_F(PedidoTest, ATableChangeRepricesWithTheDecimalsAnotherComputerImportedMeanwhile)
{
    const qint64 id = NovoPedido({{"P5", "1", "10.33", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        // The setting is written through a second connection while this window holds the order. To
        // give three decimals, the table change must read the setting again instead of using the
        // value it had when the window opened.
        GravarConfiguracao(*OutraConexao(), QStringLiteral("PrecoVendaDec"), QStringLiteral("3"));
        Dialogos = Tabela(2);
        f.edtTabelaPrecoButtonClick();
    });
    EXPECT_EQ(Scalar("SELECT PrecoVenda FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsString(), "11.366");  // 10.333 x 1.1
}

TEST_F(PedidoTest, ATableChangeIsUndoneWholeWhenTheRepricingFails)
{
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    // The trigger refuses any change to an item's price, so the re-pricing part of the table
    // change fails.
    Exec("CREATE EXCEPTION E_TESTE 'preço recusado'");
    Exec("CREATE TRIGGER TR_TESTE FOR PedidoItem ACTIVE BEFORE UPDATE AS BEGIN "
         "IF (NEW.PrecoVenda <> OLD.PrecoVenda) THEN EXCEPTION E_TESTE; END");
    Alterar([&](TFormPedidoEdit &f) {
        Dialogos = Tabela(2);
        const QString erro = ErrorOf([&] { f.edtTabelaPrecoButtonClick(); });
        EXPECT_TRUE(erro.contains("preço recusado")) << erro.toStdString();
        // No transaction is left open after the failure.
        EXPECT_EQ(DM->Database()->TransCount(), 0);
        // The window's header goes back to table 1's name as well.
        EXPECT_EQ(Texto(f.dsPrincipal(), "TabelaPreco_Nome"), "A VISTA");
    });
    // Neither the table change nor the new price reached the database.
    EXPECT_EQ(Scalar("SELECT TabelaPreco_Id FROM Pedido WHERE Id = ?", {id}).AsInteger(), 1);
    EXPECT_EQ(Scalar("SELECT PrecoVenda FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsCurrency(), Currency::FromInt(12));
}

namespace {

// One outside change for the parameterized test: Nome names the case, Sql takes the order's Id as
// its only parameter, and Mensagem is the refusal expected for it.
struct MudancaExterna
{
    const char *Nome;
    const char *Sql;  // run by another connection on order :1 while the window is open
    QString Mensagem;
};

// gtest prints a parameter through PrintTo; only the name is shown.
void PrintTo(const MudancaExterna &m, std::ostream *os)
{
    *os << m.Nome;
}

} // namespace

class PedidoMudadoPorOutraConexao : public PedidoTest, public ::testing::WithParamInterface<MudancaExterna>
{
};

TEST_P(PedidoMudadoPorOutraConexao, TheNextChangeIsRefusedAndNothingIsWritten)
{
    const MudancaExterna &m = GetParam();
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}, {"P2", "1", "20", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        TExMetaDataSet *i = f.dsPedidoItem();
        i->First();
        {
            // The second connection lives only inside this block.
            auto outra = OutraConexao();
            Exec(*outra, QString::fromLatin1(m.Sql), {id});
        }
        // The totals are taken after the outside change, so the last check shows whether the
        // window itself wrote anything.
        const QString depois = TotaisGravados(id);
        // An item changed, a new item, a header change: each refused with the message.
        EXPECT_EQ(ErrorOf([&] { i->Edit(); }), m.Mensagem);
        EXPECT_EQ(ErrorOf([&] { i->Append(); }), m.Mensagem);
        // After the refused Append, the items are back in browse instead of being left in insert.
        EXPECT_EQ(i->State(), dsBrowse);
        EXPECT_EQ(ErrorOf([&] { f.dsPrincipal()->Edit(); }), m.Mensagem);
        EXPECT_EQ(ErrorOf([&] { f.edtTotalDesctoButtonClick(); }), m.Mensagem);
        EXPECT_EQ(TotaisGravados(id), depois) << "nothing was written";
    });
}

// Each value runs the whole test once, named after Nome. A change to the price table made by
// another connection is refused with kAlterado, the same as a delete.
INSTANTIATE_TEST_SUITE_P(
    OrderWindow, PedidoMudadoPorOutraConexao,
    ::testing::Values(MudancaExterna{"Confirmed", "UPDATE Pedido SET Confirmado = 1 WHERE Id = ?", kConfirmado},
                      MudancaExterna{"Deleted", "DELETE FROM Pedido WHERE Id = ?", kAlterado},
                      MudancaExterna{"Repriced", "UPDATE Pedido SET TabelaPreco_Id = 2 WHERE Id = ?", kAlterado}),
    [](const auto &testInfo) { return std::string(testInfo.param.Nome); });

TEST_F(PedidoTest, AnItemChangedElsewhereIsNotOverwritten)
{
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    Alterar([&](TFormPedidoEdit &f) {
        TExMetaDataSet *i = f.dsPedidoItem();
        // The item is in edit with Qtd 3 when another connection changes its price, so Post meets
        // a row that no longer matches what the window read.
        i->Edit();
        Campo(i, "Qtd")->SetText(QStringLiteral("3"));
        {
            auto outra = OutraConexao();
            Exec(*outra, "UPDATE PedidoItem SET PrecoVenda = 10 WHERE Pedido_Id = ?", {id});
        }
        EXPECT_EQ(ErrorOf([&] { i->Post(); }), kAlterado);
        EXPECT_EQ(i->State(), dsEdit) << "what was typed stays";
        EXPECT_EQ(Campo(i, "Qtd")->AsCurrency(), Currency::FromInt(3));
    });
    // The database keeps the other connection's price and the original quantity 1.
    EXPECT_EQ(Scalar("SELECT Qtd || '|' || PrecoVenda FROM PedidoItem WHERE Pedido_Id = ?", {id}).AsString(),
              "1.0000|10.0000");
}

TEST_F(PedidoTest, OkAsksToConfirmAndYesConfirmsTheOrder)
{
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    // Yes is queued for the first message box, which is the confirmation question.
    m_boxes.QueueAnswers({mrYes});
    bool fechou = false;
    Alterar([&](TFormPedidoEdit &f) {
        f.dsPrincipal()->Edit();
        Campo(f.dsPrincipal(), "Obs")->SetText(QStringLiteral("entregar cedo"));
        f.done(mrOk);
        // Read inside the lambda, because the window must already be hidden right after
        // done(mrOk).
        fechou = !f.isVisible();
    });
    EXPECT_TRUE(fechou);
    ASSERT_EQ(m_boxes.Requests().size(), 1) << "no cloud question while the service does not serve this device";
    EXPECT_EQ(m_boxes.Requests()[0].Text, MsgDlgText("Confirmar este pedido?"));
    // The query joins Confirmado and Obs: 1, then the typed note in upper case.
    EXPECT_EQ(Scalar("SELECT Confirmado || Obs FROM Pedido WHERE Id = ?", {id}).AsString(), "1ENTREGAR CEDO");
    EXPECT_EQ(lista->FieldByName(QStringLiteral("Confirmado"))->AsInteger(), 1) << "the list was read again";
}

TEST_F(PedidoTest, OkWithNoLeavesTheOrderOpenForChanges)
{
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    // With No to the confirmation the window still closes, and Confirmado stays at 2, the value a
    // new order gets.
    m_boxes.QueueAnswers({mrNo});
    Alterar([&](TFormPedidoEdit &f) {
        f.done(mrOk);
        EXPECT_FALSE(f.isVisible());
    });
    EXPECT_EQ(Scalar("SELECT Confirmado FROM Pedido WHERE Id = ?", {id}).AsInteger(), 2);
}

TEST_F(PedidoTest, OkOnAnOrderConfirmedElsewhereOrWithoutItemsKeepsTheWindowOpen)
{
    const struct
    {
        const char *Nome;
        bool ComItem, ConfirmarFora;
        const char *Mensagem;
    } casos[] = {
        {"confirmed by another connection", true, true, "Registro já confirmado."},
        {"no items", false, false, "Pedido sem produto."},
    };
    for (const auto &c : casos) {
        SCOPED_TRACE(c.Nome);
        // An empty item list gives an order with no items.
        const qint64 id = NovoPedido(c.ComItem ? QList<QStringList>{{"P1", "1", "12", "5"}} : QList<QStringList>{});
        // A recorder made for this case with Yes as its answer; its requests are checked here
        // instead of m_boxes.
        MessageBoxRecorder boxes(mrYes);
        Alterar([&](TFormPedidoEdit &f) {
            if (c.ConfirmarFora) {
                auto outra = OutraConexao();
                Exec(*outra, "UPDATE Pedido SET Confirmado = 1 WHERE Id = ?", {id});
            }
            f.done(mrOk);
            // The Yes to the confirmation is followed by a refusal message, the second request,
            // and the window stays open.
            EXPECT_TRUE(f.isVisible());
            ASSERT_EQ(boxes.Requests().size(), 2);
            EXPECT_EQ(boxes.Requests()[0].Text, MsgDlgText("Confirmar este pedido?"));
            EXPECT_EQ(boxes.Requests()[1].Text, MsgDlgText(QString::fromUtf8(c.Mensagem)));
            // Confirmado is 1 after the confirmation made by the other connection and 2 for the
            // order with no items, as read back from the database.
            EXPECT_EQ(Campo(f.dsPrincipal(), "Confirmado")->AsInteger(), c.ConfirmarFora ? 1 : 2)
                << "the header was read again";
        });
    }
}

TEST_F(PedidoTest, FecharAfterChangesAsksToSaveAndOffersNoConfirmation)
{
    const qint64 id = NovoPedido({{"P1", "1", "12", "5"}});
    // Yes answers the save question. It is the only box shown, since no confirmation question
    // follows a close.
    m_boxes.QueueAnswers({mrYes});
    Alterar([&](TFormPedidoEdit &f) {
        f.dsPrincipal()->Edit();
        Campo(f.dsPrincipal(), "Obs")->SetText(QStringLiteral("x"));
        f.done(mrClose);
        EXPECT_FALSE(f.isVisible());
    });
    ASSERT_EQ(m_boxes.Requests().size(), 1);
    EXPECT_EQ(m_boxes.Requests()[0].Text, MsgDlgText("Deseja salvar as alterações?"));
    // The order is saved with Confirmado still 2 and the note in upper case.
    EXPECT_EQ(Scalar("SELECT Confirmado || Obs FROM Pedido WHERE Id = ?", {id}).AsString(), "2X");
}

TEST_F(PedidoTest, SettingsOffMakeTheDateAndThePriceReadOnly)
{
    // All three settings are off. With both price directions blocked the item price is read-only,
    // while the quantity stays editable.
    ConfigGlobal().SetPedidoAlterarData(false);
    ConfigGlobal().SetPedidoAltPrecoMenor(false);
    ConfigGlobal().SetPedidoAltPrecoMaior(false);
    NovoPedido({{"P1", "1", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        EXPECT_TRUE(f.edtDataEmissao()->isReadOnly());
        EXPECT_EQ(f.edtDataEmissao()->focusPolicy(), Qt::ClickFocus) << "no Tab stop";
        EXPECT_TRUE(Campo(f.dsPrincipal(), "DataEmissao")->ReadOnly());
        EXPECT_TRUE(Campo(f.dsPedidoItem(), "PrecoVenda")->ReadOnly());
        EXPECT_FALSE(Campo(f.dsPedidoItem(), "Qtd")->ReadOnly());
    });
}

TEST_F(PedidoTest, AnOrderGoneFromTheDatabaseDoesNotOpen)
{
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    // The order is deleted before the window opens, so opening it raises kAlterado instead of
    // showing the window.
    Exec("DELETE FROM Pedido WHERE Id = ?", {id});
    bool aberta = false;
    EXPECT_EQ(ErrorOf([&] { Alterar([&](TFormPedidoEdit &) { aberta = true; }); }), kAlterado);
    EXPECT_FALSE(aberta);
}

// A discount above the largest is refused as it is typed: the item keeps the one it
// had, and its total stays that item's.
TEST_F(PedidoTest, ADiscountAboveTheLargestIsRefusedAsTypedAndTheItemKeepsItsOwn)
{
    ConfigGlobal().SetPercDesctoMax(Currency::FromInt(10));
    const qint64 id = NovoPedido({{"P1", "1", "10", "0"}});
    Alterar([&](TFormPedidoEdit &f) {
        TExMetaDataSet *i = f.dsPedidoItem();
        i->Append();
        // P4 comes in at 10, as the total below shows.
        Campo(i, "Produto_Codigo")->SetText(QStringLiteral("P4"));
        EXPECT_EQ(ErrorOf([&] { Campo(i, "PercDescto")->SetText(QStringLiteral("15")); }),
                  "Valor inválido no campo 'Desconto'.");
        EXPECT_EQ(i->State(), dsInsert);
        // The refused text leaves the discount at zero, so the total is the undiscounted 10.
        EXPECT_EQ(Campo(i, "PercDescto")->AsCurrency(), Currency());
        EXPECT_EQ(Campo(i, "TotalVenda")->AsCurrency(), Currency::FromInt(10));
        // The same text again changes nothing; another one is taken.
        Campo(i, "TotalVenda")->ForceValue(Currency());
        Campo(i, "PercDescto")->SetText(Campo(i, "PercDescto")->Text());
        EXPECT_EQ(Campo(i, "TotalVenda")->AsCurrency(), Currency()) << "not computed again";
        // A discount of 10, at the limit, is accepted and posted.
        Campo(i, "PercDescto")->SetText(QStringLiteral("10"));
        EXPECT_EQ(ErrorOf([&] { i->Post(); }), QString());
    });
    // Two items, P1 at 10 and P4 at 10 less 10 %, give 1.00 off and 19.00 in all.
    EXPECT_EQ(TotaisGravados(id), "2|1.0000|19.0000");
}
