/*
 * Exercises the data module's services against a test database: keys drawn from generators and
 * column maximums, the future-date check on a date field, confirming and reversing orders, and
 * queries and data sets bound to its connection. Each test seeds rows with Exec through the
 * DataModuleTest fixture, then asserts results or the exact error text that ErrorOf captures. The
 * race tests install ChangeBeforeTheUpdate. It hooks the connection's log so that a second
 * connection changes order 10 just as the module's UPDATE on Pedido executes. They then check the
 * raised message, that no transaction is left open, that CommitRetain is back to false, and the
 * order's final state.
 */
#include "DataModuleFixture.h"
#include "DbField.h"
#include "ErrorOf.h"
#include "ExDBClient.h"
#include "ExDataSet.h"
#include "ExDateText.h"
#include "ExException.h"
#include "ExDatabaseLaz.h"
#include "ExQuery.h"
#include "uDM.h"

namespace {

// An in-memory row with one integer and one date field, in insert state.
std::unique_ptr<TExClientDataSet> Row()
{
    // The fields are defined before Open, which creates them; Append then puts the row in insert
    // state, so tests can set and clear values without posting anything.
    auto ds = std::make_unique<TExClientDataSet>();
    ds->FieldDefs().Add("Ordem", TExFieldType::ftInteger);
    ds->FieldDefs().Add("Data", TExFieldType::ftDate);
    ds->Open();
    ds->Append();
    return ds;
}

// Runs a statement on a connection of its own just before the data module's order
// update reaches the engine: another user acting between the check and the update.
class ChangeBeforeTheUpdate
{
public:
    // Saves the main connection's log flag and its previous log handler before replacing them, so
    // the destructor can put both back.
    ChangeBeforeTheUpdate(const QString &databasePath, const QString &sql)
        : m_other(NewTestConnection(databasePath)), m_logActive(DM->Database()->LogActive()),
          m_previous(DM->Database()->Connection().OnLog)
    {
        m_other->Open();
        // Turns logging on so that execute events reach the handler installed below; the test's
        // check on Done shows the hook really fired.
        DM->Database()->SetLogActive(true);
        DM->Database()->Connection().OnLog = [this, sql](TDBEventType type, const QString &message) {
            // The prefix match is case-sensitive, so the tests' own lowercase "update Pedido"
            // statements do not trigger it. m_done limits the change to the first matching update,
            // even if the module runs that update more than once.
            if (type == detExecute && message.startsWith("UPDATE Pedido SET") && !m_done) {
                m_done = true;
                Exec(*m_other, sql);
            }
            // Chains to the handler that was installed before, so any earlier log consumer still
            // receives every message.
            if (m_previous)
                m_previous(type, message);
        };
    }
    // The tests scope this object in a block, so the handler and log flag are restored before the
    // fixture checks TransCount and the order's final state.
    ~ChangeBeforeTheUpdate()
    {
        DM->Database()->Connection().OnLog = m_previous;
        DM->Database()->SetLogActive(m_logActive);
    }
    bool Done() const { return m_done; }

private:
    // A separate connection to the same database file, opened in the constructor, so its change
    // happens outside the data module's transaction.
    std::unique_ptr<TExDatabaseLaz> m_other;
    bool m_logActive;
    TDBLogNotifyEvent m_previous;
    // Set once the change has run; Done lets the test confirm that the race was actually staged.
    bool m_done = false;
};

} // namespace

using DataModuleServices = DataModuleTest;

// ProximoValor returns successive generator values, and it rejects a generator name that carries
// extra SQL text, quoting that name in the message.
TEST_F(DataModuleServices, GeneratorsAndMaximumsGiveTheNextKeys)
{
    const qint64 first = DM->ProximoValor("SQ_Pessoa_Id");
    EXPECT_EQ(DM->ProximoValor("SQ_Pessoa_Id"), first + 1);
    EXPECT_EQ(ErrorOf([] { DM->ProximoValor("SQ_Pessoa_Id FROM RDB$DATABASE; --"); }),
              "Nome inválido em comando SQL: SQ_Pessoa_Id FROM RDB$DATABASE; --");

    auto ds = Row();
    TField &ordem = *ds->FieldByName("Ordem");
    // PreencherComMaximo fills the empty field with the column's maximum plus one, under the given
    // condition and parameters; with no matching row the result is 1.
    DM->PreencherComMaximo(ordem, "Ordem", "Pessoa_Id = :Pessoa", "PessoaTelefone", {{"Pessoa", 1}});
    EXPECT_EQ(ordem.AsInteger(), 1);  // no row yet

    Exec("insert into Pessoa (Id, Nome, Importado) values (1, 'A', 2)");
    Exec("insert into PessoaTelefone (Pessoa_Id, Ordem, Numero) values (1, 7, '1')");
    Exec("insert into PessoaTelefone (Pessoa_Id, Ordem, Numero) values (1, 3, '2')");
    ordem.Clear();
    DM->PreencherComMaximo(ordem, "Ordem", "Pessoa_Id = :Pessoa", "PessoaTelefone", {{"Pessoa", 1}});
    // Person 1 now has orders 7 and 3, so the maximum is 7 and the field becomes 8.
    EXPECT_EQ(ordem.AsInteger(), 8);
    DM->PreencherComMaximo(ordem, "Nao_Existe", "", "Tabela_Que_Nao_Existe");  // has a value: nothing runs
    EXPECT_EQ(ordem.AsInteger(), 8);

    ordem.Clear();
    // The field was cleared, so it takes the generator's next value; two values were already drawn
    // above, which makes it first + 2.
    DM->PreencherComGenerator(ordem, "SQ_Pessoa_Id");
    EXPECT_EQ(ordem.AsLargeInt(), first + 2);
}

