/*
 * Keeps prepared statements in a list ordered by when they were given back, newest first, with a
 * multi-hash from text to list positions so Take finds one without a scan and Trim drops from the
 * back. Ownership moves out through Take and in through Give; whatever is not kept goes to Free,
 * which hands it to the owner's callback.
 */
#include "ExIBStatementCache.h"

void TExIBStatementCache::SetCapacity(int capacity)
{
    // A negative capacity counts as 0, so every later Give frees at once.
    m_capacity = std::max(0, capacity);
    Trim();
}

std::unique_ptr<TExIBPrepared> TExIBStatementCache::Take(const QString &text)
{
    const auto found = m_byText.find(text);
    if (found == m_byText.end())
        return {};
    const TList::iterator kept = found.value();
    m_byText.erase(found);
    std::unique_ptr<TExIBPrepared> prepared = std::move(*kept);
    m_kept.erase(kept);
    return prepared;
}

void TExIBStatementCache::Give(std::unique_ptr<TExIBPrepared> prepared)
{
    if (!prepared || !prepared->Statement || prepared->Generation != m_generation || !prepared->Reusable() ||
        m_capacity == 0) {
        Free(std::move(prepared));
        return;
    }
    // Copied before the move below empties prepared.
    const QString text = prepared->Text;
    m_kept.push_front(std::move(prepared));
    m_byText.insert(text, m_kept.begin());
    Trim();
}

void TExIBStatementCache::Clear()
{
    // Raised first, so statements now in use fail Give's generation check and are freed.
    ++m_generation;
    m_byText.clear();
    TList kept;
    kept.swap(m_kept);
    for (std::unique_ptr<TExIBPrepared> &prepared : kept)
        Free(std::move(prepared));
}

void TExIBStatementCache::Trim()
{
    while (Count() > m_capacity) {
        const TList::iterator oldest = std::prev(m_kept.end());
        // Removes only the entry pointing at this node; other kept statements of the same text
        // stay findable.
        m_byText.remove((*oldest)->Text, oldest);
        std::unique_ptr<TExIBPrepared> prepared = std::move(*oldest);
        m_kept.erase(oldest);
        Free(std::move(prepared));
    }
}

void TExIBStatementCache::Free(std::unique_ptr<TExIBPrepared> prepared)
{
    if (prepared && m_free)
        m_free(*prepared);
}
