/*
 * Tests check that TExDataSetModel shows a data source's visible fields as columns and its records
 * as rows, taking values and headers from the fields. They also check that its current row and row
 * count follow the data set's cursor, inserts, cancels, closes and deletes. The first two tests
 * use a sample client data set, and the last runs a TExDataSet against a table in a test database.
 */
#include "DbField.h"
#include "ExDB.h"
#include "ExDBClient.h"
#include "ExDataSet.h"
#include "ExDataSetModel.h"
#include "MessageBoxRecorder.h"
#include "SampleDataSet.h"
#include "TestDatabase.h"

#include <gtest/gtest.h>

TEST(DataSetModel, ShowsVisibleFieldsAsColumnsAndFollowsTheCursor)
{
    auto ds = MakeSampleDataSet(3);
    // Hiding Id leaves the two columns counted below.
    ds->FieldByName("Id")->SetVisible(false);
    ds->FieldByName("Nome")->SetDisplayLabel("Nome do cliente");
    ds->FieldByName("Valor")->SetDisplayFormat("#,##0.00");
    TExDataSource source;
    source.SetDataSet(ds.get());
    TExDataSetModel model;
    model.SetDataSource(&source);
    QList<int> current;
    // Records every row the model reports as current.
    QObject::connect(&model, &TExDataSetModel::currentRowChanged, [&](int row) { current << row; });

    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nome do cliente");
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "N3");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "3,70");
    // A formatted number is right-aligned and vertically centred.
    EXPECT_EQ(model.data(model.index(2, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    ds->First();
    EXPECT_EQ(model.CurrentRow(), 0);
    model.SetCurrentRow(1);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(current.last(), 1);

    // Insert puts the new row at the cursor, row 1, which pushes N2 down to row 2.
    ds->Insert();
    EXPECT_EQ(model.rowCount(), 4) << "the row being inserted shows at its place";
    EXPECT_EQ(model.CurrentRow(), 1);
    ds->FieldByName("Nome")->SetValue("NOVO");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "NOVO");
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "N2");
    ds->Cancel();
    EXPECT_EQ(model.rowCount(), 3);

    // A closed data set gives no rows and a current row of -1.
    ds->Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.CurrentRow(), -1);
}

TEST(DataSetModel, ShowsTheTextOfOnGetTextForEveryRow)
{
    auto ds = MakeSampleDataSet(2);
    // The handler runs for every row, not only the current one: the cursor is on the last row, yet
    // row 0 shows um.
    ds->FieldByName("Id")->OnGetText = [](TField *f, QString &text, bool) { text = f->AsInteger() == 1 ? "um" : "outro"; };
    TExDataSource source;
    source.SetDataSet(ds.get());
    TExDataSetModel model;
    model.SetDataSource(&source);
    ds->Last();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "um");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "outro");
}

TEST_F(DatabaseTest, ModelShowsTheRowsOfAWriteThroughDataSetAndFollowsADelete)
{
    Exec(*db, "create table cliente (id integer not null primary key, nome varchar(40), limite numeric(15,2))");
    for (int i = 1; i <= 3; ++i)
        Exec(*db, "insert into cliente values (?, ?, ?)", {i, QString("C%1").arg(i), Currency::FromInt(i * 100)});
    TExDataSet ds;
    ds.SetDatabase(db.get());
    ds.SetSelectSQL("select id, nome, limite from cliente order by id");
    ds.SetRefreshSQL("select id, nome, limite from cliente where id = :id");
    // :old_id takes the id of the row being deleted.
    ds.SetDeleteSQL("delete from cliente where id = :old_id");
    TExDataSource source;
    source.SetDataSet(&ds);
    TExDataSetModel model;
    model.SetDataSource(&source);
    ds.Open();
    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 3);
    // With no display label set, the header is the field name as the query returns it.
    EXPECT_EQ(model.headerData(1, Qt::Horizontal).toString(), "NOME");
    EXPECT_EQ(model.data(model.index(1, 1)).toString(), "C2");
    EXPECT_EQ(model.data(model.index(2, 2)).toString(), "300");
    ds.RefreshAll();
    EXPECT_EQ(model.rowCount(), 3);
    ds.Last();
    // Answers Yes to the confirmation that doConfirmDelete asks for.
    MessageBoxRecorder yes(mrYes);
    ds.SetOptions(doConfirmDelete);
    ds.Delete();
    EXPECT_EQ(model.rowCount(), 2);
    // After the last row is deleted, the cursor is on the new last row, index 1.
    EXPECT_EQ(model.CurrentRow(), 1);
}
