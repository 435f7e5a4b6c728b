#pragma once

#include "DbDataLink.h"
#include "DbDataSource.h"

#include <functional>

// The data source of every window.
class TExDataSource : public TDataSource
{
    Q_OBJECT
public:
    using TDataSource::TDataSource;
};

using TExLinkNotifyEvent = std::function<void(TDataLink *Sender)>;

// A data link that reports its changes through events, each after the link's own step.
class TExDataLink : public TDataLink
{
public:
    TExLinkNotifyEvent OnEditingChanged;
    TExLinkNotifyEvent OnDataSetChanged;
    TExLinkNotifyEvent OnActiveChanged;

protected:
    void EditingChanged() override
    {
        TDataLink::EditingChanged();
        if (OnEditingChanged)
            OnEditingChanged(this);
    }
    void DataSetChanged() override
    {
        TDataLink::DataSetChanged();
        if (OnDataSetChanged)
            OnDataSetChanged(this);
    }
    void ActiveChanged() override
    {
        TDataLink::ActiveChanged();
        if (OnActiveChanged)
            OnActiveChanged(this);
    }
};
