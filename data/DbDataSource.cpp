/*
 * Relays a data set's notifications to the data links registered with this source, and raises the
 * source's own state and data events. SetDataSet moves the registration from the old data set to
 * the new one, then UpdateState recomputes the state. The state is dsInactive while the source is
 * disabled or has no data set. DataEvent drops every event while inactive, except the state
 * updates. It passes the others to the links before firing OnDataChange or OnUpdateData.
 */
#include "DbDataSource.h"

#include "DbDataLink.h"
#include "DbDataSet.h"

TDataSource::TDataSource(QObject *owner) : QObject(owner) {}

TDataSource::~TDataSource()
{
    // The data set is detached first. The links are then detached while walking a copy, so the
    // loop does not depend on m_links staying unchanged as each link lets go.
    SetDataSet(nullptr);
    const QList<TDataLink *> links = m_links;
    for (TDataLink *link : links)
        link->SetDataSource(nullptr);
}

void TDataSource::SetDataSet(TDataSet *dataSet)
{
    if (dataSet == m_dataSet)
        return;
    if (m_dataSet)
        m_dataSet->RemoveDataSource(this);
    m_dataSet = dataSet;
    if (m_dataSet)
        m_dataSet->AddDataSource(this);
    UpdateState();
}

void TDataSource::DataSetDestroyed()
{
    m_dataSet = nullptr;
    UpdateState();
}

void TDataSource::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    UpdateState();
}

void TDataSource::Edit()
{
    if (m_autoEdit && m_dataSet && m_state == dsBrowse)
        m_dataSet->Edit();
}

void TDataSource::UpdateState()
{
    const TDataSetState state = m_enabled && m_dataSet ? m_dataSet->State() : dsInactive;
    if (state == m_state)
        return;
    // True only when crossing between inactive and any active state, e.g. dsInactive to dsBrowse
    // but not dsBrowse to dsEdit. Only on becoming active does it fire a data change with no
    // field.
    const bool activeChanged = (state == dsInactive) != (m_state == dsInactive);
    m_state = state;
    NotifyLinks(deUpdateState, nullptr, 0);
    if (OnStateChange)
        OnStateChange(this);
    if (activeChanged && state != dsInactive && OnDataChange)
        OnDataChange(this, nullptr);
}

void TDataSource::NotifyLinks(TDataEvent event, TField *field, int info)
{
    // A copy is walked and each link is checked again, so a link removed by an earlier link's
    // handler gets no event.
    const QList<TDataLink *> links = m_links;
    for (TDataLink *link : links)
        if (m_links.contains(link))
            link->DataEvent(event, field, info);
}

void TDataSource::DataEvent(TDataEvent event, TField *field, int info)
{
    if (event == deUpdateState) {
        UpdateState();
        return;
    }
    if (m_state == dsInactive)
        return;
    NotifyLinks(event, field, info);
    switch (event) {
    case deFieldChange:
    case deRecordChange:
    case deDataSetChange:
    case deDataSetScroll:
    case deLayoutChange:
        if (OnDataChange)
            OnDataChange(this, event == deFieldChange ? field : nullptr);
        break;
    case deUpdateRecord:
        if (OnUpdateData)
            OnUpdateData(this);
        break;
    default: break;
    }
}
