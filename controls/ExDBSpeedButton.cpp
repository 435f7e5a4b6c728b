/*
 * Works out and applies a data-aware toolbar button's enabled state, and runs its data-set action
 * on a click. ExDataSetActionStateOf reads the link and data set into flags.
 * ExDataSetActionEnabled turns those flags and the action into an enabled state. UpdateState
 * applies it when the link reports an activity, data-set or editing change, and when the action is
 * set.
 */
#include "ExDBSpeedButton.h"

#include "DbDataSet.h"
#include "ExDataSetUtil.h"

std::optional<bool> ExDataSetActionEnabled(TExDataSetAction action, const TExDataSetActionState &s)
{
    // Inserting counts as having a record. With Bof and Eof both true but Inserting true, empty is
    // false, so Delete stays enabled.
    const bool empty = s.Bof && s.Eof && !s.Inserting;
    switch (action) {
    case daNone: return std::nullopt;
    case daFirst:
    case daPrior: return s.Active && !s.Bof;
    case daNext:
    case daLast: return s.Active && !s.Eof;
    case daInsert: return s.Active && s.CanModify;
    case daDelete: return s.Active && s.CanModify && !empty;
    case daEdit: return s.Active && s.CanModify && !s.Editing && !empty;
    case daPost:
    case daCancel: return s.Active && s.CanModify && s.Editing;
    // Refresh is disabled only while a new record is inserted but not yet changed. Inserting true
    // with Modified false gives false.
    case daRefresh: return s.Active && !(s.Inserting && !s.Modified);
    }
    return std::nullopt;
}

TExDataSetActionState ExDataSetActionStateOf(const TDataLink &link)
{
    TExDataSetActionState s;
    const TDataSet *ds = link.DataSet();
    // An inactive link returns all flags false, so every action except daNone comes out disabled.
    s.Active = link.Active() && ds;
    if (!s.Active)
        return s;
    s.Bof = ds->Bof();
    s.Eof = ds->Eof();
    s.CanModify = ds->CanModify();
    s.Editing = link.Editing();
    s.Inserting = ds->State() == dsInsert;
    s.Modified = ds->Modified();
    return s;
}

TExDBSpeedButton::TExDBSpeedButton(QWidget *parent) : TExSpeedButton(parent)
{
    const auto update = [this](TDataLink *) { UpdateState(); };
    m_link.OnActiveChanged = update;
    m_link.OnDataSetChanged = update;
    m_link.OnEditingChanged = update;
}

void TExDBSpeedButton::SetDataAction(TExDataSetAction action)
{
    if (action == m_action)
        return;
    m_action = action;
    UpdateState();
}

void TExDBSpeedButton::UpdateState()
{
    // daNone gives no value, so the button's enabled state is left as it is.
    if (const std::optional<bool> enabled = ExDataSetActionEnabled(m_action, ExDataSetActionStateOf(m_link)))
        setEnabled(*enabled);
}

void TExDBSpeedButton::Clicked()
{
    TDataSource *source = m_link.DataSource();
    // Any OnClick handler takes over the click. So does a missing source, an inactive source or a
    // source with no data set: in those cases nothing runs.
    if (OnClick || !source || source->State() == dsInactive || !source->DataSet())
        return;
    TDataSet *ds = source->DataSet();
    switch (m_action) {
    case daNone: break;
    case daFirst: ds->First(); break;
    case daPrior: ds->Prior(); break;
    case daNext: ds->Next(); break;
    case daLast: ds->Last(); break;
    case daInsert:
        ds->Insert();
        // After Insert, the focus goes to the first editable field of the new record.
        FocusFirstEditableField(ds);
        break;
    case daDelete: ds->Delete(); break;
    case daEdit: ds->Edit(); break;
    case daPost: ds->Post(); break;
    case daCancel: ds->Cancel(); break;
    case daRefresh: ds->Refresh(); break;
    }
}
