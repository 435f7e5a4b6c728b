/*
 * Keeps the find fields, each owned by the list: the pointer Add returns stays valid until Remove
 * destroys that field.
 */
#include "ExFindField.h"

#include <algorithm>

TExFindField *TExFindFields::Add()
{
    m_items.push_back(std::make_unique<TExFindField>());
    return m_items.back().get();
}

void TExFindFields::Remove(TExFindField *field)
{
    std::erase_if(m_items, [field](const auto &f) { return f.get() == field; });
}
