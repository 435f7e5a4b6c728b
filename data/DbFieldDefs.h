/*
 * An ordered list of column descriptions from which a data set's fields are made. Add appends
 * without checking for duplicate names. IndexOf finds a column by name ignoring case, returns the
 * first match when names repeat, and returns -1 when none matches.
 */
#pragma once

#include "ExValue.h"

#include <QString>
#include <QVector>

// The description of one column of a data set, from which its field is made.
struct TFieldDef
{
    QString Name;
    TExFieldType DataType = TExFieldType::ftString;
    int Size = 0;
    bool Required = false;
};

class TFieldDefs
{
public:
    void Add(const QString &name, TExFieldType type, int size = 0, bool required = false)
    {
        m_items.append(TFieldDef{name, type, size, required});
    }
    void Clear() { m_items.clear(); }
    int Count() const { return static_cast<int>(m_items.size()); }
    const TFieldDef &operator[](int index) const { return m_items[index]; }
    int IndexOf(const QString &name) const
    {
        for (int i = 0; i < m_items.size(); ++i)
            if (m_items[i].Name.compare(name, Qt::CaseInsensitive) == 0)
                return i;
        return -1;
    }

private:
    QVector<TFieldDef> m_items;
};
