/*
 * Implements the base in-memory data set: a guard against re-entrant posts, a snapshot of the row
 * being edited, trimming and required-field checks before a post, delete confirmation, a range
 * filter, and counted silencing of events. DisableControlEvents saves the handler slots, the
 * posting flag and ReadOnly, records the current row's key values and clears the handlers. The
 * matching EnableControlEvents puts them back and locates the row again. DoBeforeClose and
 * DoBeforeRefresh post any pending edit first, and DoBeforePost skips its checks while events are
 * silenced.
 */
#include "ExDBClient.h"

#include "DbDisableControlsGuard.h"
#include "DbField.h"
#include "DbFieldText.h"
#include "ExControlEventsGuard.h"
#include "ExDataSetUtil.h"
#include "ExException.h"
#include "ExSeams.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

namespace {

// The twenty handlers that control events off silence.
constexpr TDataSetNotifyEvent TDataSet::*kHandlers[] = {
    &TDataSet::AfterCancel,  &TDataSet::AfterClose,   &TDataSet::AfterDelete,   &TDataSet::AfterEdit,
    &TDataSet::AfterInsert,  &TDataSet::AfterOpen,    &TDataSet::AfterPost,     &TDataSet::AfterRefresh,
    &TDataSet::AfterScroll,  &TDataSet::BeforeCancel, &TDataSet::BeforeClose,   &TDataSet::BeforeDelete,
    &TDataSet::BeforeEdit,   &TDataSet::BeforeInsert, &TDataSet::BeforeOpen,    &TDataSet::BeforePost,
    &TDataSet::BeforeRefresh, &TDataSet::BeforeScroll, &TDataSet::OnCalcFields, &TDataSet::OnNewRecord,
};
// Sizes the SavedHandlers array, so saving and restoring walk the same table in the same order.
constexpr int kHandlerCount = sizeof(kHandlers) / sizeof(kHandlers[0]);

// Types whose values identify a row when no key fields are named.
bool IsKeyType(TExFieldType type)
{
    // Byte, memo, blob and unknown types are left out of the fallback key; every other type takes
    // part in the Locate that restores the position.
    switch (type) {
    case TExFieldType::ftBytes:
    case TExFieldType::ftVarBytes:
    case TExFieldType::ftMemo:
    case TExFieldType::ftBlob:
    case TExFieldType::ftUnknown: return false;
    default: return true;
    }
}

} // namespace

// Snapshot made by SaveHandlers: the handler slots in kHandlers order, plus the posting and
// read-only flags, so RestoreHandlers can put back the exact earlier state.
struct TExCustomClientDataSet::SavedHandlers
{
    TDataSetNotifyEvent Handlers[kHandlerCount];
    bool Posting = false;
    bool ReadOnly = false;
};

TExCustomClientDataSet::TExCustomClientDataSet(QObject *owner) : TDataSet(owner) {}

TExCustomClientDataSet::~TExCustomClientDataSet() = default;

void TExCustomClientDataSet::Post()
{
    // A Post from a BeforePost handler would post the row twice.
    if (m_posting)
        return;
    // The rollback resets m_posting on every exit, including when TDataSet::Post throws, so a
    // failed post does not block later ones.
    const QScopedValueRollback posting(m_posting, true);
    TDataSet::Post();
}

void TExCustomClientDataSet::StateChanged()
{
    // The row as it was when editing began: what OLD_ parameters and refreshes use.
    m_oldValues.clear();
    // Only dsEdit takes a snapshot; insert and browse leave it empty, so GetOldValue falls back to
    // current values. The snapshot is taken before the base notifies, so listeners already see it.
    if (State() == dsEdit) {
        m_oldValues.reserve(FieldCount());
        for (int i = 0; i < FieldCount(); ++i)
            m_oldValues.append(Fields(i)->Value());
    }
    TDataSet::StateChanged();
}

TExValue TExCustomClientDataSet::GetOldValue(int index) const
{
    // An index past the snapshot, or an empty snapshot, reads the field's current value instead.
    if (index >= 0 && index < m_oldValues.size())
        return m_oldValues[index];
    return Fields(index)->Value();
}

