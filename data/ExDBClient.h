#pragma once

#include "DbDataSet.h"

#include <QFlags>

enum TExDataSetOption { doConfirmDelete = 0x1, doTrimOnPost = 0x2 };
Q_DECLARE_FLAGS(TExDataSetOptions, TExDataSetOption)
Q_DECLARE_OPERATORS_FOR_FLAGS(TExDataSetOptions)

// The in-memory data set every data set of the program descends from: confirms a
// delete, trims texts and turns empty ones into NULL before a post, checks required
// fields by their caption, keeps the old values of the row being edited, and can
// silence all of its events during bulk work, returning afterwards to the row the
// user was on. A post or delete is final in memory at once.
class TExCustomClientDataSet : public TDataSet
{
    Q_OBJECT
public:
    explicit TExCustomClientDataSet(QObject *owner = nullptr);
    ~TExCustomClientDataSet() override;

    TExDataSetOptions Options() const { return m_options; }
    void SetOptions(TExDataSetOptions v) { m_options = v; }
    // Fields (";"-separated) that identify a row when the position is restored.
    QString KeyFieldNames() const { return m_keyFieldNames; }
    void SetKeyFieldNames(const QString &v) { m_keyFieldNames = v; }

    void Post() override;

    // Counted; the first silences every before/after event, OnCalcFields, OnNewRecord
    // and the post checks and lifts ReadOnly; the last brings them back and returns
    // to the row with the saved key values (else the first row).
    void DisableControlEvents();
    void EnableControlEvents();
    int ControlEventsCount() const { return m_controlEventCount; }

    // The value of field index when the edit began (the current value when no edit
    // values were taken, as during an insert).
    TExValue GetOldValue(int index) const;
    // Sets a field by name; a missing name is ignored, read-only is lifted for the
    // moment, an empty text clears the field.
    void SetFieldValue(const QString &fieldName, const TExValue &value);

    // Only rows whose IndexFieldNames field lies within [low, high].
    void SetRangeFilter(const TExValue &low, const TExValue &high);
    void CancelRangeFilter();
    // The range as text ("Version >= 1 AND Version <= 5"; texts quoted).
    QString Filter() const { return m_filterText; }

    // Closes and opens again with control events off: a plain client data set keeps
    // its fields and loses its rows; a descendant that loads rows loads them again.
    void ResetData();

protected:
    void StateChanged() override;
    void DoBeforeClose() override;
    void DoBeforeDelete() override;
    void DoBeforePost() override;
    void DoBeforeRefresh() override;
    bool FilterRecord() override;

    bool ControlEventsOff() const { return m_controlEventCount > 0; }

private:
    void CheckBeforePost();
    void SaveHandlers();
    void RestoreHandlers();

    bool m_posting = false;
    TExDataSetOptions m_options{doConfirmDelete | doTrimOnPost};
    QString m_keyFieldNames;
    int m_controlEventCount = 0;

    struct SavedHandlers;
    std::unique_ptr<SavedHandlers> m_saved;
    QString m_savedKeyNames;
    QList<TExValue> m_savedKeyValues;
    QVector<TExValue> m_oldValues;

    QString m_filterText;
    QString m_rangeField;
    TExValue m_rangeLow, m_rangeHigh;
};

// The client data set with nothing added.
class TExClientDataSet : public TExCustomClientDataSet
{
    Q_OBJECT
public:
    using TExCustomClientDataSet::TExCustomClientDataSet;
};
