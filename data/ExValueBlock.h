#pragma once

#include "ExValue.h"

#include <cstddef>
#include <memory>

// A run of values that rows of a data set share. Slots are constructed as they are
// handed out, so a fresh block is written once, row by row, instead of being
// constructed whole first. Large runs are placed on huge pages when the system
// offers them: a data set of many rows then touches its new memory a few times
// instead of once per 4 KB page. Their mappings are kept, up to a limit, for the
// blocks of the next data sets.
class TExValueBlock
{
public:
    static std::unique_ptr<TExValueBlock> Make(size_t count);
    ~TExValueBlock();
    TExValueBlock(const TExValueBlock &) = delete;
    TExValueBlock &operator=(const TExValueBlock &) = delete;

    // Slots not handed out yet.
    size_t Left() const { return m_count - m_used; }
    // The next n slots (n <= Left()), each NULL.
    TExValue *Take(size_t n);

private:
    TExValueBlock(TExValue *values, size_t count, size_t bytes) : m_values(values), m_count(count), m_bytes(bytes) {}

    TExValue *m_values;
    size_t m_count;
    size_t m_used = 0;  // slots constructed, from the start
    size_t m_bytes;     // the mapping's length; 0: from the heap
};

// Keeps up to 256 MB of freed heap in the process instead of giving it back to the
// system at every close: the texts of the next data set then reuse pages already
// mapped, where fresh ones cost a fault and a clearing each. Peak memory does not
// grow; memory after a close stays. The program calls it once at start.
void ExKeepFreedHeap();
