/*
 * Tests a data set that loads every row of its select and writes each insert, edit or delete to
 * the database as it is posted, through the texts Clientes gives it. The fixture makes three
 * clients, C1 to C3, and three orders, two of client 1 and one of client 2, so positions and
 * counts in the tests follow from them. NomeNoBanco reads a name straight from the table, showing
 * what was written rather than what the data set holds. The tests cover events, old and new
 * parameters, conflicts, transactions, refreshes, master and detail, and cancel, close or refresh
 * requested during a write.
 */
#include "DbField.h"
#include "ExDB.h"
#include "ExDataSet.h"
#include "ExException.h"
#include "ExTransGuard.h"
#include "MessageBoxRecorder.h"
#include "TestDatabase.h"

namespace {

// Compared word for word both when a modify finds its row gone and when a record refresh finds it
// gone.
const QString kRowChanged = "Registro alterado ou excluído por outro usuário ou conexão.";

class WriteThroughTest : public DatabaseTest
{
protected:
    void SetUp() override
    {
        DatabaseTest::SetUp();
        // Limite as numeric(15,2) is what the first test expects back as ftBCD and reads through
        // AsCurrency.
        Exec(*db, "create table cliente (id integer not null primary key, nome varchar(40), limite numeric(15,2))");
        Exec(*db, "create table pedido (id integer not null primary key, cliente_id integer, total numeric(15,2))");
        // For i = 2 this inserts (2, 'C2', 200).
        for (int i = 1; i <= 3; ++i)
            Exec(*db, "insert into cliente values (?, ?, ?)", {i, QString("C%1").arg(i), Currency::FromInt(i * 100)});
        Exec(*db, "insert into pedido values (10, 1, 5)");
        Exec(*db, "insert into pedido values (11, 1, 6)");
        Exec(*db, "insert into pedido values (20, 2, 7)");
    }

    std::unique_ptr<TExDataSet> Clientes()
    {
        auto ds = std::make_unique<TExDataSet>();
        ds->setObjectName("dsCliente");
        ds->SetDatabase(db.get());
        // doTrimOnPost is what turns the typed "  NOVO " into the stored "NOVO" in the insert
        // test.
        ds->SetOptions(doTrimOnPost);
        // Ordered by id, so record numbers 1 to 3 are ids 1 to 3 until other rows come in.
        ds->SetSelectSQL("select id, nome, limite from cliente order by id");
        ds->SetRefreshSQL("select id, nome, limite from cliente where id = :id");
        ds->SetInsertSQL("insert into cliente (id, nome, limite) values (:id, :nome, :limite)");
        // Old_id finds the row by the key it had before the edit, so a post may change the key
        // itself.
        ds->SetModifySQL("update cliente set id = :new_id, nome = :nome, limite = :limite where id = :old_id");
        ds->SetDeleteSQL("delete from cliente where id = :old_id");
        return ds;
    }

    QString NomeNoBanco(int id)
    {
        return Scalar(*db, "select nome from cliente where id = ?", {id}).AsString();
    }
};

} // namespace

TEST_F(WriteThroughTest, OpenCopiesEveryRowWithTypedFieldsAndWritesOrSignalsNothingWhileLoading)
{
    auto ds = Clientes();
    QStringList events;
    ds->BeforeOpen = [&](TDataSet *) { events << "BeforeOpen"; };
    ds->AfterOpen = [&](TDataSet *d) { events << QString("AfterOpen %1").arg(d->RecordCount()); };
    ds->AfterScroll = [&](TDataSet *) { events << "AfterScroll"; };
    ds->BeforeInsert = [&](TDataSet *) { events << "BeforeInsert"; };
    ds->AfterPost = [&](TDataSet *) { events << "AfterPost"; };
    ds->BeforeUpdate = [&](TDataSet *, TUpdateKind) { events << "BeforeUpdate"; };
    ds->Open();
    // Loading fires no insert, post or update event; AfterScroll comes once, after AfterOpen, for
    // the first row.
    EXPECT_EQ(events, QStringList({"BeforeOpen", "AfterOpen 3", "AfterScroll"}));
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->RecNo(), 1);
    // Field names match whatever their letters: LIMITE and limite are the same field.
    EXPECT_EQ(ds->FieldByName("LIMITE")->DataType(), TExFieldType::ftBCD);
    EXPECT_EQ(ds->FieldByName("limite")->AsCurrency(), Currency::FromInt(100));
}

