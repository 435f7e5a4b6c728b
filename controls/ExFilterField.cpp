/*
 * Makes search fields that both the search panel and the filter offer, and keeps them in order
 * with owned lifetimes, looking them up by name or by pointer.
 */
#include "ExFilterField.h"

TExFilterField::TExFilterField()
{
    SetFlags(TExMetaFieldFlags(ffFind) | ffFilter);
}

TExFilterField *TExFilterFields::Add()
{
    m_items.push_back(std::make_unique<TExFilterField>());
    return m_items.back().get();
}

TExFilterField *TExFilterFields::FindField(const QString &fieldName) const
{
    // The first field whose name matches wins.
    for (const auto &f : m_items)
        if (f->FieldName().compare(fieldName, Qt::CaseInsensitive) == 0)
            return f.get();
    return nullptr;
}

int TExFilterFields::IndexOf(const TExFilterField *field) const
{
    for (size_t i = 0; i < m_items.size(); ++i)
        if (m_items[i].get() == field)
            return static_cast<int>(i);
    return -1;
}
