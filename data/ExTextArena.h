#pragma once

#include <QString>

// Texts of many values written one after another into shared blocks. Each text is a
// QString of its own that holds a reference on its block, so reading many rows makes
// one allocation per block instead of one per value, and a block is freed with the
// last text in it: a text kept after its data set closed stays valid. A text that
// is changed gets its own copy, as any shared QString does.
class TExTextArena
{
public:
    TExTextArena() = default;
    ~TExTextArena();
    TExTextArena(const TExTextArena &) = delete;
    TExTextArena &operator=(const TExTextArena &) = delete;

    // The text of size bytes each of which is one character (Latin-1, or plain ASCII
    // of any ASCII-compatible encoding): what QString::fromLatin1 gives.
    QString Latin1(const char *data, qsizetype size);

private:
    QStringPrivate m_block;  // the block being filled; the arena holds one reference
    char16_t *m_free = nullptr;
    qsizetype m_left = 0;  // code units left in the block
};
