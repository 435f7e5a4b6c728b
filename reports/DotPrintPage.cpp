#include "DotPrintPage.h"

#include "ExDialogs.h"

#include <algorithm>

namespace {

bool Below33(QChar c) { return c.unicode() < 33; }

bool Before(const TWrittenText &a, const TWrittenText &b)
{
    return a.Row() < b.Row() || (a.Row() == b.Row() && a.Col() < b.Col());
}

} // namespace

qsizetype LeadingBelow33(const QString &text)
{
    qsizetype n = 0;
    while (n < text.size() && Below33(text.at(n)))
        ++n;
    return n;
}

QString TrimBelow33(const QString &text)
{
    const qsizetype start = LeadingBelow33(text);
    qsizetype end = text.size();
    while (end > start && Below33(text.at(end - 1)))
        --end;
    return text.mid(start, end - start);
}

void TWrittenText::SetText(const QString &value)
{
    m_text = TrimBelow33(value);
}

const TWrittenText &TWrittenTextList::Items(qsizetype index) const
{
    if (index < 0 || index >= Count())
        RaiseError(QStringLiteral("Item não encontrado!"));
    return m_items[std::size_t(index)];
}

void TWrittenTextList::Add(TWrittenText text)
{
    // Texts mostly arrive in reading order: the end is the usual place.
    if (m_items.empty() || !Before(text, m_items.back())) {
        m_items.push_back(std::move(text));
        return;
    }
    // Before the first text that lies after it, so equal cells keep their order.
    const auto at = std::upper_bound(m_items.begin(), m_items.end(), text, Before);
    m_items.insert(at, std::move(text));
}
