#pragma once

#include "DbDataLink.h"

#include <QString>

class TExCustomDataSet;

// The link of a detail data set to its master: tells the detail when the master's
// rows, current row, key fields or active state change.
class TExMasterLink : public TDataLink
{
public:
    explicit TExMasterLink(TExCustomDataSet &detail) : m_detail(detail) {}

    QString FieldNames() const { return m_fieldNames; }
    void SetFieldNames(const QString &names);
    QStringList FieldList() const;

protected:
    void ActiveChanged() override;
    void DataSetChanged() override;
    void RecordChanged(TField *field) override;

private:
    TExCustomDataSet &m_detail;
    QString m_fieldNames;
};
