#include "ExValueBlock.h"

#include <sys/mman.h>

#include <cstdint>
#include <new>

namespace {

constexpr size_t kHugePage = 2 * 1024 * 1024;

// Maps one huge page more than asked and gives back the parts before and after the
// first huge-page boundary, so the whole run can be placed on huge pages.
void *MapAligned(size_t bytes)
{
    void *mapped = mmap(nullptr, bytes + kHugePage, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto *start = static_cast<char *>(mapped);
    const size_t head = (kHugePage - reinterpret_cast<uintptr_t>(start) % kHugePage) % kHugePage;
    if (head > 0)
        munmap(start, head);
    munmap(start + head + bytes, kHugePage - head);
    return start + head;
}

} // namespace

std::unique_ptr<TExValueBlock> TExValueBlock::Make(size_t count)
{
    const size_t bytes = count * sizeof(TExValue);
    if (bytes < kHugePage)
        return std::unique_ptr<TExValueBlock>(new TExValueBlock(static_cast<TExValue *>(::operator new(bytes)), count, 0));
    // Mapped directly, not from the heap: a close gives the pages back to the system
    // at once, so opening a large data set again does not grow the process. From
    // malloc, the first such free raises its mapping threshold and later blocks land
    // in the heap, where the texts freed around them keep it from shrinking.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = MapAligned(rounded);
    madvise(memory, rounded, MADV_HUGEPAGE);
    return std::unique_ptr<TExValueBlock>(new TExValueBlock(static_cast<TExValue *>(memory), count, rounded));
}

TExValueBlock::~TExValueBlock()
{
    std::destroy_n(m_values, m_used);
    if (m_bytes == 0)
        ::operator delete(m_values);
    else
        munmap(m_values, m_bytes);
}

TExValue *TExValueBlock::Take(size_t n)
{
    Q_ASSERT(n <= Left());
    TExValue *values = m_values + m_used;
    std::uninitialized_default_construct_n(values, n);
    m_used += n;
    return values;
}
