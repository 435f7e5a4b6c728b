#pragma once

#include <QString>
#include <QStringList>

class TExFindFields;

// What the record search's SELECT is made of.
struct TExFindQuery
{
    QString TableName;
    QStringList Joins;
    QString Condition;    // the search panel's condition
    QString ConstFilter;  // an AND chain, always added
    QString OrderBy;      // the search panel's order
    QString SubOrder;
    QString Rows;
    bool Required = false;
};

// SELECT Origin AS FieldName,... FROM table joins WHERE condition AND const ORDER BY
// ... ROWS ...; an empty condition with Required raises "Filtro requerido. ...".
QString BuildFindSelect(const TExFindFields &fields, const TExFindQuery &query);
// True when the condition has an OR outside parentheses and quotes.
bool HasTopLevelOr(const QString &condition);
// The layout section: "user:table", or either part alone when the other is empty.
QString FindLayoutSection(const QString &userName, const QString &iniSection, const QString &tableName);
// Window sizes up to the minimum are stored as the minimum.
inline int FindDialogSize(int value, int minimum)
{
    return value <= minimum ? minimum : value;
}