TEST_F(DataModuleServices, DatesUpToFiveDaysAheadPass)
{
    const QDate today(2026, 12, 12);
    // ExSetTodaySeam replaces the current date and returns the previous provider, which the test
    // puts back at the end so later tests see the real date.
    auto previous = ExSetTodaySeam([today] { return today; });
    auto ds = Row();
    TField &data = *ds->FieldByName("Data");
    data.SetDisplayLabel("Emissão");
    // An empty field passes even when the date given as the argument is six days past the mocked
    // today.
    EXPECT_NO_THROW(DM->ValidarDataCampo(data, today.addDays(6)));  // NULL field
    data.SetValue(today.addDays(5));
    // Today + 5 is accepted; today + 6 raises, and the message uses the field's display label.
    EXPECT_NO_THROW(DM->ValidarDataCampo(data, today.addDays(5)));
    data.SetValue(today.addDays(6));
    EXPECT_EQ(ErrorOf([&] { DM->ValidarDataCampo(data, today.addDays(6)); }), "Valor inválido no campo 'Emissão'.");
    ExSetTodaySeam(previous);
}

TEST_F(DataModuleServices, OrdersAreConfirmedOnceWithItemsAndReversedUnlessExported)
{
    // Confirmado starts at 2, the reversed state (the race cases use 1 for confirmed), so the
    // order is not yet confirmed.
    Exec("insert into Pessoa (Id, Nome, Importado) values (1, 'CLIENTE', 1)");
    Exec("insert into Produto (Id, Codigo, Descricao, Importado) values (1, '1', 'P', 1)");
    Exec("insert into Pedido (Id, DataEmissao, Cliente_Id, Confirmado) values (10, current_date, 1, 2)");
    EXPECT_TRUE(DM->PessoaImportada(1));
    EXPECT_FALSE(DM->PessoaImportada(2));

    // Confirming an order with no PedidoItem row raises and leaves it unconfirmed.
    EXPECT_EQ(ErrorOf([] { DM->ConfirmarPedido(10); }), "Pedido sem produto.");
    EXPECT_FALSE(DM->PedidoConfirmado(10));

    Exec("insert into PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) values (10, 1, 1, 5, 0)");
    // CommitRetain is turned off first; the check after the call shows ConfirmarPedido restores
    // the setting it found.
    DM->Database()->SetCommitRetain(false);
    DM->ConfirmarPedido(10);
    EXPECT_FALSE(DM->Database()->CommitRetain());  // put back
    EXPECT_TRUE(DM->PedidoConfirmado(10));
    EXPECT_EQ(ErrorOf([] { DM->ConfirmarPedido(10); }), "Registro já confirmado.");

    DM->EstornarPedido(10);
    EXPECT_FALSE(DM->PedidoConfirmado(10));
    EXPECT_EQ(ErrorOf([] { DM->EstornarPedido(10); }), "Registro já estornado.");

    DM->ConfirmarPedido(10);
    // Once order 10 is linked to an export, reversing it is refused and the order stays confirmed.
    Exec("insert into Exportacao (Id, DataReg) values (1, current_date)");
    Exec("insert into ExportacaoPedido (Exportacao_Id, Pedido_Id) values (1, 10)");
    EXPECT_EQ(ErrorOf([] { DM->EstornarPedido(10); }), "Registro exportado não pode ser alterado ou excluído.");
    EXPECT_TRUE(DM->PedidoConfirmado(10));

    EXPECT_EQ(ErrorOf([] { DM->ConfirmarPedido(99); }), "Pedido não encontrado: 99");
    EXPECT_EQ(ErrorOf([] { DM->EstornarPedido(99); }), "Pedido não encontrado: 99");
    // After both successful and failed calls, no transaction is left open on the module's
    // connection.
    EXPECT_EQ(DM->Database()->TransCount(), 0);
}

TEST_F(DataModuleServices, NewStatementsAndDataSetsUseTheConnection)
{
    // NovaQuery and NovoDataSet give owned objects on the module's database; Config is empty in
    // the fixture, so both counts are zero.
    auto query = DM->NovaQuery();
    query->SetSQL("select count(*) from Config");
    query->Open();
    EXPECT_EQ(query->Fields(0).AsInteger(), 0);

    auto ds = DM->NovoDataSet();
    EXPECT_EQ(ds->Database(), DM->Database());
    ds->SetSelectSQL("select Nome, Valor from Config");
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 0);
}

