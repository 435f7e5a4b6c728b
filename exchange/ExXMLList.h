/*
 * Both helpers return pointers into the list, which still owns the items; an index out of range or
 * a name not found gives null.
 */
#pragma once

#include <QString>
#include <memory>
#include <vector>

// The look-ups that the node and attribute lists share.
template <typename T> T *XMLItemAt(const std::vector<std::unique_ptr<T>> &items, int index)
{
    return index >= 0 && static_cast<size_t>(index) < items.size() ? items[static_cast<size_t>(index)].get() : nullptr;
}

template <typename T>
T *XMLFindByName(const std::vector<std::unique_ptr<T>> &items, const QString &name, bool caseSensitive)
{
    const Qt::CaseSensitivity cs = caseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (const auto &item : items) {
        // When several items share a name, the first in list order is returned.
        if (item->Name.compare(name, cs) == 0)
            return item.get();
    }
    return nullptr;
}
