#include "ExValueBlock.h"

#include <malloc.h>
#include <sys/mman.h>

#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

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

// Mappings of closed data sets, kept for the next large blocks: a fresh page costs a
// fault and a clearing, which made up most of a reopen beyond the fetch itself.
// Kept pages are marked free, so the system takes them back whenever it needs them
// (they then come back cleared); past the limit, mappings are given back at once.
class TMappingPool
{
public:
    void *Take(size_t bytes)
    {
        const std::lock_guard lock(m_mutex);
        for (auto it = m_free.rbegin(); it != m_free.rend(); ++it) {
            if (it->Bytes == bytes) {
                void *memory = it->Memory;
                m_free.erase(std::next(it).base());
                m_bytes -= bytes;
                return memory;
            }
        }
        return nullptr;
    }

    void Give(void *memory, size_t bytes)
    {
        if (bytes > kLimit) {
            munmap(memory, bytes);
            return;
        }
        madvise(memory, bytes, MADV_FREE);
        const std::lock_guard lock(m_mutex);
        while (m_bytes + bytes > kLimit) {  // the oldest go first
            munmap(m_free.front().Memory, m_free.front().Bytes);
            m_bytes -= m_free.front().Bytes;
            m_free.erase(m_free.begin());
        }
        m_free.push_back({memory, bytes});
        m_bytes += bytes;
    }

private:
    static constexpr size_t kLimit = size_t(512) * 1024 * 1024;
    struct Mapping
    {
        void *Memory;
        size_t Bytes;
    };
    std::mutex m_mutex;
    std::vector<Mapping> m_free;
    size_t m_bytes = 0;
};

// Never destroyed: blocks of data sets that outlive static destruction still give
// their mappings back.
TMappingPool &Pool()
{
    static auto *pool = new TMappingPool;
    return *pool;
}

} // namespace

std::unique_ptr<TExValueBlock> TExValueBlock::Make(size_t count)
{
    const size_t bytes = count * sizeof(TExValue);
    if (bytes < kHugePage)
        return std::unique_ptr<TExValueBlock>(new TExValueBlock(static_cast<TExValue *>(::operator new(bytes)), count, 0));
    // Mapped directly, not from the heap: a close hands the pages to the pool or back
    // to the system, so opening a large data set again does not grow the process.
    // From malloc, the first such free raises its mapping threshold and later blocks
    // land in the heap, where the texts freed around them keep it from shrinking.
    const size_t rounded = (bytes + kHugePage - 1) / kHugePage * kHugePage;
    void *memory = Pool().Take(rounded);
    if (!memory) {
        memory = MapAligned(rounded);
        madvise(memory, rounded, MADV_HUGEPAGE);
    }
    return std::unique_ptr<TExValueBlock>(new TExValueBlock(static_cast<TExValue *>(memory), count, rounded));
}

TExValueBlock::~TExValueBlock()
{
    std::destroy_n(m_values, m_used);
    if (m_bytes == 0)
        ::operator delete(m_values);
    else
        Pool().Give(m_values, m_bytes);
}

TExValue *TExValueBlock::Take(size_t n)
{
    Q_ASSERT(n <= Left());
    TExValue *values = m_values + m_used;
    std::uninitialized_default_construct_n(values, n);
    m_used += n;
    return values;
}

void ExKeepFreedHeap()
{
    mallopt(M_TRIM_THRESHOLD, 256 * 1024 * 1024);
}