TEST_F(DataModuleServices, OrderSavedWithoutAStateIsNotConfirmedAndCanBeConfirmed)
{
    Exec("insert into Pessoa (Id, Nome, Importado) values (1, 'CLIENTE', 1)");
    Exec("insert into Produto (Id, Codigo, Descricao, Importado) values (1, '1', 'P', 1)");
    // The order is inserted with no Confirmado value; the module treats that as not confirmed, so
    // a reversal reports it as already reversed, while confirming succeeds.
    Exec("insert into Pedido (Id, DataEmissao, Cliente_Id) values (10, current_date, 1)");
    Exec("insert into PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) values (10, 1, 1, 5, 0)");

    EXPECT_EQ(ErrorOf([] { DM->EstornarPedido(10); }), "Registro já estornado.");
    DM->ConfirmarPedido(10);
    EXPECT_TRUE(DM->PedidoConfirmado(10));
}

namespace {

// One staged race: which operation runs, what the other connection does first, and the order state
// and message expected afterwards.
struct ChangeCase
{
    const char *Name;
    bool Confirmar;        // ConfirmarPedido, else EstornarPedido
    const char *Change;    // what another connection does between the check and the update
    int StateAfter;        // Confirmado of order 10 afterwards; 0: no order
    // The message for a row changed or removed by another connection; only the export case
    // overrides it.
    const char *Message = "Registro alterado ou excluído por outro usuário ou conexão.";
};

// Lets GoogleTest print a case by its name in failure output.
void PrintTo(const ChangeCase &c, std::ostream *os)
{
    *os << c.Name;
}

} // namespace

class OrderChangedBetweenCheckAndUpdate : public DataModuleTest, public ::testing::WithParamInterface<ChangeCase>
{
};

TEST_P(OrderChangedBetweenCheckAndUpdate, RaisesAndLeavesTheOrderAsTheOtherConnectionLeftIt)
{
    const ChangeCase &c = GetParam();
    Exec("insert into Pessoa (Id, Nome, Importado) values (1, 'CLIENTE', 1)");
    Exec("insert into Produto (Id, Codigo, Descricao, Importado) values (1, '1', 'P', 1)");
    // The order starts in the opposite state to the one the operation sets: 2 before a
    // confirmation, 1 before a reversal. The module's check therefore passes, and only the other
    // connection's change can make the update fail.
    Exec("insert into Pedido (Id, DataEmissao, Cliente_Id, Confirmado) values (10, current_date, 1, ?)",
        {c.Confirmar ? 2 : 1});
    Exec("insert into PedidoItem (Pedido_Id, Produto_Id, Qtd, PrecoVenda, PercDescto) values (10, 1, 1, 5, 0)");
    // The export row exists in advance, so the export case only has to insert the link.
    Exec("insert into Exportacao (Id, DataReg) values (1, current_date)");
    DM->Database()->SetCommitRetain(false);

    {
        // The block ends the hook before the assertions below, restoring the log handler and flag.
        ChangeBeforeTheUpdate other(m_dir.File("Dados.fdb"), c.Change);
        EXPECT_EQ(ErrorOf([&c] { c.Confirmar ? DM->ConfirmarPedido(10) : DM->EstornarPedido(10); }),
                  QString::fromUtf8(c.Message));
        EXPECT_TRUE(other.Done());
    }
    EXPECT_EQ(DM->Database()->TransCount(), 0);
    EXPECT_FALSE(DM->Database()->CommitRetain());
    // coalesce(max(...), 0) gives 0 when the other connection deleted the order, which is the
    // StateAfter of the delete case.
    EXPECT_EQ(Scalar("select coalesce(max(Confirmado), 0) from Pedido where Id = 10").AsInteger(), c.StateAfter);
}

// The last lambda turns each case's Name into the test name's suffix.
INSTANTIATE_TEST_SUITE_P(
    ByAnotherConnection, OrderChangedBetweenCheckAndUpdate,
    ::testing::Values(ChangeCase{"ConfirmedBeforeItsConfirmation", true, "update Pedido set Confirmado = 1 where Id = 10", 1},
                      ChangeCase{"DeletedBeforeItsConfirmation", true, "delete from Pedido where Id = 10", 0},
                      ChangeCase{"ReversedBeforeItsReversal", false, "update Pedido set Confirmado = 2 where Id = 10", 2},
                      ChangeCase{"ExportedBeforeItsReversal", false,
                                 "insert into ExportacaoPedido (Exportacao_Id, Pedido_Id) values (1, 10)", 1,
                                 "Registro exportado não pode ser alterado ou excluído."}),
    [](const auto &testInfo) { return std::string(testInfo.param.Name); });
