#pragma once

#include "DbFieldDefs.h"
#include "DbTypes.h"
#include "ExValue.h"
#include "ExValueBlock.h"

#include <QList>
#include <QMap>
#include <QObject>
#include <QStringList>
#include <QVector>
#include <deque>
#include <memory>
#include <vector>

class TDataSource;

// Order of two values of one field: NULL first, texts without case first.
int CompareFieldValues(const TExValue &a, const TExValue &b);

// One row held in memory: a value per field (calculated ones computed on demand),
// kept in blocks shared by many rows so that loading makes few allocations.
struct TExRecord
{
    TExValue *Values = nullptr;
    TBookmark Bookmark = 0;
    bool CalcValid = false;
};

// The data-set core every data set of the program stands on: fields, the states
// browse/edit/insert with their before and after events, a cursor over rows held
// in memory, bookmarks, Locate, sorting by IndexFieldNames, filtering, and the
// notifications that data sources pass on to grids and data-aware controls.
class TDataSet : public QObject
{
    Q_OBJECT
public:
    explicit TDataSet(QObject *owner = nullptr);
    ~TDataSet() override;

    QString Name() const { return objectName(); }

    // Columns, before the first open or as a descendant builds them.
    TFieldDefs &FieldDefs() { return m_fieldDefs; }
    // Adds a field made by code (kept over every open); calculated fields are made this way.
    TField *AddField(const QString &name, TExFieldType type, int size = 0, TFieldKind kind = fkData);
    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TField *Fields(int index) const { return m_fields[static_cast<size_t>(index)].get(); }
    TField *FindField(const QString &name) const;
    // Raises "Campo não encontrado: %s" when missing.
    TField *FieldByName(const QString &name) const;
    // Fields named in a ";"-separated list; raises for a missing one.
    QList<TField *> GetFieldList(const QString &names) const;

    bool Active() const { return m_state != dsInactive; }
    virtual void SetActive(bool value);
    void Open() { SetActive(true); }
    void Close() { SetActive(false); }
    TDataSetState State() const { return m_state; }
    bool Modified() const { return m_modified; }
    bool ReadOnly() const { return m_readOnly; }
    void SetReadOnly(bool v) { m_readOnly = v; }
    bool AutoCalcFields() const { return m_autoCalcFields; }
    void SetAutoCalcFields(bool v) { m_autoCalcFields = v; }
    bool CanModify() const { return Active() && !m_readOnly; }

    // Cursor.
    void First();
    void Last();
    void Next() { MoveBy(1); }
    void Prior() { MoveBy(-1); }
    int MoveBy(int distance);
    bool Eof() const { return m_eof; }
    bool Bof() const { return m_bof; }
    bool IsEmpty() const { return m_view.empty() && m_state != dsInsert; }
    int RecordCount() const { return static_cast<int>(m_view.size()); }
    int RecNo() const;
    void SetRecNo(int value);

    TBookmark GetBookmark() const;
    void GotoBookmark(TBookmark bookmark);
    bool BookmarkValid(TBookmark bookmark) const;

    // Moves to the first row whose fields (";"-separated) hold the values.
    bool Locate(const QString &keyFields, const QList<TExValue> &keyValues, TLocateOptions options = 0);

    // Editing.
    void Edit();
    void Insert();
    void Append();
    virtual void Post();
    void Cancel();
    void Delete();
    void CheckBrowseMode();
    // Has data-aware controls put what they hold into the record.
    void UpdateRecord();
    void Refresh();
    // True while a post or a delete writes its row, a call to the server possibly
    // waiting: a Cancel, Close or Refresh asked meanwhile (by a handler of an event
    // answered during the wait) is carried out once the write has ended, so that the
    // write never goes on in a state it did not begin in; after a post that failed it
    // is dropped, and the row stays in edit with what the user typed.
    bool Writing() const { return m_writing; }

    // Sorting: ";"-separated field names, ascending, NULL first.
    QString IndexFieldNames() const { return m_indexFieldNames; }
    void SetIndexFieldNames(const QString &names);
    bool Filtered() const { return m_filtered; }
    void SetFiltered(bool value);

    // Counted: while above 0 nothing is told to data sources; the last enable tells
    // them the whole data set changed.
    void DisableControls();
    void EnableControls();
    bool ControlsDisabled() const { return m_disableCount > 0; }

    // Values of a display row (0-based), for views.
    TExValue RecordValue(int row, const TField *field);
    QString RecordDisplayText(int row, TField *field);
    // Rows a view shows: the rows of the current order plus the row being inserted,
    // at its place.
    int DisplayRowCount() const { return RecordCount() + (m_state == dsInsert ? 1 : 0); }
    // The display row the cursor is on, -1 when there is none.
    int CurrentRow() const { return m_state == dsInsert ? m_insertPos : m_cursor; }

    TDataSetNotifyEvent BeforeOpen, AfterOpen, BeforeClose, AfterClose;
    TDataSetNotifyEvent BeforeInsert, AfterInsert, BeforeEdit, AfterEdit;
    TDataSetNotifyEvent BeforePost, AfterPost, BeforeCancel, AfterCancel;
    TDataSetNotifyEvent BeforeDelete, AfterDelete, BeforeScroll, AfterScroll;
    TDataSetNotifyEvent BeforeRefresh, AfterRefresh;
    TDataSetNotifyEvent OnCalcFields, OnNewRecord;
    TFilterRecordEvent OnFilterRecord;

protected:
    friend class TField;
    friend class TDataSource;