TEST_F(WriteThroughTest, InsertEditAndDeleteAreWrittenAtOnce)
{
    auto ds = Clientes();
    ds->Open();
    ds->Append();
    ds->FieldByName("ID")->SetValue(4);
    ds->FieldByName("NOME")->SetValue("  NOVO ");
    ds->Post();
    EXPECT_EQ(NomeNoBanco(4), "NOVO");

    ds->Locate("ID", {2});
    ds->Edit();
    ds->FieldByName("NOME")->SetValue("ALTERADO");
    ds->Post();
    EXPECT_EQ(NomeNoBanco(2), "ALTERADO");

    ds->Locate("ID", {1});
    ds->Delete();
    EXPECT_EQ(Scalar(*db, "select count(*) from cliente where id = 1").AsInteger(), 0);
    // One row appended and one deleted: 3 + 1 - 1 = 3.
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_FALSE(db->InTransaction());
}

TEST_F(WriteThroughTest, OldParametersReceiveTheValueBeforeTheEdit)
{
    auto ds = Clientes();
    // New_nome and nome both take the edited value, old_nome the loaded one: with NOME set to X on
    // row 1 this stores X/C1/X, and new_id 7 with old_id 1 moves the row, so no id 1 is left.
    ds->SetModifySQL("update cliente set id = :new_id, nome = :new_nome || '/' || :old_nome || '/' || :nome"
                     " where id = :old_id");
    ds->Open();
    ds->Edit();
    ds->FieldByName("ID")->SetValue(7);
    ds->FieldByName("NOME")->SetValue("X");
    ds->Post();
    EXPECT_EQ(NomeNoBanco(7), "X/C1/X");
    EXPECT_EQ(Scalar(*db, "select count(*) from cliente where id = 1").AsInteger(), 0);
}

TEST_F(WriteThroughTest, ModifyOfARowDeletedElsewhereFailsKeepsTheEditAndFailsTheOuterUnit)
{
    auto ds = Clientes();
    ds->Open();
    // Row 1 is deleted through another connection, which is gone before the edit, so the data set
    // still holds the row.
    auto other = NewTestConnection(DatabasePath());
    other->Open();
    Exec(*other, "delete from cliente where id = 1");
    other.reset();

    // A caller's transaction: the failed post leaves it unable to commit, so only the rollback
    // ends it.
    db->BeginTrans();
    ds->Edit();
    ds->FieldByName("NOME")->SetValue("PERDIDO");
    EXPECT_EQ(ErrorOf([&] { ds->Post(); }), kRowChanged);
    EXPECT_EQ(ds->State(), dsEdit);
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "PERDIDO") << "nothing typed is lost";
    EXPECT_THROW(db->CommitTrans(), Exception);
    db->RollbackTrans();
    EXPECT_FALSE(db->InTransaction());
}

TEST_F(WriteThroughTest, AHandledUpdateRunsNoStatementButKeepsEventsAndTransaction)
{
    auto ds = Clientes();
    ds->Open();
    QStringList calls;
    // The kind prints as its number, 0 for this edit; trans 1 shows the handler runs inside the
    // transaction the post began.
    ds->BeforeUpdate = [&](TDataSet *, TUpdateKind kind) {
        calls << QString("before %1 trans %2").arg(kind).arg(db->TransCount());
    };
    // Answering handled skips the modify statement, yet BeforeUpdate and AfterUpdate still run and
    // the post's transaction is still begun and ended.
    ds->OnUpdate = [&](QObject *, TUpdateKind, bool &handled) { handled = true; };
    ds->AfterUpdate = [&](TDataSet *, TUpdateKind kind) { calls << QString("after %1").arg(kind); };
    ds->Edit();
    ds->FieldByName("NOME")->SetValue("SO NA MEMORIA");
    ds->Post();
    EXPECT_EQ(calls, QStringList({"before 0 trans 1", "after 0"}));
    EXPECT_EQ(NomeNoBanco(1), "C1");
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "SO NA MEMORIA");
    EXPECT_FALSE(db->InTransaction());
}

TEST_F(WriteThroughTest, PostInsideACallersTransactionIsUndoneWithIt)
{
    auto ds = Clientes();
    ds->Open();
    {
        // The post joins the guard's transaction rather than committing its own; the block ends
        // with no commit, and the name read below shows the write undone with it.
        TExTransGuard guard(*db);
        ds->Edit();
        ds->FieldByName("NOME")->SetValue("DESFEITO");
        ds->Post();
    }
    EXPECT_EQ(NomeNoBanco(1), "C1");
}

