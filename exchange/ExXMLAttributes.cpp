/*
 * Index and name look-ups go through the shared list helpers. SetValue matches names
 * case-sensitively, so a name that differs only in case is appended beside the existing attribute.
 */
#include "ExXMLAttributes.h"

#include "ExXMLList.h"

TExXMLAttribute *TExXMLAttributes::Items(int index) const
{
    return XMLItemAt(m_items, index);
}

TExXMLAttribute *TExXMLAttributes::Find(const QString &name, bool caseSensitive) const
{
    return XMLFindByName(m_items, name, caseSensitive);
}

void TExXMLAttributes::SetValue(const QString &name, const QString &value)
{
    if (TExXMLAttribute *item = Find(name, true))
        item->Value = value;
    else
        m_items.push_back(std::make_unique<TExXMLAttribute>(name, value));
}
