/*
 * Each link adds itself to its source's m_links list, which the source walks to deliver DataEvent;
 * DataEvent dispatches each event to a virtual hook. UpdateState derives m_active and m_editing
 * from the source's state and calls ActiveChanged or EditingChanged only when a value changes.
 * UpdateRecord raises m_updating around UpdateData, so field and record changes made while writing
 * this link's data do not come back to it as RecordChanged.
 */
#include "DbDataLink.h"

#include "DbDataSet.h"
#include "DbDataSource.h"

#include <QScopedValueRollback>

TDataLink::~TDataLink()
{
    // Removed from the source's list so the source never notifies a destroyed link.
    if (m_dataSource)
        m_dataSource->m_links.removeAll(this);
}

void TDataLink::SetDataSource(TDataSource *source)
{
    if (source == m_dataSource)
        return;
    if (m_dataSource)
        m_dataSource->m_links.removeAll(this);
    m_dataSource = source;
    if (m_dataSource)
        m_dataSource->m_links.append(this);
    UpdateState();
}

TDataSet *TDataLink::DataSet() const
{
    return m_dataSource ? m_dataSource->DataSet() : nullptr;
}

void TDataLink::SetReadOnly(bool value)
{
    m_readOnly = value;
    UpdateState();
}

bool TDataLink::Edit()
{
    if (!m_readOnly && m_dataSource)
        m_dataSource->Edit();
    // A read-only link or one without a source returns false; otherwise the result is whatever
    // m_editing holds once the source's Edit returns.
    return m_editing;
}

void TDataLink::UpdateRecord()
{
    const QScopedValueRollback updating(m_updating, true);
    UpdateData();
}

void TDataLink::UpdateState()
{
    const TDataSetState state = m_dataSource ? m_dataSource->State() : dsInactive;
    const bool active = state != dsInactive;
    if (active != m_active) {
        m_active = active;
        ActiveChanged();
    }
    // A read-only link never counts as editing, even with the data set in dsEdit or dsInsert.
    const bool editing = !m_readOnly && (state == dsEdit || state == dsInsert);
    if (editing != m_editing) {
        m_editing = editing;
        EditingChanged();
    }
}

void TDataLink::DataEvent(TDataEvent event, TField *field, int info)
{
    switch (event) {
    case deUpdateState: UpdateState(); break;
    case deFieldChange:
    case deRecordChange:
        if (!m_updating)
            RecordChanged(field);
        break;
    case deDataSetChange: DataSetChanged(); break;
    case deDataSetScroll: DataSetScrolled(info); break;
    case deLayoutChange: LayoutChanged(); break;
    case deUpdateRecord: UpdateRecord(); break;
    case deCheckBrowseMode: CheckBrowseMode(); break;
    case deFocusControl: FocusControl(field); break;
    }
}