TEST_F(WriteThroughTest, RefreshAllReloadsAndKeepsTheRecordNumber)
{
    auto ds = Clientes();
    ds->Open();
    // Row 3 is current; after id 0 is added and sorted first, record number 3 is kept and now
    // holds id 2.
    ds->SetRecNo(3);
    Exec(*db, "update cliente set nome = 'NOVO3' where id = 3");
    Exec(*db, "insert into cliente values (0, 'ZERO', 0)");
    ds->RefreshAll();
    EXPECT_EQ(ds->RecordCount(), 4);
    EXPECT_EQ(ds->RecNo(), 3);
    EXPECT_EQ(ds->RefreshMode(), rmRecord) << "the mode comes back";

    // Only id 0 is left, so the one row remaining is ZERO.
    Exec(*db, "delete from cliente where id > 0");
    ds->RefreshAll();
    EXPECT_EQ(ds->RecordCount(), 1);
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "ZERO");
}

TEST_F(WriteThroughTest, RefreshRecordRereadsTheRowOrFailsWhenItIsGone)
{
    auto ds = Clientes();
    ds->Open();
    ds->SetRecNo(2);
    Exec(*db, "update cliente set nome = 'OUTRO' where id = 2");
    // Rereads the current row through the refresh text, bound to its id.
    ds->RefreshRecord();
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "OUTRO");
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(ds->State(), dsBrowse);

    Exec(*db, "delete from cliente where id = 2");
    // The data set keeps its three rows and the name it last read.
    EXPECT_EQ(ErrorOf([&] { ds->RefreshRecord(); }), kRowChanged);
    EXPECT_EQ(ds->RecordCount(), 3);
    EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "OUTRO");
}

TEST_F(WriteThroughTest, DetailFollowsItsMasterAndTakesTheMasterKeyOnInsert)
{
    auto master = Clientes();
    TExDataSource source;
    source.SetDataSet(master.get());
    TExDataSet detail;
    detail.setObjectName("dsPedido");
    detail.SetDatabase(db.get());
    // The detail's :cliente_id takes the master's ID, by MasterFields and DetailFields, so client
    // 1 shows orders 10 and 11.
    detail.SetSelectSQL("select id, cliente_id, total from pedido where cliente_id = :cliente_id order by id");
    detail.SetInsertSQL("insert into pedido (id, cliente_id, total) values (:id, :cliente_id, :total)");
    detail.SetMasterSource(&source);
    detail.SetMasterFields("ID");
    detail.SetDetailFields("CLIENTE_ID");
    master->Open();
    detail.Open();
    EXPECT_EQ(detail.RecordCount(), 2);

    int opens = 0;
    // Set after the first open, so only the reloads that follow would count.
    detail.AfterOpen = [&](TDataSet *) { ++opens; };
    // Client 2 is now current, so the detail reloads with order 20 alone.
    master->Next();
    EXPECT_EQ(detail.RecordCount(), 1);
    EXPECT_EQ(detail.FieldByName("ID")->AsInteger(), 20);
    master->Edit();
    master->FieldByName("NOME")->SetValue("MESMA CHAVE");
    master->Post();
    EXPECT_EQ(detail.RecordCount(), 1) << "same key values, no reload";

    detail.Append();
    // The append fills CLIENTE_ID from the master's current ID, 2.
    EXPECT_EQ(detail.FieldByName("CLIENTE_ID")->AsInteger(), 2);
    detail.FieldByName("ID")->SetValue(21);
    detail.Post();
    EXPECT_EQ(Scalar(*db, "select cliente_id from pedido where id = 21").AsInteger(), 2);

    master->Append();
    EXPECT_TRUE(detail.IsEmpty()) << "a new master row has no details";
    // Back on client 2, which now has orders 20 and 21.
    master->Cancel();
    EXPECT_EQ(detail.RecordCount(), 2);
    EXPECT_EQ(opens, 0) << "reloads run with events off";

    master->Append();
    master->FieldByName("ID")->SetValue(9);
    master->FieldByName("NOME")->SetValue("NOVO");
    // Appending a detail while the master is inserting posts the master first, writing client 9,
    // then takes 9 as its key; client 9 has no orders yet.
    detail.Append();
    EXPECT_EQ(master->State(), dsBrowse) << "the master is posted first";
    EXPECT_EQ(NomeNoBanco(9), "NOVO");
    EXPECT_EQ(detail.FieldByName("CLIENTE_ID")->AsInteger(), 9);
    EXPECT_EQ(detail.RecordCount(), 0);
}

