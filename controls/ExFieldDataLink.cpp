#include "ExFieldDataLink.h"

#include "DbDataSet.h"
#include "DbField.h"
#include "ExFocusError.h"
#include "ExTypeAhead.h"

void TExFieldDataLink::SetFieldName(const QString &name)
{
    if (name == m_fieldName)
        return;
    m_fieldName = name;
    UpdateField();
    if (Active() && OnActiveChange)
        OnActiveChange();
}

bool TExFieldDataLink::CanModify() const
{
    return !ReadOnly() && m_field && !m_field->ReadOnly() && m_field->DataSet()->CanModify();
}

bool TExFieldDataLink::Edit()
{
    if (CanModify())
        TDataLink::Edit();
    return Editing() && CanModify();
}

void TExFieldDataLink::Reset()
{
    RecordChanged(nullptr);
}

void TExFieldDataLink::UpdateField()
{
    TDataSet *ds = DataSet();
    m_field = Active() && ds && !m_fieldName.isEmpty() ? ds->FindField(m_fieldName) : nullptr;
    RecordChanged(nullptr);
}

void TExFieldDataLink::ActiveChanged()
{
    UpdateField();
    if (OnActiveChange)
        OnActiveChange();
}

void TExFieldDataLink::EditingChanged()
{
    if (OnEditingChange)
        OnEditingChange();
}

void TExFieldDataLink::RecordChanged(TField *field)
{
    if (field && field != m_field)
        return;
    if (OnDataChange)
        OnDataChange();
    m_modified = false;
}

void TExFieldDataLink::LayoutChanged()
{
    UpdateField();
}

void TExFieldDataLink::UpdateData()
{
    if (!m_modified || !m_field)
        return;
    if (OnUpdateData)
        OnUpdateData();
    m_modified = false;
}

void TExFieldDataLink::FocusControl(TField *field)
{
    if (field && field == m_field && m_control && m_control->isEnabled() && m_control->isVisible())
        m_control->setFocus(Qt::OtherFocusReason);
}

bool TExFieldDataLink::UpdateRecordOnFocusOut(Qt::FocusReason reason)
{
    if (!ExFocusOutValidates(reason))
        return false;
    // The keys and clicks for the window wait until the write has ended: the field's
    // handler may let events run (a lookup's wait window), and what was typed after the
    // key that left the control belongs after the write, never in its middle.
    const TExTypeAheadBusy writing(m_control);
    try {
        UpdateRecord();
    } catch (...) {
        Modified();  // the text stays for correction
        ExReportAfterFocusChange(m_control, std::current_exception());
        return false;
    }
    return true;
}
