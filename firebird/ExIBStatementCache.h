#pragma once

#include "ExIBPrepared.h"

#include <QMultiHash>
#include <functional>
#include <list>
#include <memory>

// The statements a connection keeps prepared after their users let them go, keyed by
// their text, for the next statement of the same text: a window opened again, a
// print-out run again or a check made on every post does not make the engine
// prepare what it prepared before. At most Capacity are kept; the one let go
// longest ago goes first. Clear frees them all, and a statement prepared before a
// Clear is freed when its user lets it go instead of being kept.
class TExIBStatementCache
{
public:
    static constexpr int DefaultCapacity = 100;

    TExIBStatementCache() = default;
    TExIBStatementCache(const TExIBStatementCache &) = delete;
    TExIBStatementCache &operator=(const TExIBStatementCache &) = delete;

    // How the owner frees a statement it no longer keeps (through its own calls, so
    // that a server's request bound holds for them too); unset, the statement frees
    // itself.
    void SetFree(std::function<void(TExIBPrepared &)> free) { m_free = std::move(free); }

    int Capacity() const { return m_capacity; }
    // A smaller capacity frees the oldest at once; 0 keeps nothing.
    void SetCapacity(int capacity);
    // Statements kept now.
    int Count() const { return static_cast<int>(m_kept.size()); }
    // Counts the Clears, so that what was prepared before one is known.
    quint64 Generation() const { return m_generation; }

    // A kept statement of the text, handed over to the caller; null when none is kept.
    std::unique_ptr<TExIBPrepared> Take(const QString &text);
    // Keeps a statement its user let go (its cursor closed); frees it instead when it
    // is of no reusable kind or was prepared before the last Clear.
    void Give(std::unique_ptr<TExIBPrepared> prepared);
    // Frees every statement kept; those in use are freed when they are given back.
    void Clear();

private:
    using TList = std::list<std::unique_ptr<TExIBPrepared>>;
    void Trim();
    void Free(std::unique_ptr<TExIBPrepared> prepared);

    TList m_kept;  // the one given back last first
    QMultiHash<QString, TList::iterator> m_byText;
    int m_capacity = DefaultCapacity;
    quint64 m_generation = 0;
    std::function<void(TExIBPrepared &)> m_free;
};