TEST_F(WriteThroughTest, InsertIntoADetailOfAnEmptyMasterFails)
{
    auto master = Clientes();
    master->SetSelectSQL("select id, nome, limite from cliente where id < 0");
    TExDataSource source;
    source.SetDataSet(master.get());
    TExDataSet detail;
    detail.SetDatabase(db.get());
    detail.SetSelectSQL("select id, cliente_id from pedido where cliente_id = :cliente_id");
    detail.SetMasterSource(&source);
    detail.SetMasterFields("ID");
    detail.SetDetailFields("CLIENTE_ID");
    master->Open();
    detail.Open();
    // With no master row there is no key to give the new detail row.
    EXPECT_EQ(ErrorOf([&] { detail.Insert(); }), "Falta o registro principal.");
}

TEST_F(WriteThroughTest, ParamsOfTheSelectAreBoundAndMissingDatabaseIsNamed)
{
    auto ds = Clientes();
    ds->SetSelectSQL("select id, nome, limite from cliente where id >= :minimo order by id");
    // Parameters of the select are set by name before opening; minimo 2 keeps ids 2 and 3.
    ds->ParamByName("MINIMO").SetValue(2);
    ds->Open();
    EXPECT_EQ(ds->RecordCount(), 2);

    TExDataSet orphan;
    orphan.setObjectName("dsOrfao");
    orphan.SetSelectSQL("select 1 from rdb$database");
    // The message names the data set by its object name.
    EXPECT_EQ(ErrorOf([&] { orphan.Open(); }), "Propriedade não configurada: dsOrfao.Database");
}

namespace {

// What a handler of an event answered while a row is written asks of the data set
// that writes, during an insert or an edit.
enum class Pedido { Cancelar, Fechar, Atualizar };
// One case of the two write tests: its label, the request, and whether the post inserts.
struct PedidoDuranteGravacao
{
    const char *Nome;
    Pedido Acao;
    bool Novo;  // an insert, else an edit
};
// Each of the three requests under an insert and under an edit; both tests below run every one.
constexpr PedidoDuranteGravacao kPedidosDuranteGravacao[] = {
    {"cancel during an insert", Pedido::Cancelar, true},   {"cancel during an edit", Pedido::Cancelar, false},
    {"close during an insert", Pedido::Fechar, true},      {"close during an edit", Pedido::Fechar, false},
    {"refresh during an insert", Pedido::Atualizar, true}, {"refresh during an edit", Pedido::Atualizar, false},
};

// Called from BeforeUpdate, so each request is made while the row is being written.
void Pedir(TDataSet &ds, Pedido acao)
{
    switch (acao) {
    case Pedido::Cancelar: ds.Cancel(); break;
    case Pedido::Fechar: ds.Close(); break;
    case Pedido::Atualizar: ds.Refresh(); break;
    }
}

// The after-events of what may be asked, and of the post, in the order they come.
void RegistrarEventos(TDataSet &ds, QStringList &events)
{
    // Only after-events are recorded, so the list shows where each request ran relative to
    // AfterPost.
    ds.AfterCancel = [&events](TDataSet *) { events << "AfterCancel"; };
    ds.AfterClose = [&events](TDataSet *) { events << "AfterClose"; };
    ds.AfterRefresh = [&events](TDataSet *) { events << "AfterRefresh"; };
    ds.AfterPost = [&events](TDataSet *) { events << "AfterPost"; };
}

} // namespace

