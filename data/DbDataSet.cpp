/*
 * Keeps a data set's rows in memory and drives a cursor, editing and notices over them. Rows live
 * in pooled value blocks (NewRecord) and are listed twice: in natural order in m_records, and
 * filtered and sorted in m_view, which the cursor indexes. Edit and Insert work on a copy in
 * m_editBuffer, which Post writes back through InternalPost and Cancel drops. Field reads take a
 * temporary row, the calc buffer, the edit buffer or the cursor's row, in that order. Post and
 * Delete run inside RunWrite, so a Cancel, Close or Refresh asked meanwhile waits for the write to
 * end, and data sources hear every change through DataEvent.
 */
#include "DbDataSet.h"

#include "DbDataSource.h"
#include "DbField.h"
#include "ExException.h"

#include <QScopeGuard>
#include <QScopedValueRollback>

#include <algorithm>

namespace {

// Three-way compare built only on operator<: Cmp(2, 5) is -1, Cmp(5, 2) is 1, Cmp(5, 5) is 0.
template <typename T> int Cmp(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// Both states keep the row being changed in m_editBuffer, so they share every edit check.
bool IsEditing(TDataSetState s) { return s == dsEdit || s == dsInsert; }

} // namespace

int CompareFieldValues(const TExValue &a, const TExValue &b)
{
    // Two NULLs are equal, and a NULL sorts before any value.
    if (a.IsNull() || b.IsNull())
        return a.IsNull() == b.IsNull() ? 0 : (a.IsNull() ? -1 : 1);
    // Values of different kinds: if either is text, both are compared as text without case;
    // otherwise both are compared as floats, so qint64 3 against double 2.5 gives 1.
    if (a.Value().index() != b.Value().index()) {
        if (a.Holds<QString>() || b.Holds<QString>())
            return a.AsString().compare(b.AsString(), Qt::CaseInsensitive);
        return Cmp(a.AsFloat(), b.AsFloat());
    }
    if (a.Holds<QString>()) {
        // Texts that differ only in case get a fixed order and never compare equal: "abc" and
        // "ABC" tie without case and are then ordered by the case-sensitive compare.
        const int c = a.Get<QString>().compare(b.Get<QString>(), Qt::CaseInsensitive);
        return c != 0 ? c : a.Get<QString>().compare(b.Get<QString>());
    }
    if (a.Holds<qint64>()) return Cmp(a.Get<qint64>(), b.Get<qint64>());
    if (a.Holds<double>()) return Cmp(a.Get<double>(), b.Get<double>());
    if (a.Holds<Currency>()) return Cmp(a.Get<Currency>(), b.Get<Currency>());
    if (a.Holds<QDate>()) return Cmp(a.Get<QDate>(), b.Get<QDate>());
    if (a.Holds<QTime>()) return Cmp(a.Get<QTime>(), b.Get<QTime>());
    if (a.Holds<QDateTime>()) return Cmp(a.Get<QDateTime>(), b.Get<QDateTime>());
    if (a.Holds<bool>()) return Cmp(a.Get<bool>(), b.Get<bool>());
    // Any kind not tested above is read as a QByteArray.
    return Cmp(a.Get<QByteArray>(), b.Get<QByteArray>());
}

TDataSet::TDataSet(QObject *owner) : QObject(owner) {}

TDataSet::~TDataSet()
{
    // The loop walks a copy, so a source that removes itself while being told does not disturb it.
    const QList<TDataSource *> sources = m_sources;
    for (TDataSource *source : sources)
        source->DataSetDestroyed();
}

TField *TDataSet::AddField(const QString &name, TExFieldType type, int size, TFieldKind kind)
{
    // Rows hold one value per field by position, so fields are added only while the data set is
    // closed.
    if (Active())
        throw Exception(QStringLiteral("Não é possível incluir campos em um conjunto de dados aberto."));
    auto field = std::make_unique<TField>(this, name, type, size, kind);
    // The index is the field's slot in every row's values.
    field->m_index = FieldCount();
    // Only raised here; CreateFields recomputes it from all fields at each open.
    m_hasCalcFields = m_hasCalcFields || kind == fkCalculated;
    m_fields.push_back(std::move(field));
    return m_fields.back().get();
}

TField *TDataSet::FindField(const QString &name) const
{
    // Linear, case-insensitive search; with repeated names the first field wins.
    for (const auto &f : m_fields)
        if (f->FieldName().compare(name, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

TField *TDataSet::FieldByName(const QString &name) const
{
    TField *field = FindField(name);
    if (!field)
        throw Exception(QStringLiteral("Campo não encontrado: %1").arg(name));
    return field;
}

QList<TField *> TDataSet::GetFieldList(const QString &names) const
{
    QList<TField *> list;
    // "A; B;;" gives fields A and B: empty and blank parts are skipped, names are trimmed, order
    // and duplicates are kept, and an unknown name throws through FieldByName.
    for (const QString &name : names.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            list.append(FieldByName(name.trimmed()));
    return list;
}

void TDataSet::CreateFields()
{
    // Fields survive close and open while their column stays, so display settings
    // that windows give them after the first open are kept.
    std::vector<std::unique_ptr<TField>> kept;
    // Fields made by code are always kept; default fields whose column has left FieldDefs are
    // dropped, and data fields whose column remains take its current type and size.
    for (auto &f : m_fields) {
        const int def = m_fieldDefs.IndexOf(f->FieldName());
        if (f->m_default && def < 0)
            continue;
        if (def >= 0 && f->IsData())
            f->Redefine(m_fieldDefs[def].DataType, m_fieldDefs[def].Size);
        kept.push_back(std::move(f));
    }
    m_fields = std::move(kept);
    // Default fields are made only for columns that no kept field already names
    // (case-insensitive), and carry the column's Required flag.
    for (int i = 0; i < m_fieldDefs.Count(); ++i) {
        const TFieldDef &def = m_fieldDefs[i];
        if (FindField(def.Name))
            continue;
        auto field = std::make_unique<TField>(this, def.Name, def.DataType, def.Size);
        field->SetRequired(def.Required);
        field->m_default = true;
        m_fields.push_back(std::move(field));
    }
    m_hasCalcFields = false;
    // After removals every field's index is set to its position again, and the calculated-field
    // flag is rebuilt from the fields that remain.
    for (int i = 0; i < FieldCount(); ++i) {
        m_fields[static_cast<size_t>(i)]->m_index = i;
        m_hasCalcFields = m_hasCalcFields || m_fields[static_cast<size_t>(i)]->FieldKind() == fkCalculated;
    }
}

void TDataSet::SetActive(bool value)
{
    // A close asked while a post or delete writes is recorded and carried out by RunAfterWrite
    // once the write ends.
    if (value == Active() || (!value && DeferredByWrite(awClose)))
        return;
    if (value) {
        DoBeforeOpen();
        // If OpenCursor throws, the state stays inactive and AfterOpen never fires.
        OpenCursor();
        SetState(dsBrowse);
        DoAfterOpen();
        DoAfterScroll();
    } else {
        DoBeforeClose();
        // Closing drops any unposted edit without Post or Cancel events.
        m_editBuffer.clear();
        SetState(dsInactive);
        CloseCursor();
        DoAfterClose();
    }
}

void TDataSet::SetFieldIndex(TField *field, int index)
{
    // Rows store values by field position, so fields are reordered only while no row is held.
    if (!m_records.empty())
        throw Exception(QStringLiteral("Operação não permitida."));
    const auto from = std::find_if(m_fields.begin(), m_fields.end(), [field](const auto &f) { return f.get() == field; });
    if (from == m_fields.end())
        return;
    std::unique_ptr<TField> moving = std::move(*from);
    m_fields.erase(from);
    // The target is clamped into the list left after removal: with 3 fields, moving one to index
    // 10 puts it last, at position 2.
    const auto to = static_cast<size_t>(std::clamp(index, 0, static_cast<int>(m_fields.size())));
    m_fields.insert(m_fields.begin() + static_cast<std::ptrdiff_t>(to), std::move(moving));
    for (size_t i = 0; i < m_fields.size(); ++i)
        m_fields[i]->m_index = static_cast<int>(i);
}

void TDataSet::OpenCursor()
{
    // A cursor half opened is closed; the first error is the one that passes on.
    auto closeOnError = qScopeGuard([this] {
        // An error raised while closing is swallowed, so the error that stopped the open is the
        // one that propagates.
        try {
            CloseCursor();
        } catch (const std::exception &) {
        }
    });
    InternalInitFieldDefs();
    CreateFields();
    ClearRecords();
    // Index fields are resolved only after the fields exist; an unknown name throws here and the
    // guard closes the cursor.
    m_indexFields = GetFieldList(m_indexFieldNames);
    closeOnError.dismiss();
}

void TDataSet::CloseCursor()
{
    ClearRecords();
}

void TDataSet::ClearRecords()
{
    // View and natural list point into m_pool, whose values live in m_blocks, so all four are
    // released together; m_nextBookmark is not reset, so a bookmark kept from before never matches
    // a new row.
    m_view.clear();
    m_records.clear();
    m_pool.clear();
    m_blocks.clear();
    m_cursor = -1;
    m_bof = m_eof = true;
}

TExRecord *TDataSet::NewRecord()
{
    const size_t count = static_cast<size_t>(FieldCount());
    // A new block is taken when none exists or the last one has fewer than one row's values left.
    if (m_blocks.empty() || m_blocks.back()->Left() < count) {
        // Blocks grow with the data set: small ones stay small, large ones allocate seldom.
        const size_t size = std::max<size_t>(count, 1) * std::clamp<size_t>(m_pool.size(), 16, 16384);
        // With 5 fields and 100 pooled rows a block holds 500 values; with 3 pooled rows the floor
        // of 16 gives 80, and the cap is 16384 rows' worth.
        m_blocks.push_back(TExValueBlock::Make(size));
    }
    // The bookmark counter starts at 1, so 0 never names a row; a deque keeps earlier records in
    // place as it grows, so the pointers in m_records and m_view stay valid.
    m_pool.push_back(TExRecord{m_blocks.back()->Take(count), m_nextBookmark++, false});
    return &m_pool.back();
}

TExValue *TDataSet::AppendLoadedRecord()
{
    // The row enters natural order only; FinishLoading builds the view once for all loaded rows.
    TExRecord *record = NewRecord();
    m_records.push_back(record);
    return record->Values;
}

void TDataSet::FinishLoading()
{
    // Bookmark 0 matches no row, so the cursor lands on the first row of the view.
    ApplyView(0);
}

void TDataSet::ApplyView(TBookmark keep)
{
    m_view.clear();
    m_view.reserve(m_records.size());
    for (TExRecord *r : m_records)
        if (Accepts(r))
            m_view.push_back(r);
    // stable_sort keeps natural order among rows equal on every index field.
    if (!m_indexFields.isEmpty())
        std::stable_sort(m_view.begin(), m_view.end(),
                         [this](const TExRecord *a, const TExRecord *b) { return RecordLess(a, b); });
    // When the kept row is filtered out or 0 is passed, found is -1 and the cursor goes to row 0;
    // an empty view gives -1, with BOF and EOF both true.
    const int found = keep ? FindViewIndex(keep) : -1;
    m_cursor = m_view.empty() ? -1 : std::max(found, 0);
    m_bof = m_eof = m_view.empty();
}

bool TDataSet::Accepts(TExRecord *record)
{
    if (!m_filtered)
        return true;
    // Calculated fields are filled first so the filter can read them, and m_tempRecord makes field
    // reads inside the handler see this row, restored on return or throw.
    EnsureCalculated(*record);
    const QScopedValueRollback temp(m_tempRecord, static_cast<const TExValue *>(record->Values));
    return FilterRecord();
}

bool TDataSet::FilterRecord()
{
    bool accept = true;
    // With no handler set, every row passes.
    if (OnFilterRecord)
        OnFilterRecord(this, accept);
    return accept;
}

bool TDataSet::RecordLess(const TExRecord *a, const TExRecord *b) const
{
    // Fields are compared in index order until one differs; rows equal on all fields are not less,
    // which stable_sort and upper_bound both rely on.
    for (const TField *f : m_indexFields) {
        const int c = CompareFieldValues(a->Values[f->Index()], b->Values[f->Index()]);
        if (c != 0)
            return c < 0;
    }
    return false;
}

int TDataSet::FindViewIndex(TBookmark bookmark) const
{
    // Linear scan; -1 when the row is filtered out or deleted.
    for (size_t i = 0; i < m_view.size(); ++i)
        if (m_view[i]->Bookmark == bookmark)
            return static_cast<int>(i);
    return -1;
}

void TDataSet::CheckActive() const
{
    if (!Active())
        throw Exception(QStringLiteral("Operação não permitida em um conjunto de dados fechado."));
}

void TDataSet::CheckCanModify() const
{
    if (!CanModify())
        throw Exception(QStringLiteral("Não é possível modificar um conjunto de dados somente leitura."));
}

void TDataSet::SetState(TDataSetState state)
{
    // Only a real change resets the modified flag and refused texts, calls StateChanged and tells
    // the controls.
    if (state == m_state)
        return;
    m_state = state;
    m_modified = false;
    m_refusedTexts.clear();
    StateChanged();
    DataEvent(deUpdateState);
}

void TDataSet::DataEvent(TDataEvent event, TField *field, int info)
{
    // While controls are disabled every notice except a focus request is dropped; EnableControls
    // sends a whole-set change instead.
    if (m_disableCount > 0 && event != deFocusControl)
        return;
    const QList<TDataSource *> sources = m_sources;
    for (TDataSource *source : sources)
        source->DataEvent(event, field, info);
}

void TDataSet::AddDataSource(TDataSource *source)
{
    // A source added twice is still registered once and told once.
    if (!m_sources.contains(source))
        m_sources.append(source);
}

void TDataSet::RemoveDataSource(TDataSource *source)
{
    m_sources.removeAll(source);
}

void TDataSet::DisableControls()
{
    // Only the outermost disable records the state, so the last enable can tell whether it changed
    // across the whole nested span.
    if (m_disableCount++ == 0)
        m_disableState = m_state;
}

void TDataSet::EnableControls()
{
    // Enables beyond the disables are ignored; only the call that brings the count to 0 sends
    // notices.
    if (m_disableCount == 0 || --m_disableCount > 0)
        return;
    if (m_state != m_disableState)
        DataEvent(deUpdateState);
    DataEvent(deDataSetChange);
}

// --- field values --------------------------------------------------------

TExValue TDataSet::GetFieldValue(const TField &field)
{
    const int i = field.Index();
    // A row set as m_tempRecord (view, filter) is read first, then the calc buffer during
    // OnCalcFields, then the edit buffer, then the cursor's row; any other state gives NULL.
    if (m_tempRecord)
        return m_tempRecord[i];
    switch (m_state) {
    case dsCalcFields: return m_calcBuffer[i];
    case dsEdit:
    // value(i) yields NULL when the buffer has no slot i.
    case dsInsert: return m_editBuffer.value(i);
    case dsBrowse:
        if (m_cursor < 0)
            return TExValue();
        // Calculated values of the cursor row are computed only when such a field is read.
        if (field.FieldKind() == fkCalculated)
            EnsureCalculated(*m_view[static_cast<size_t>(m_cursor)]);
        return m_view[static_cast<size_t>(m_cursor)]->Values[i];
    default: return TExValue();
    }
}

void TDataSet::SetFieldValue(TField &field, const TExValue &value)
{
    const int i = field.Index();
    // Inside OnCalcFields a handler writes into the row being calculated, with no edit checks,
    // validation or notices.
    if (m_state == dsCalcFields) {
        m_calcBuffer[i] = field.Coerce(value);
        return;
    }
    if (!IsEditing(m_state))
        throw Exception(QStringLiteral("O conjunto de dados não está em modo de edição ou inclusão."));
    // Only writable data fields take a value here; calculated fields get theirs only through the
    // branch above.
    if (field.ReadOnly() || field.FieldKind() != fkData)
        throw Exception(QStringLiteral("O campo '%1' não pode ser modificado.").arg(field.DisplayLabel()));
    const TExValue coerced = field.Coerce(value);
    const TExValue previous = m_editBuffer[i];
    m_editBuffer[i] = coerced;
    if (field.OnValidate) {
        // A value the field refuses does not stay in the buffer.
        auto restore = qScopeGuard([this, i, &previous] { m_editBuffer[i] = previous; });
        field.OnValidate(&field);
        restore.dismiss();
    }
    // An accepted value replaces any text the field refused before, so Post will not type it
    // again.
    m_refusedTexts.remove(i);
    m_modified = true;
    // With AutoCalcFields on, calculated fields are recomputed in the edit buffer after every
    // accepted change.
    if (m_hasCalcFields && m_autoCalcFields)
        CalculateFields(m_editBuffer.data());
    DataEvent(deFieldChange, &field);
    if (field.OnChange)
        field.OnChange(&field);
}

void TDataSet::CalculateFields(TExValue *values)
{
    if (!m_hasCalcFields || !OnCalcFields)
        return;
    // Calculated values start from NULL, so a handler that sets nothing leaves no stale result.
    for (const auto &f : m_fields)
        if (f->FieldKind() == fkCalculated)
            values[f->Index()] = TExValue();
    // For the handler's run the state is dsCalcFields, reads and writes go to values, and
    // m_tempRecord is cleared so it cannot shadow them; all three are restored on return or throw.
    const QScopedValueRollback state(m_state, dsCalcFields);
    const QScopedValueRollback buffer(m_calcBuffer, values);
    const QScopedValueRollback temp(m_tempRecord, static_cast<const TExValue *>(nullptr));
    OnCalcFields(this);
}

void TDataSet::EnsureCalculated(TExRecord &record)
{
    // CalcValid caches the result per row; InternalPost clears it when the row's values change.
    if (record.CalcValid || !m_hasCalcFields || !OnCalcFields)
        return;
    CalculateFields(record.Values);
    record.CalcValid = true;
}

const TExValue *TDataSet::RowValues(int row)
{
    if (m_state == dsInsert) {
        // The inserted row shows at m_insertPos and rows from there shift down: with m_insertPos
        // 2, display row 2 is the edit buffer and display row 3 reads view row 2.
        if (row == m_insertPos)
            return m_editBuffer.constData();
        if (row > m_insertPos)
            --row;
    } else if (m_state == dsEdit && row == m_cursor) {
        return m_editBuffer.constData();
    }
    // Rows outside the view give nullptr, so RecordValue returns NULL and RecordDisplayText an
    // empty text.
    if (row < 0 || row >= RecordCount())
        return nullptr;
    TExRecord &record = *m_view[static_cast<size_t>(row)];
    EnsureCalculated(record);
    return record.Values;
}

TExValue TDataSet::RecordValue(int row, const TField *field)
{
    const TExValue *values = RowValues(row);
    return values ? values[field->Index()] : TExValue();
}

QString TDataSet::RecordDisplayText(int row, TField *field)
{
    const TExValue *values = RowValues(row);
    if (!values)
        return QString();
    // OnGetText reads the field through the data set: the row stands in for the active one.
    const QScopedValueRollback temp(m_tempRecord, values);
    return field->DisplayText(values[field->Index()]);
}

// --- cursor ----------------------------------------------------------------

void TDataSet::First()
{
    // CheckBrowseMode first posts a modified row or cancels an unmodified one.
    CheckBrowseMode();
    DoBeforeScroll();
    const int old = m_cursor;
    m_cursor = m_view.empty() ? -1 : 0;
    m_bof = true;
    m_eof = m_view.empty();
    // info carries the rows moved: from row 5 to the first gives -5.
    DataEvent(deDataSetScroll, nullptr, m_cursor - old);
    DoAfterScroll();
}

void TDataSet::Last()
{
    CheckBrowseMode();
    DoBeforeScroll();
    const int old = m_cursor;
    m_cursor = RecordCount() - 1;
    m_eof = true;
    // BOF is set only when the view is empty; the cursor is then -1.
    m_bof = m_view.empty();
    DataEvent(deDataSetScroll, nullptr, m_cursor - old);
    DoAfterScroll();
}

int TDataSet::MoveBy(int distance)
{
    CheckBrowseMode();
    DoBeforeScroll();
    // Zero distance, or moving further past an edge already reached, moves nothing: BeforeScroll
    // has fired but AfterScroll does not.
    if ((distance > 0 && m_eof) || (distance < 0 && m_bof) || distance == 0)
        return 0;
    const int old = m_cursor;
    m_bof = m_eof = false;
    // With 10 rows and the cursor on 8, MoveBy(5) stops at 9, sets EOF and returns 1; MoveBy(-20)
    // from 3 stops at 0, sets BOF and returns -3.
    int target = m_cursor + distance;
    if (target >= RecordCount()) {
        target = RecordCount() - 1;
        m_eof = true;
    }
    if (target < 0) {
        target = m_view.empty() ? -1 : 0;
        m_bof = true;
    }
    if (m_view.empty())
        m_bof = m_eof = true;
    m_cursor = target;
    // The scroll notice goes out only when the row changed; AfterScroll fires either way.
    if (target != old)
        DataEvent(deDataSetScroll, nullptr, target - old);
    DoAfterScroll();
    return target - old;
}

int TDataSet::RecNo() const
{
    // 1-based, and 0 when there is no current row.
    return m_cursor < 0 ? 0 : m_cursor + 1;
}

void TDataSet::SetRecNo(int value)
{
    CheckBrowseMode();
    // A number outside 1..RecordCount or equal to the current row is ignored without events.
    if (value < 1 || value > RecordCount() || value - 1 == m_cursor)
        return;
    ScrollTo(value - 1);
}

void TDataSet::ScrollTo(int index)
{
    DoBeforeScroll();
    const int old = m_cursor;
    m_cursor = index;
    // Callers pass only an index inside the view, so neither edge flag holds afterwards.
    m_bof = m_eof = false;
    DataEvent(deDataSetScroll, nullptr, index - old);
    DoAfterScroll();
}

TBookmark TDataSet::GetBookmark() const
{
    // 0 stands for no bookmark: no current row, a row being inserted, or a closed data set.
    if (m_cursor < 0 || m_state == dsInsert || !Active())
        return 0;
    return m_view[static_cast<size_t>(m_cursor)]->Bookmark;
}

void TDataSet::GotoBookmark(TBookmark bookmark)
{
    CheckBrowseMode();
    const int index = FindViewIndex(bookmark);
    if (index < 0)
        throw Exception(QStringLiteral("Registro não encontrado."));
    ScrollTo(index);
}

bool TDataSet::BookmarkValid(TBookmark bookmark) const
{
    return bookmark != 0 && FindViewIndex(bookmark) >= 0;
}

bool TDataSet::Locate(const QString &keyFields, const QList<TExValue> &keyValues, TLocateOptions options)
{
    CheckBrowseMode();
    const QList<TField *> fields = GetFieldList(keyFields);
    QList<TExValue> wanted;
    for (int k = 0; k < fields.size(); ++k) {
        try {
            // Missing key values count as NULL; a value that fails to convert makes Locate return
            // false without moving.
            wanted.append(fields[k]->Coerce(keyValues.value(k)));
        } catch (const Exception &) {
            return false;  // a value the field cannot hold matches no row
        }
    }
    // The options apply only to text fields with both values non-NULL: without case and partial,
    // "Sil" matches "silva"; other fields and NULLs need exact equality.
    const bool noCase = options & loCaseInsensitive;
    const bool partial = options & loPartialKey;
    for (size_t i = 0; i < m_view.size(); ++i) {
        TExRecord &record = *m_view[i];
        // Calculated fields are filled so they can serve as keys.
        EnsureCalculated(record);
        bool match = true;
        for (int k = 0; k < fields.size() && match; ++k) {
            const TExValue &have = record.Values[fields[k]->Index()];
            const TExValue &want = wanted[k];
            if ((noCase || partial) && fields[k]->IsText() && !want.IsNull() && !have.IsNull()) {
                const Qt::CaseSensitivity cs = noCase ? Qt::CaseInsensitive : Qt::CaseSensitive;
                match = partial ? have.AsString().startsWith(want.AsString(), cs)
                                : have.AsString().compare(want.AsString(), cs) == 0;
            } else {
                match = have == want;
            }
        }
        if (match) {
            // Already on the match: no scroll events, only the edge flags cleared.
            if (static_cast<int>(i) != m_cursor)
                ScrollTo(static_cast<int>(i));
            else
                m_bof = m_eof = false;
            return true;
        }
    }
    return false;
}

// --- editing ---------------------------------------------------------------

void TDataSet::Edit()
{
    if (IsEditing(m_state))
        return;
    CheckActive();
    // Editing an empty data set starts an insert instead.
    if (m_view.empty()) {
        Insert();
        return;
    }
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeEdit();
    const TExValue *values = m_view[static_cast<size_t>(m_cursor)]->Values;
    // The row itself stays unchanged until Post copies the buffer back.
    m_editBuffer = QVector<TExValue>(values, values + FieldCount());
    SetState(dsEdit);
    DataEvent(deRecordChange);
    DoAfterEdit();
}

void TDataSet::Insert()
{
    BeginInsertAppend(false);
}

void TDataSet::Append()
{
    BeginInsertAppend(true);
}

void TDataSet::BeginInsertAppend(bool append)
{
    CheckActive();
    CheckBrowseMode();
    CheckCanModify();
    DoBeforeInsert();
    DoBeforeScroll();
    // Insert goes before the current row; Append, or no current row, places it after the last:
    // with the cursor on row 3, the new row shows at display row 3 and old row 3 moves to 4.
    m_insertPos = append || m_cursor < 0 ? RecordCount() : m_cursor;
    m_editBuffer = QVector<TExValue>(FieldCount());
    // The state turns to insert before OnNewRecord, since SetFieldValue accepts values only while
    // editing.
    SetState(dsInsert);
    {
        // A new record that OnNewRecord refuses is dropped; its error passes on.
        auto dropOnError = qScopeGuard([this] {
            m_editBuffer.clear();
            try {
                SetState(dsBrowse);
                Resync();
            } catch (const std::exception &) {
            }
        });
        DoOnNewRecord();
        dropOnError.dismiss();
    }
    // Values set by OnNewRecord do not count as changes, so CheckBrowseMode cancels an untouched
    // new row rather than posting it.
    m_modified = false;
    if (m_hasCalcFields && m_autoCalcFields)
        CalculateFields(m_editBuffer.data());
    m_bof = false;
    // EOF holds after Append and not after Insert.
    m_eof = append;
    DataEvent(deDataSetChange);
    DoAfterInsert();
    DoAfterScroll();
}

void TDataSet::UpdateRecord()
{
    if (IsEditing(m_state))
        DataEvent(deUpdateRecord);
}

template <typename Write> void TDataSet::RunWrite(Write &&write)
{
    // A nested write runs directly; only the outermost one runs what was deferred.
    if (m_writing) {
        write();
        return;
    }
    m_writing = true;
    try {
        write();
    } catch (...) {
        // The flag is cleared before deferred requests run, so they are not deferred again; the
        // write's own error is then rethrown.
        m_writing = false;
        RunAfterWrite(true);
        throw;
    }
    m_writing = false;
    RunAfterWrite(false);
}

bool TDataSet::DeferredByWrite(TAfterWrite request)
{
    if (!m_writing)
        return false;
    // Requests gather as bit flags: a Cancel and a Refresh asked during one write give 5.
    m_afterWrite |= request;
    return true;
}

void TDataSet::RunAfterWrite(bool failed)
{
    // Flags are taken and cleared first, so requests raised by the calls below are not run twice.
    int asked = std::exchange(m_afterWrite, 0);
    // A post that failed leaves its row in edit with what the user typed, to be
    // written again: a close or a refresh asked meanwhile would have had to post it
    // first, and failed as it did; a cancel would drop what the user is told to try
    // again. After a delete that failed, its row is shown as it was, and what was
    // asked is carried out (a refresh shows what the database holds).
    if (failed && IsEditing(m_state))
        asked = 0;
    if (!asked)
        return;
    try {
        // A deferred close is carried out alone; it drops the edit buffer itself.
        if (asked & awClose) {
            Close();
        } else {
            // Cancel runs before Refresh, whose CheckBrowseMode would otherwise post or cancel the
            // row.
            if (asked & awCancel)
                Cancel();
            if (asked & awRefresh)
                Refresh();
        }
    } catch (...) {
        if (!failed)
            throw;  // after a failed write, the write's error is the one told
    }
}

void TDataSet::Post()
{
    // Controls put pending input into fields first; outside editing the post ends silently.
    UpdateRecord();
    if (!IsEditing(m_state))
        return;
    // A refused text refused again throws here, before any write, leaving the row in edit.
    TypeRefusedTextsAgain();
    RunWrite([this] {
        DataEvent(deCheckBrowseMode);
        DoBeforePost();
        // The state turns to browse only after InternalPost succeeds; a throw from BeforePost or
        // InternalPost keeps the row in edit.
        InternalPost();
        m_editBuffer.clear();
        SetState(dsBrowse);
        Resync();
    });
    // AfterPost fires after the write and any deferred request it ran.
    DoAfterPost();
}

void TDataSet::TypeRefusedTextsAgain()
{
    // The map is copied, as it may change while the texts are typed again.
    const QMap<int, QString> refused = m_refusedTexts;
    for (auto it = refused.cbegin(); it != refused.cend(); ++it)
        if (it.key() < FieldCount())
            Fields(it.key())->SetText(it.value());
}

void TDataSet::InternalPost()
{
    if (m_state == dsInsert) {
        // An inserted row becomes a new pooled record with its own bookmark.
        TExRecord *record = NewRecord();
        std::copy(m_editBuffer.cbegin(), m_editBuffer.cend(), record->Values);
        // Natural order: before the row the insert was made at.
        auto at = m_records.end();
        // In natural order the row goes before the record shown at the insert position, or at the
        // end when appended.
        if (m_insertPos < RecordCount())
            at = std::find(m_records.begin(), m_records.end(), m_view[static_cast<size_t>(m_insertPos)]);
        m_records.insert(at, record);
        PlaceInView(record, m_insertPos);
    } else {
        TExRecord *record = m_view[static_cast<size_t>(m_cursor)];
        std::copy(m_editBuffer.cbegin(), m_editBuffer.cend(), record->Values);
        // Calculated values are recomputed on the next read.
        record->CalcValid = false;
        if (!m_indexFields.isEmpty()) {
            // Under a sort the edited row is taken out and placed again by its new key; without
            // one it stays where it was.
            m_view.erase(m_view.begin() + m_cursor);
            PlaceInView(record, m_cursor);
        }
    }
}

void TDataSet::PlaceInView(TExRecord *record, int preferred)
{
    // Without a sort the row goes at the clamped preferred position; with one, after every row not
    // greater: keys 1, 2, 2, 3 and a new 2 give position 3.
    int pos = std::clamp(preferred, 0, RecordCount());
    if (!m_indexFields.isEmpty())
        pos = static_cast<int>(std::upper_bound(m_view.begin(), m_view.end(), record,
                                                [this](const TExRecord *a, const TExRecord *b) {
                                                    return RecordLess(a, b);
                                                }) -
                               m_view.begin());
    m_view.insert(m_view.begin() + pos, record);
    // The cursor follows the placed row.
    m_cursor = pos;
    m_bof = m_eof = false;
}

void TDataSet::Cancel()
{
    // Outside editing Cancel does nothing; during a write it waits for the write to end.
    if (!IsEditing(m_state) || DeferredByWrite(awCancel))
        return;
    DataEvent(deCheckBrowseMode);
    DoBeforeCancel();
    m_editBuffer.clear();
    SetState(dsBrowse);
    m_bof = m_eof = m_view.empty();
    Resync();
    DoAfterCancel();
}

void TDataSet::Delete()
{
    CheckActive();
    // Deleting a row still being inserted only cancels it.
    if (m_state == dsInsert) {
        Cancel();
        return;
    }
    if (m_view.empty())
        throw Exception(QStringLiteral("Não é possível executar esta operação em um conjunto de dados vazio."));
    CheckCanModify();
    RunWrite([this] {
        DataEvent(deCheckBrowseMode);
        DoBeforeDelete();
        DoBeforeScroll();
        // The row is removed between BeforeScroll and AfterScroll, as the cursor moves to another
        // row.
        InternalDelete();
        m_editBuffer.clear();
        SetState(dsBrowse);
        Resync();
    });
    // AfterDelete and AfterScroll fire after any request deferred during the write.
    DoAfterDelete();
    DoAfterScroll();
}

void TDataSet::InternalDelete()
{
    TExRecord *record = m_view[static_cast<size_t>(m_cursor)];
    m_view.erase(m_view.begin() + m_cursor);
    m_records.erase(std::find(m_records.begin(), m_records.end(), record));
    std::fill(record->Values, record->Values + FieldCount(), TExValue());  // frees its texts now
    // The cursor keeps its index, so the next row takes the deleted one's place; deleting the last
    // row moves back one, and an emptied view gives -1.
    if (m_cursor >= RecordCount())
        m_cursor = RecordCount() - 1;
    m_bof = m_eof = m_view.empty();
}

void TDataSet::CheckBrowseMode()
{
    CheckActive();
    DataEvent(deCheckBrowseMode);
    if (IsEditing(m_state)) {
        UpdateRecord();
        // A changed row is posted, an unchanged one cancelled.
        if (m_modified)
            Post();
        else
            Cancel();
    }
}

void TDataSet::Refresh()
{
    // During a write the refresh waits; the base InternalRefresh does nothing, so here only
    // notices follow.
    if (DeferredByWrite(awRefresh))
        return;
    CheckBrowseMode();
    DoBeforeRefresh();
    InternalRefresh();
    Resync();
    DoAfterRefresh();
}

void TDataSet::SetIndexFieldNames(const QString &names)
{
    if (names == m_indexFieldNames)
        return;
    // While closed the names are only stored; OpenCursor resolves them at the next open.
    if (!Active()) {
        m_indexFieldNames = names;
        return;
    }
    CheckBrowseMode();
    // Names are resolved before they are stored, so an unknown name throws and leaves the previous
    // order.
    m_indexFields = GetFieldList(names);
    m_indexFieldNames = names;
    // The cursor stays on the same row, or goes to the first when none is current.
    ApplyView(GetBookmark());
    DataEvent(deDataSetChange);
}

void TDataSet::SetFiltered(bool value)
{
    if (value == m_filtered)
        return;
    // An open data set leaves edit before the flag changes, so the edited row is posted or
    // cancelled under the old filter.
    if (Active())
        CheckBrowseMode();
    m_filtered = value;
    Refilter();
}

void TDataSet::Refilter()
{
    if (!Active())
        return;
    CheckBrowseMode();
    // The cursor stays on the current row when it still passes, else goes to the first row.
    ApplyView(GetBookmark());
    DataEvent(deDataSetChange);
}
