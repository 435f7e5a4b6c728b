#pragma once

#include "ExValue.h"

#include <QString>
#include <memory>
#include <vector>

// A named value that a data set hands to the statements it runs.
struct TParam
{
    QString Name;
    TExValue Value;

    void SetValue(const TExValue &v) { Value = v; }
    void Clear() { Value = TExValue(); }
};

// The data set's parameters, found by name without case.
class TParams
{
public:
    int Count() const { return static_cast<int>(m_items.size()); }
    TParam &operator[](int index) const { return *m_items.at(static_cast<size_t>(index)); }
    TParam *FindParam(const QString &name) const;
    // Raises "Parâmetro não encontrado: %s" when missing.
    TParam &ParamByName(const QString &name) const;
    // Adds the name unless it is there already.
    TParam &AddParam(const QString &name);
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<TParam>> m_items;
};
