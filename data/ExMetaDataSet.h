#pragma once

#include "ExDataSet.h"
#include "ExMetadata.h"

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

    // "{DateTime}", "{Date}", "{Time}" and "{Session.<name>}" replaced (any case).
    static QString ExpandDefault(const QString &text);

protected:
    void InternalInitFieldDefs() override;
    void DoAfterOpen() override;
    void DoBeforePost() override;
    void DoOnNewRecord() override;
    void InternalRefresh() override;
    void InternalDelete() override;
    void InternalPost() override;

private:
    QString MasterCondition() const;
    bool MasterHasRows() const;
    void AddCalculatedFields();
    void ApplyMetadataToFields();
    void ApplyCharacterRules();

    TExMetadata *m_metadata;
    bool m_structureOnly = false;
};
