#pragma once

#include "ExMetaField.h"

#include <QObject>
#include <QStringList>
#include <memory>
#include <vector>

// One table as the windows see it: where rows are read from (with joins) and
// written to, fixed and user filters, the sort order and its fields; builds the
// SELECT, the single-row refresh, the INSERT, the UPDATE and the DELETE.
class TExMetadata : public QObject
{
    Q_OBJECT
public:
    explicit TExMetadata(QObject *owner = nullptr);
    ~TExMetadata() override;

    QString TableName() const { return m_tableName; }
    void SetTableName(const QString &v) { m_tableName = v; }
    // The table written by INSERT, UPDATE and DELETE; empty means TableName.
    QString UpdateTable() const { return m_updateTable; }
    void SetUpdateTable(const QString &v) { m_updateTable = v; }
    QStringList &Joins() { return m_joins; }
    const QStringList &Joins() const { return m_joins; }
    void SetJoins(const QStringList &v) { m_joins = v; }
    QString ConstFilter() const { return m_constFilter; }
    void SetConstFilter(const QString &v) { m_constFilter = v; }
    QString Filter() const { return m_filter; }
    void SetFilter(const QString &v) { m_filter = v; }
    QString Order() const { return m_order; }
    void SetOrder(const QString &v) { m_order = v; }

    int FieldCount() const { return static_cast<int>(m_fields.size()); }
    TExMetaField &Field(int index) const { return *m_fields.at(static_cast<size_t>(index)); }
    TExMetaField &AddField();
    void ClearFields() { m_fields.clear(); }
    // Copies another description's fields.
    void SetFields(const TExMetadata &source);
    int IndexOf(const QString &fieldName) const;
    TExMetaField *FindField(const QString &fieldName) const;
    void SetModified(bool value);

    QString BuildSelect(const QString &condition = QString()) const;
    QString BuildRefreshSelect(const QString &condition = QString()) const;
    QString BuildInsert() const;
    // Writes the modified columns of the row with the key read, only while it still
    // holds the values read of those columns.
    QString BuildUpdate() const;
    QString BuildDelete() const;

    // ((A)) AND (B): each condition that is not blank, in order.
    static QString CombineConditions(const QStringList &conditions);

private:
    void CheckBuild() const;
    QString WriteTable() const;
    // The joins as one text, each line ended by a line break.
    QString JoinsText() const;
    QStringList ColumnList() const;
    QString KeyCondition(const QString &prefix, bool byColumnName) const;

    QString m_tableName, m_updateTable, m_constFilter, m_filter, m_order;
    QStringList m_joins;
    std::vector<std::unique_ptr<TExMetaField>> m_fields;
};