    // Steps descendants replace.
    virtual void DoBeforeOpen() { Fire(BeforeOpen); }
    virtual void DoAfterOpen() { Fire(AfterOpen); }
    virtual void DoBeforeClose() { Fire(BeforeClose); }
    virtual void DoAfterClose() { Fire(AfterClose); }
    virtual void DoBeforeInsert() { Fire(BeforeInsert); }
    virtual void DoAfterInsert() { Fire(AfterInsert); }
    virtual void DoBeforeEdit() { Fire(BeforeEdit); }
    virtual void DoAfterEdit() { Fire(AfterEdit); }
    virtual void DoBeforePost() { Fire(BeforePost); }
    virtual void DoAfterPost() { Fire(AfterPost); }
    virtual void DoBeforeCancel() { Fire(BeforeCancel); }
    virtual void DoAfterCancel() { Fire(AfterCancel); }
    virtual void DoBeforeDelete() { Fire(BeforeDelete); }
    virtual void DoAfterDelete() { Fire(AfterDelete); }
    virtual void DoBeforeScroll() { Fire(BeforeScroll); }
    virtual void DoAfterScroll() { Fire(AfterScroll); }
    virtual void DoBeforeRefresh() { Fire(BeforeRefresh); }
    virtual void DoAfterRefresh() { Fire(AfterRefresh); }
    virtual void DoOnNewRecord() { Fire(OnNewRecord); }

    // Builds FieldDefs before the fields are made; the in-memory table keeps what code gave.
    virtual void InternalInitFieldDefs() {}
    // Writes the edit buffer into memory / takes the current row out of memory.
    virtual void InternalPost();
    virtual void InternalDelete();
    virtual void InternalRefresh() {}
    // After every real change of state, before the notice to the controls (which
    // EnableControls may send again later).
    virtual void StateChanged() {}
    virtual void Resync() { DataEvent(deDataSetChange); }
    virtual void DataEvent(TDataEvent event, TField *field = nullptr, int info = 0);
    // Whether a row passes the filter (the active row is that row while it runs).
    virtual bool FilterRecord();

    void Fire(const TDataSetNotifyEvent &event) { if (event) event(this); }
    void SetState(TDataSetState state);
    void CheckActive() const;
    void CheckCanModify() const;

    // A row copied in bulk while opening, to be filled through the returned values
    // (one per field, all NULL): no state change, no event. FinishLoading applies
    // the order and the filter once.
    TExValue *AppendLoadedRecord();
    void FinishLoading();
    void ClearRecords();
    // Moves a field to another position; only while no row is held, as rows keep
    // their values by field position.
    void SetFieldIndex(TField *field, int index);
    void ApplyView(TBookmark keep);
    // Applies a changed filter condition, staying on the same row when it still passes.
    void Refilter();

private:
    enum TAfterWrite { awCancel = 1, awClose = 2, awRefresh = 4 };
    // Runs the write; then what was asked during it. Failed: that error passes on.
    template <typename Write> void RunWrite(Write &&write);
    // Notes a request made during a write; true when it waits for the write's end.
    bool DeferredByWrite(TAfterWrite request);
    void RunAfterWrite(bool failed);
    TExValue GetFieldValue(const TField &field);
    // Types again each text a field's handler refused in the edited row (TField::
    // KeepRefusedText): refused again, it stops the post with the handler's error.
    void TypeRefusedTextsAgain();
    const TExValue *RowValues(int row);
    TExRecord *NewRecord();
    void SetFieldValue(TField &field, const TExValue &value);
    void CreateFields();
    void OpenCursor();
    void CloseCursor();
    void BeginInsertAppend(bool append);
    void CalculateFields(TExValue *values);
    void EnsureCalculated(TExRecord &record);
    bool RecordLess(const TExRecord *a, const TExRecord *b) const;
    int FindViewIndex(TBookmark bookmark) const;
    void PlaceInView(TExRecord *record, int preferred);
    void ScrollTo(int index);
    bool Accepts(TExRecord *record);
    void AddDataSource(TDataSource *source);
    void RemoveDataSource(TDataSource *source);

    TFieldDefs m_fieldDefs;
    std::vector<std::unique_ptr<TField>> m_fields;
    std::deque<TExRecord> m_pool;                       // every row made since the open
    std::vector<std::unique_ptr<TExValueBlock>> m_blocks;  // the rows' values, the last one filling
    std::vector<TExRecord *> m_records;  // natural order
    std::vector<TExRecord *> m_view;     // sorted and filtered
    TBookmark m_nextBookmark = 1;
    int m_cursor = -1;
    bool m_bof = true;
    bool m_eof = true;

    TDataSetState m_state = dsInactive;
    bool m_modified = false;
    bool m_readOnly = false;
    bool m_autoCalcFields = true;
    QVector<TExValue> m_editBuffer;
    QMap<int, QString> m_refusedTexts;  // of the edited row, by field index
    int m_insertPos = 0;
    TExValue *m_calcBuffer = nullptr;
    const TExValue *m_tempRecord = nullptr;  // a row read for a view or a filter

    QString m_indexFieldNames;
    QList<TField *> m_indexFields;
    bool m_filtered = false;

    int m_disableCount = 0;
    TDataSetState m_disableState = dsInactive;
    QList<TDataSource *> m_sources;
    bool m_hasCalcFields = false;
    bool m_writing = false;
    int m_afterWrite = 0;  // TAfterWrite flags asked during the write
};
