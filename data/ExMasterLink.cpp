/*
 * Passes the master's notices on to the detail as MasterChanged: a new active state, new rows, a
 * new key-field list, or a record change that touches the whole row or one of the key fields.
 */
#include "ExMasterLink.h"

#include "DbField.h"
#include "ExDataSet.h"

void TExMasterLink::SetFieldNames(const QString &names)
{
    if (names == m_fieldNames)
        return;
    m_fieldNames = names;
    m_detail.MasterChanged();
}

QStringList TExMasterLink::FieldList() const
{
    QStringList list;
    // Names are split on semicolons, trimmed, and blanks dropped, so "ID; ;NAME" gives ID and
    // NAME.
    for (const QString &name : m_fieldNames.split(QLatin1Char(';'), Qt::SkipEmptyParts))
        if (!name.trimmed().isEmpty())
            list.append(name.trimmed());
    return list;
}

void TExMasterLink::ActiveChanged()
{
    m_detail.MasterChanged();
}

void TExMasterLink::DataSetChanged()
{
    m_detail.MasterChanged();
}

void TExMasterLink::RecordChanged(TField *field)
{
    // A null field stands for the whole record; otherwise only a key field, matched without case,
    // reaches the detail.
    if (!field || FieldList().contains(field->FieldName(), Qt::CaseInsensitive))
        m_detail.MasterChanged();
}
