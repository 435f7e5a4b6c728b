#include "DbField.h"
#include "ExDB.h"
#include "ExDBClient.h"
#include "ExDataSetModel.h"
#include "ExSessionInfo.h"
#include "ExException.h"

#include <gtest/gtest.h>

namespace {

std::unique_ptr<TExClientDataSet> MakeDataSet(int rows)
{
    auto ds = std::make_unique<TExClientDataSet>();
    ds->FieldDefs().Add("Id", TExFieldType::ftInteger);
    ds->FieldDefs().Add("Nome", TExFieldType::ftString, 20);
    ds->FieldDefs().Add("Valor", TExFieldType::ftBCD, 2);
    ds->Open();
    for (int i = 1; i <= rows; ++i) {
        ds->Append();
        ds->FieldByName("Id")->SetValue(i);
        ds->FieldByName("Nome")->SetValue(QString("N%1").arg(i));
        ds->FieldByName("Valor")->SetValue(Currency::FromRaw(i * 12345));
        ds->Post();
    }
    ds->SetOptions(doTrimOnPost);
    return ds;
}

// Records what a link is told.
class RecordingLink : public TDataLink
{
public:
    QStringList Calls;

protected:
    void ActiveChanged() override { Calls << (Active() ? "active" : "inactive"); }
    void EditingChanged() override { Calls << (Editing() ? "editing" : "browsing"); }
    void DataSetChanged() override { Calls << "changed"; }
    void DataSetScrolled(int distance) override { Calls << QString("scrolled %1").arg(distance); }
    void RecordChanged(TField *field) override { Calls << "record " + (field ? field->FieldName() : QString("-")); }
    void UpdateData() override { Calls << "update"; }
};

} // namespace

TEST(DataLink, IsToldOfStateScrollDataAndActiveChanges)
{
    auto ds = MakeDataSet(3);
    ds->First();
    TExDataSource source;
    source.SetDataSet(ds.get());
    RecordingLink link;
    link.SetDataSource(&source);
    QStringList states;
    source.OnStateChange = [&](QObject *) { states << QString::number(source.State()); };

    ds->Next();
    ds->Edit();
    ds->FieldByName("Nome")->SetValue("X");
    ds->Post();
    ds->Last();
    ds->Close();
    EXPECT_EQ(link.Calls, QStringList({"active", "scrolled 1", "editing", "record -", "record Nome", "update",
                                       "browsing", "changed", "scrolled 1", "inactive"}));
    EXPECT_EQ(states, QStringList({"2", "1", "0"}));
}

TEST(DataLink, DisableControlsSilencesUntilTheLastEnableWhichReportsOneChange)
{
    auto ds = MakeDataSet(3);
    TExDataSource source;
    source.SetDataSet(ds.get());
    RecordingLink link;
    link.SetDataSource(&source);
    link.Calls.clear();
    ds->DisableControls();
    ds->DisableControls();
    ds->Last();
    ds->Edit();
    ds->FieldByName("Nome")->SetValue("Y");
    ds->EnableControls();
    EXPECT_TRUE(link.Calls.isEmpty());
    ds->EnableControls();
    EXPECT_EQ(link.Calls, QStringList({"editing", "changed"}));
}

TEST(DataLink, ExDataLinkRaisesItsEventsAndFollowsTheSourceBeingFreed)
{
    auto ds = MakeDataSet(1);
    auto source = std::make_unique<TExDataSource>();
    source->SetDataSet(ds.get());
    TExDataLink link;
    QStringList events;
    link.OnActiveChanged = [&](TDataLink *l) { events << (l->Active() ? "open" : "closed"); };
    link.OnEditingChanged = [&](TDataLink *l) { events << (l->Editing() ? "edit" : "browse"); };
    link.OnDataSetChanged = [&](TDataLink *) { events << "changed"; };
    link.SetDataSource(source.get());
    ds->Edit();
    ds->Cancel();
    ds->Close();
    EXPECT_EQ(events, QStringList({"open", "edit", "browse", "changed", "closed"}));
    ds->Open();
    ds.reset();
    EXPECT_FALSE(link.Active()) << "a freed data set leaves the link inactive";
    source.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
}

TEST(DataSetModel, ShowsVisibleFieldsAsColumnsAndFollowsTheCursor)
{
    auto ds = MakeDataSet(3);
    ds->FieldByName("Id")->SetVisible(false);
    ds->FieldByName("Nome")->SetDisplayLabel("Nome do cliente");
    ds->FieldByName("Valor")->SetDisplayFormat("#,##0.00");
    TExDataSource source;
    source.SetDataSet(ds.get());
    TExDataSetModel model;
    model.SetDataSource(&source);
    QList<int> current;
    QObject::connect(&model, &TExDataSetModel::currentRowChanged, [&](int row) { current << row; });

    EXPECT_EQ(model.rowCount(), 3);
    EXPECT_EQ(model.columnCount(), 2);
    EXPECT_EQ(model.headerData(0, Qt::Horizontal).toString(), "Nome do cliente");
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "N3");
    EXPECT_EQ(model.data(model.index(2, 1)).toString(), "3,70");
    EXPECT_EQ(model.data(model.index(2, 1), Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));

    ds->First();
    EXPECT_EQ(model.CurrentRow(), 0);
    model.SetCurrentRow(1);
    EXPECT_EQ(ds->RecNo(), 2);
    EXPECT_EQ(current.last(), 1);

    ds->Insert();
    EXPECT_EQ(model.rowCount(), 4) << "the row being inserted shows at its place";
    EXPECT_EQ(model.CurrentRow(), 1);
    ds->FieldByName("Nome")->SetValue("NOVO");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "NOVO");
    EXPECT_EQ(model.data(model.index(2, 0)).toString(), "N2");
    ds->Cancel();
    EXPECT_EQ(model.rowCount(), 3);

    ds->Close();
    EXPECT_EQ(model.rowCount(), 0);
    EXPECT_EQ(model.CurrentRow(), -1);
}

TEST(DataSetModel, ShowsTheTextOfOnGetTextForEveryRow)
{
    auto ds = MakeDataSet(2);
    ds->FieldByName("Id")->OnGetText = [](TField *f, QString &text, bool) { text = f->AsInteger() == 1 ? "um" : "outro"; };
    TExDataSource source;
    source.SetDataSet(ds.get());
    TExDataSetModel model;
    model.SetDataSource(&source);
    ds->Last();
    EXPECT_EQ(model.data(model.index(0, 0)).toString(), "um");
    EXPECT_EQ(model.data(model.index(1, 0)).toString(), "outro");
}

TEST(Session, OneInstanceGivesValuesByNameAndOnGetValueMayChangeThem)
{
    TExSession *session = Session();
    EXPECT_EQ(Session(), session);
    EXPECT_THROW(TExSession(), Exception);
    session->Values() = QStringList({"Vendedor=12", "Filial=3"});
    EXPECT_EQ(session->GetValue("vendedor"), "12");
    EXPECT_EQ(session->GetValue("Nada"), "");
    session->OnGetValue = [](QObject *, const QString &name, QString &value) {
        if (name == "Nada")
            value = "x";
    };
    EXPECT_EQ(session->GetValue("Nada"), "x");
    session->OnGetValue = nullptr;
    session->Values().clear();
}
