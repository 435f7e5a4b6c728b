#include "ExValueBlock.h"

#include <sys/mman.h>

#include <new>

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;

} // namespace

std::unique_ptr<TExValueBlock> TExValueBlock::Make(size_t count)
{
    const size_t bytes = count * sizeof(TExValue);
    if (bytes < kHugePage)
        return std::unique_ptr<TExValueBlock>(new TExValueBlock(new TExValue[count], count, 0));
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = std::aligned_alloc(kHugePage, rounded);
    if (!memory)
        throw std::bad_alloc();
    madvise(memory, rounded, MADV_HUGEPAGE);
    auto *values = static_cast<TExValue *>(memory);
    std::uninitialized_default_construct_n(values, count);
    return std::unique_ptr<TExValueBlock>(new TExValueBlock(values, count, rounded));
}

TExValueBlock::~TExValueBlock()
{
    if (m_bytes == 0) {
        delete[] m_values;
        return;
    }
    std::destroy_n(m_values, m_count);
    std::free(m_values);
}