void TExCustomClientDataSet::SetFieldValue(const QString &fieldName, const TExValue &value)
{
    SetFieldValueByName(this, fieldName, value);
}

void TExCustomClientDataSet::DoBeforeClose()
{
    TDataSet::DoBeforeClose();
    // A pending edit or insert is saved rather than dropped; an error from that post passes out of
    // DoBeforeClose.
    if (State() == dsEdit || State() == dsInsert)
        Post();
}

void TExCustomClientDataSet::DoBeforeDelete()
{
    // With doConfirmDelete set (it is in the default options), any answer other than Yes calls
    // Abort before the base BeforeDelete runs.
    if (m_options.testFlag(doConfirmDelete)) {
        TExMessageBoxRequest request;
        request.Text = QStringLiteral("Deseja excluir o registro atual?");
        request.DlgType = mtConfirmation;
        request.Buttons = mbYes | mbNo;
        if (ExShowMessageBox(request) != mrYes)
            Abort();
    }
    TDataSet::DoBeforeDelete();
}

void TExCustomClientDataSet::DoBeforePost()
{
    // While control events are off, bulk work posts rows without trimming or required-field
    // checks.
    if (m_controlEventCount == 0)
        CheckBeforePost();
    TDataSet::DoBeforePost();
}

void TExCustomClientDataSet::CheckBeforePost()
{
    for (int i = 0; i < FieldCount(); ++i) {
        TField *f = Fields(i);
        if (!f->IsData())
            continue;
        // With doTrimOnPost, "  ab " becomes "ab" and "   " becomes NULL; without it, only a text
        // that is exactly empty becomes NULL.
        if (f->IsText() && !f->IsNull()) {
            QString text = f->AsString();
            if (m_options.testFlag(doTrimOnPost)) {
                const QString trimmed = TrimBlanks(text);
                if (trimmed != text)
                    f->ForceValue(trimmed);
                text = trimmed;
            }
            if (text.isEmpty())
                f->ForceValue(TExValue());
        }
        // Blank means NULL or, for a text field, empty. Required fields that are read-only are
        // skipped.
        const bool blank = f->IsNull() || (f->IsText() && f->AsString().isEmpty());
        if (f->Required() && !f->ReadOnly() && blank) {
            try {
                f->FocusControl();
            } catch (...) {
                // the message matters more than the focus
            }
            // The first blank required field, in field order, stops the post and is named by its
            // caption.
            throw Exception(QStringLiteral("O campo '%1' não pode ficar em branco.").arg(f->DisplayLabel()));
        }
    }
}

void TExCustomClientDataSet::DoBeforeRefresh()
{
    TDataSet::DoBeforeRefresh();
    if (State() == dsEdit || State() == dsInsert)
        Post();
}

void TExCustomClientDataSet::SaveHandlers()
{
    // Each call replaces any earlier snapshot.
    m_saved = std::make_unique<SavedHandlers>();
    for (int i = 0; i < kHandlerCount; ++i)
        m_saved->Handlers[i] = this->*kHandlers[i];
    m_saved->Posting = m_posting;
    m_saved->ReadOnly = ReadOnly();
}

void TExCustomClientDataSet::RestoreHandlers()
{
    // Without a snapshot there is nothing to put back, and the current handlers are left as they
    // are.
    if (!m_saved)
        return;
    for (int i = 0; i < kHandlerCount; ++i)
        this->*kHandlers[i] = m_saved->Handlers[i];
    m_posting = m_saved->Posting;
    SetReadOnly(m_saved->ReadOnly);
    m_saved.reset();
}

