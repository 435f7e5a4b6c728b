#pragma once

#include "ExMetaField.h"

#include <QString>
#include <memory>
#include <vector>

class QObject;

// One searchable field. A new one is offered by the one-line search panel and the
// record search dialog (ffFind) and by the multi-row filter (ffFilter).
class TExFilterField : public TExCustomMetaField
{
public:
    TExFilterField();
};

// The fields a search control offers, in order; owned by the control.
class TExFilterFields
{
public:
    explicit TExFilterFields(QObject *owner = nullptr) : m_owner(owner) {}

    QObject *Owner() const { return m_owner; }
    TExFilterField *Add();
    int Count() const { return static_cast<int>(m_items.size()); }
    TExFilterField *Items(int index) const { return m_items.at(static_cast<size_t>(index)).get(); }
    // Compared without regard to case; nullptr when absent.
    TExFilterField *FindField(const QString &fieldName) const;
    int IndexOf(const TExFilterField *field) const;
    void Clear() { m_items.clear(); }
    // A copy of every field of source (the fields of a derived collection included).
    template <typename Fields> void Assign(const Fields &source)
    {
        m_items.clear();
        for (int i = 0; i < source.Count(); ++i)
            Add()->Assign(*source.Items(i));
    }

private:
    QObject *m_owner;
    std::vector<std::unique_ptr<TExFilterField>> m_items;
};
