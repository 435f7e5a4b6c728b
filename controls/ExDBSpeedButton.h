#pragma once

#include "ExButtons.h"
#include "ExDB.h"

#include <optional>

// The action a data-aware speed button performs on its data set.
enum TExDataSetAction : quint8 {
    daNone,
    daFirst,
    daPrior,
    daNext,
    daLast,
    daInsert,
    daDelete,
    daEdit,
    daPost,
    daCancel,
    daRefresh,
};

// What the enabled state of a data-set action depends on.
struct TExDataSetActionState
{
    bool Active = false;     // the link is active
    bool Bof = false;
    bool Eof = false;
    bool CanModify = false;
    bool Editing = false;    // the link is editing
    bool Inserting = false;
    bool Modified = false;   // the record being inserted or edited was changed
};

// Whether a button of Action is enabled; nothing for daNone (left as it is).
std::optional<bool> ExDataSetActionEnabled(TExDataSetAction action, const TExDataSetActionState &state);
TExDataSetActionState ExDataSetActionStateOf(const TDataLink &link);

// A toolbar button that performs one data-set action and enables itself from the
// data set's state. An OnClick handler replaces the action.
class TExDBSpeedButton : public TExSpeedButton
{
    Q_OBJECT
public:
    explicit TExDBSpeedButton(QWidget *parent = nullptr);

    TDataSource *DataSource() const { return m_link.DataSource(); }
    void SetDataSource(TDataSource *source) { m_link.SetDataSource(source); }
    TExDataSetAction DataAction() const { return m_action; }
    void SetDataAction(TExDataSetAction action);

protected:
    void Clicked() override;

private:
    void UpdateState();

    // Also follows field changes: Refresh depends on the record being modified.
    class TButtonLink : public TExDataLink
    {
    protected:
        void RecordChanged(TField *field) override
        {
            TExDataLink::RecordChanged(field);
            if (OnDataSetChanged)
                OnDataSetChanged(this);
        }
    };
    TButtonLink m_link;
    TExDataSetAction m_action = daNone;
};
