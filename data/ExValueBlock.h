#pragma once

#include "ExValue.h"

#include <cstddef>
#include <memory>

// A run of values that rows of a data set share. Large runs are placed on huge
// pages when the system offers them: a data set of many rows then touches its new
// memory a few times instead of once per 4 KB page.
class TExValueBlock
{
public:
    static std::unique_ptr<TExValueBlock> Make(size_t count);
    ~TExValueBlock();
    TExValueBlock(const TExValueBlock &) = delete;
    TExValueBlock &operator=(const TExValueBlock &) = delete;

    TExValue *Values() const { return m_values; }

private:
    TExValueBlock(TExValue *values, size_t count, size_t bytes) : m_values(values), m_count(count), m_bytes(bytes) {}

    TExValue *m_values;
    size_t m_count;
    size_t m_bytes;  // the mapping's length; 0: allocated with new[]
};