// A handler of an event answered while the server writes a row (a timer, a window
// being closed) asks for a cancel, a close or a refresh of the data set that writes:
// it is carried out once the write has ended, so what the data set holds and what the
// database holds stay the same row, and the write never goes on in another state.
TEST_F(WriteThroughTest, ACancelCloseOrRefreshAskedWhileARowIsWrittenWaitsForTheWriteToEnd)
{
    for (const auto &caso : kPedidosDuranteGravacao) {
        SCOPED_TRACE(caso.Nome);
        // Each case starts from the same rows, undoing what an earlier case wrote.
        Exec(*db, "delete from cliente where id >= 4");
        Exec(*db, "update cliente set nome = 'C1' where id = 1");
        auto ds = Clientes();
        if (caso.Novo)  // into an empty data set
            ds->SetSelectSQL("select id, nome, limite from cliente where id >= 4 order by id");
        ds->Open();
        QStringList events;
        RegistrarEventos(*ds, events);
        bool writing = false;
        ds->BeforeUpdate = [&](TDataSet *d, TUpdateKind) {
            // Read inside BeforeUpdate, where the data set reports it is writing.
            writing = d->Writing();
            Pedir(*d, caso.Acao);
            // Added after the request returns, so an after-event listed before it would mean the
            // request ran at once.
            events << "Written";
        };
        if (caso.Novo) {
            ds->Append();
            ds->FieldByName("ID")->SetValue(4);
        } else {
            ds->Edit();
        }
        ds->FieldByName("NOME")->SetValue("GRAVADO");
        ds->Post();

        EXPECT_TRUE(writing);
        EXPECT_EQ(NomeNoBanco(caso.Novo ? 4 : 1), "GRAVADO");
        const char *depois = caso.Acao == Pedido::Cancelar ? "AfterCancel"
                             : caso.Acao == Pedido::Fechar ? "AfterClose"
                                                           : "AfterRefresh";
        if (caso.Acao == Pedido::Cancelar)  // nothing left to cancel once the row is written
            EXPECT_EQ(events, QStringList({"Written", "AfterPost"}));
        else
            EXPECT_EQ(events, QStringList({"Written", depois, "AfterPost"}));
        EXPECT_FALSE(ds->Writing());
        // A closed data set has no state or field to check.
        if (caso.Acao == Pedido::Fechar) {
            EXPECT_FALSE(ds->Active());
            continue;
        }
        EXPECT_EQ(ds->State(), dsBrowse);
        EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "GRAVADO") << "the data set holds the row the database holds";
    }
}

// A post that fails (another connection holds the row: the update conflict the user
// is told to try again) while a cancel, a close or a refresh was asked during it: the
// data set stays in edit with what the user typed, as a close or a refresh that had to
// post first would have failed with the same error, and the next post writes it.
TEST_F(WriteThroughTest, AFailedPostKeepsTheEditWithTheUsersValuesWhateverWasAskedDuringIt)
{
    // Stays open through every case; each case begins, and later rolls back, its own transaction
    // on it.
    auto outro = NewTestConnection(DatabasePath());
    outro->Open();
    for (const auto &caso : kPedidosDuranteGravacao) {
        SCOPED_TRACE(caso.Nome);
        Exec(*db, "delete from cliente where id >= 4");
        Exec(*db, "update cliente set nome = 'C1' where id = 1");
        auto ds = Clientes();
        ds->Open();
        // The other computer's change, not yet committed, holds the row.
        outro->BeginTrans();
        Exec(*outro, caso.Novo ? "insert into cliente (id, nome) values (4, 'DO OUTRO')"
                               : "update cliente set nome = 'DO OUTRO' where id = 1");
        QStringList events;
        RegistrarEventos(*ds, events);
        bool pediu = false;
        ds->BeforeUpdate = [&](TDataSet *d, TUpdateKind) {
            // The request is made only on the first BeforeUpdate, so the retried post later runs
            // with none.
            if (!std::exchange(pediu, true))
                Pedir(*d, caso.Acao);
        };
        if (caso.Novo) {
            ds->Append();
            ds->FieldByName("ID")->SetValue(4);
        } else {
            ds->Locate("ID", {1});
            ds->Edit();
        }
        ds->FieldByName("NOME")->SetValue("DIGITADO");
        // Only asks that the error be reported, whatever its words.
        EXPECT_FALSE(DbErrorOf([&] { ds->Post(); }).Message.isEmpty()) << "the conflict is told";

        // Empty: the failed post carried out no request and fired no AfterPost.
        EXPECT_TRUE(events.isEmpty()) << events.join(", ").toStdString();
        // The rollback here frees the held row before the next case.
        if (!ds->Active()) {
            ADD_FAILURE() << "the data set was closed";
            outro->RollbackTrans();
            continue;
        }
        // Still inserting or editing, as the case began.
        EXPECT_EQ(ds->State(), caso.Novo ? dsInsert : dsEdit);
        EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "DIGITADO") << "nothing typed is lost";
        EXPECT_FALSE(ds->Writing());

        // The other computer gives up its change: trying again writes what was typed.
        outro->RollbackTrans();
        ds->Post();
        EXPECT_EQ(ds->State(), dsBrowse);
        EXPECT_EQ(NomeNoBanco(caso.Novo ? 4 : 1), "DIGITADO");
        EXPECT_EQ(ds->FieldByName("NOME")->AsString(), "DIGITADO");
    }
}
