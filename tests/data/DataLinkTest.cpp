/*
 * Checks how a TDataLink subclass bound through a TExDataSource is told of state, scroll, record,
 * update and active changes, and the order they come in. It also checks that nested
 * DisableControls keep the link silent, that TExDataLink raises its events and follows its data
 * set and source being freed, and that TExSession has one instance that looks up values by name.
 */
#include "DbField.h"
#include "ExDB.h"
#include "ExDBClient.h"
#include "ExSessionInfo.h"
#include "ExException.h"
#include "SampleDataSet.h"

#include <gtest/gtest.h>

namespace {

// Records what a link is told.
class RecordingLink : public TDataLink
{
public:
    // Each override appends one tag, so the tests can compare the exact order of notifications.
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
    auto ds = MakeSampleDataSet(3);
    ds->First();
    TExDataSource source;
    source.SetDataSet(ds.get());
    RecordingLink link;
    link.SetDataSource(&source);
    QStringList states;
    // States are stored as numbers, one for each state change: the edit, the return after Post and
    // the close.
    source.OnStateChange = [&](QObject *) { states << QString::number(source.State()); };

    ds->Next();
    ds->Edit();
    ds->FieldByName("Nome")->SetValue("X");
    ds->Post();
    ds->Last();
    ds->Close();
    // Setting the value reports the record with no field and then with Nome. Post reports update
    // before browsing. Last from the second of three rows scrolls by 1.
    EXPECT_EQ(link.Calls, QStringList({"active", "scrolled 1", "editing", "record -", "record Nome", "update",
                                       "browsing", "changed", "scrolled 1", "inactive"}));
    EXPECT_EQ(states, QStringList({"2", "1", "0"}));
}

TEST(DataLink, DisableControlsSilencesUntilTheLastEnableWhichReportsOneChange)
{
    auto ds = MakeSampleDataSet(3);
    TExDataSource source;
    source.SetDataSet(ds.get());
    RecordingLink link;
    link.SetDataSource(&source);
    link.Calls.clear();
    // Two DisableControls calls need two EnableControls calls. Only the last one reports, and it
    // folds the scroll and the edit into editing plus one changed.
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
    auto ds = MakeSampleDataSet(1);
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
    // Freeing the data set while the source still points at it leaves the link inactive. Freeing
    // the source then clears the link's DataSource.
    ds.reset();
    EXPECT_FALSE(link.Active()) << "a freed data set leaves the link inactive";
    source.reset();
    EXPECT_EQ(link.DataSource(), nullptr);
}

TEST(Session, OneInstanceGivesValuesByNameAndOnGetValueMayChangeThem)
{
    TExSession *session = Session();
    EXPECT_EQ(Session(), session);
    // A second TExSession raises. GetValue matches names regardless of case and returns empty text
    // for an unknown name unless OnGetValue supplies one.
    EXPECT_THROW(TExSession(), Exception);
    session->Values() = QStringList({"Vendedor=12", "Filial=3"});
    EXPECT_EQ(session->GetValue("vendedor"), "12");
    EXPECT_EQ(session->GetValue("Nada"), "");
    session->OnGetValue = [](QObject *, const QString &name, QString &value) {
        if (name == "Nada")
            value = "x";
    };
    EXPECT_EQ(session->GetValue("Nada"), "x");
    // The handler and the values are cleared because the session instance lives on after this
    // test.
    session->OnGetValue = nullptr;
    session->Values().clear();
}