void TExCustomClientDataSet::DisableControlEvents()
{
    // Nested calls only count, so the snapshot, the key values and ReadOnly come from the
    // outermost call.
    if (m_controlEventCount > 0) {
        ++m_controlEventCount;
        return;
    }
    SaveHandlers();
    m_savedKeyNames.clear();
    m_savedKeyValues.clear();
    // The row is remembered by key values, so Locate can find it again after the bulk work.
    if (Active() && !IsEmpty()) {
        QList<TField *> keys;
        for (const QString &name : m_keyFieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
            if (TField *f = FindField(name.trimmed()))
                keys.append(f);
        // With no KeyFieldNames, or none that name an existing field, every data field of a key
        // type forms the key: fields ID, Name and a blob Photo give "ID;Name".
        if (keys.isEmpty())
            for (int i = 0; i < FieldCount(); ++i)
                if (Fields(i)->IsData() && IsKeyType(Fields(i)->DataType()))
                    keys.append(Fields(i));
        QStringList names;
        for (TField *f : keys) {
            names.append(f->FieldName());
            m_savedKeyValues.append(f->Value());
        }
        m_savedKeyNames = names.join(QLatin1Char(';'));
    }
    // DisableControls is called only at the first level; the adopting guard in EnableControlEvents
    // ends it.
    DisableControls();
    m_controlEventCount = 1;
    for (int i = 0; i < kHandlerCount; ++i)
        this->*kHandlers[i] = nullptr;
    // Posting is cleared so Post still runs during bulk work, even when silencing began inside a
    // post. ReadOnly is lifted so rows can be written.
    m_posting = false;
    SetReadOnly(false);
}

void TExCustomClientDataSet::EnableControlEvents()
{
    // A count above one is only decremented; a count of zero or less raises, so an Enable without
    // a matching Disable is reported.
    if (m_controlEventCount != 1) {
        if (m_controlEventCount < 1)
            throw Exception(QStringLiteral("Controle de eventos não esta desabilitado."));
        --m_controlEventCount;
        return;
    }
    // Ends the DisableControls of DisableControlEvents once the count and the
    // handlers are back, whatever the return to the saved record did.
    TDisableControlsGuard controls(*this, TDisableControlsGuard::Adopt);
    {
        // The scope guard restores the handlers and zeroes the count even when Locate or First
        // throws.
        const auto restore = qScopeGuard([this] {
            RestoreHandlers();
            m_savedKeyNames.clear();
            m_savedKeyValues.clear();
            m_controlEventCount = 0;
        });
        if (Active() && !IsEmpty()) {
            // With no recorded key, or when the saved row is not found, the position falls back to
            // the first row.
            if (m_savedKeyNames.isEmpty() || !Locate(m_savedKeyNames, m_savedKeyValues))
                First();
        }
    }
    // Controls resume only after the guard has run, so handlers, count and position are already
    // back.
    controls.Enable();
}

void TExCustomClientDataSet::SetRangeFilter(const TExValue &low, const TExValue &high)
{
    // Strings are quoted in the filter text only: "A" and "M" on Name give Name >= 'A' AND Name <=
    // 'M'.
    auto text = [](const TExValue &v) {
        return v.Holds<QString>() ? QLatin1Char('\'') + v.AsString() + QLatin1Char('\'') : v.AsString();
    };
    // The range is bound to the field named in IndexFieldNames at this moment; changing the index
    // later does not move it.
    const QString name = IndexFieldNames();
    m_rangeField = name;
    m_rangeLow = low;
    m_rangeHigh = high;
    m_filterText = name + QStringLiteral(" >= ") + text(low) + QStringLiteral(" AND ") + name +
                   QStringLiteral(" <= ") + text(high);
    // A filter that is already on is run again with the new bounds; otherwise turning filtering on
    // applies them.
    if (Filtered())
        Refilter();
    else
        SetFiltered(true);
}

void TExCustomClientDataSet::CancelRangeFilter()
{
    // Clearing m_rangeField makes FilterRecord skip the range test.
    m_filterText.clear();
    m_rangeField.clear();
    SetFiltered(false);
}

bool TExCustomClientDataSet::FilterRecord()
{
    // Both bounds are coerced to the field's type and are inclusive: a row passes when low <=
    // value <= high, and it must then still pass the base filter.
    if (!m_rangeField.isEmpty()) {
        const TField *f = FieldByName(m_rangeField);
        const TExValue v = f->Value();
        if (CompareFieldValues(v, f->Coerce(m_rangeLow)) < 0 || CompareFieldValues(v, f->Coerce(m_rangeHigh)) > 0)
            return false;
    }
    return TDataSet::FilterRecord();
}

void TExCustomClientDataSet::ResetData()
{
    // The guard keeps events silent across the close and the reopen; Enable ends it and returns to
    // the saved row.
    TExControlEventsGuard events(*this);
    Close();
    Open();
    events.Enable();
}
