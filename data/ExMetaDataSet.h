#pragma once

#include "ExDataSet.h"
#include "ExMetadata.h"

#include <functional>

class EIBDatabaseError;

// The write-through data set of list and edit windows: its fields, its five
// statements, the defaults of new rows and the character rules applied before a
// post all come from one table description.
class TExMetaDataSet : public TExCustomDataSet
{
    Q_OBJECT
public:
    explicit TExMetaDataSet(QObject *owner = nullptr);
    ~TExMetaDataSet() override;

    TExMetadata &Metadata() { return *m_metadata; }

    // Opens with the fields and no rows; no statement reaches the database.
    void OpenEmpty();

    void SetActive(bool value) override;
    // A post whose commit met a network failure (the row may be stored or not) reads
    // the row again by its key: stored as it was posted, it ends its edit or insert as
    // a stored row; otherwise it stays as typed. The error passes on either way, and
    // until the row is known the next post reads it first, so a retry never writes
    // it twice. A post refused because a unique value of the row was taken meanwhile
    // (by another connection) is made again, a few times at most, while OnValueTaken
    // gives the row another value.
    void Post() override;

    // The row's write met a unique value another row holds: the handler gives the row
    // a new one and returns true to post again, or false to let the error pass on.
    std::function<bool(TExMetaDataSet *sender, const EIBDatabaseError &error)> OnValueTaken;

    // "{DateTime}", "{Date}", "{Time}" and "{Session.<name>}" replaced (any case).
    static QString ExpandDefault(const QString &text);

protected:
    void InternalInitFieldDefs() override;
    void DoAfterOpen() override;
    void DoBeforePost() override;
    void DoOnNewRecord() override;
    void DoAfterCancel() override;
    void InternalRefresh() override;
    void InternalDelete() override;
    void InternalPost() override;

private:
    // True when the row in doubt was found stored as posted and now stands as stored.
    bool ReadRowInDoubt();
    void PostOnce();
    QString MasterCondition() const;
    bool MasterHasRows() const;
    void AddCalculatedFields();
    void ApplyMetadataToFields();
    void ApplyCharacterRules();

    TExMetadata *m_metadata;
    bool m_structureOnly = false;
    bool m_rowInDoubt = false;
};
