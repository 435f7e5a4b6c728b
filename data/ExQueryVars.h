#pragma once

#include <QString>
#include <memory>
#include <vector>

// The parameters or the result columns of a statement, rebuilt by the statement
// when its text or result set changes.
template <class T> class TExQueryVars
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    T &Items(int index) const { return *m_items.at(static_cast<size_t>(index)); }
    T &operator[](int index) const { return Items(index); }
    // The first one whose name equals name ignoring case, or nullptr.
    T *Find(const QString &name) const
    {
        for (const auto &item : m_items)
            if (item->Name().compare(name, Qt::CaseInsensitive) == 0)
                return item.get();
        return nullptr;
    }
    void Add(std::unique_ptr<T> item) { m_items.push_back(std::move(item)); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<T>> m_items;
};
