/*
 * Finds, fetches and adds the data set's named parameters; lookup is a linear scan that ignores
 * case.
 */
#include "DbParams.h"

#include "ExException.h"

TParam *TParams::FindParam(const QString &name) const
{
    for (const auto &p : m_items)
        if (p->Name.compare(name, Qt::CaseInsensitive) == 0)
            return p.get();
    return nullptr;
}

TParam &TParams::ParamByName(const QString &name) const
{
    TParam *p = FindParam(name);
    if (!p)
        throw Exception(QStringLiteral("Parâmetro não encontrado: %1").arg(name));
    return *p;
}

TParam &TParams::AddParam(const QString &name)
{
    if (TParam *p = FindParam(name))
        return *p;
    // Each parameter sits behind a unique_ptr, so references handed out earlier stay valid when
    // the vector grows.
    m_items.push_back(std::make_unique<TParam>(TParam{name, TExValue()}));
    return *m_items.back();
}
