/*
 * Counts the heap allocations of the current thread. Each allocation entry point is replaced by
 * one that bumps the thread's active counter and then forwards to glibc's own entry point.
 * Constructing an AllocationCounter makes its count the active one and saves the one before. The
 * destructor puts the saved one back, so nested counters must end in the reverse order of their
 * construction.
 */
#include "AllocationCounter.h"

#include <cstddef>

namespace
{
// Null means that no counter is active on this thread, so its allocations go uncounted.
thread_local long long* activeCounter = nullptr;
}

// Under AddressSanitizer the sanitizer owns malloc: nothing is interposed.
#if ! defined(__SANITIZE_ADDRESS__) && ! defined(__SANITIZE_THREAD__)

// glibc's own entry points; the definitions below interpose on every allocation
// of the test program (libraries included) and forward to them.
extern "C"
{
    void* __libc_malloc (std::size_t);
    void* __libc_calloc (std::size_t, std::size_t);
    void* __libc_realloc (void*, std::size_t);
    void* __libc_memalign (std::size_t, std::size_t);
}

namespace
{
inline void countOne() noexcept
{
    if (activeCounter != nullptr)
        ++*activeCounter;
}
} // namespace

extern "C"
{
    void* malloc (std::size_t size)
    {
        countOne();
        return __libc_malloc (size);
    }

    void* calloc (std::size_t count, std::size_t size)
    {
        countOne();
        return __libc_calloc (count, size);
    }

    void* realloc (void* block, std::size_t size)
    {
        // Every call counts once, whether it grows, shrinks or moves the block.
        countOne();
        return __libc_realloc (block, size);
    }

    void* memalign (std::size_t alignment, std::size_t size)
    {
        countOne();
        return __libc_memalign (alignment, size);
    }

    void* aligned_alloc (std::size_t alignment, std::size_t size)
    {
        countOne();
        return __libc_memalign (alignment, size);
    }

    int posix_memalign (void** result, std::size_t alignment, std::size_t size)
    {
        countOne();
        *result = __libc_memalign (alignment, size);
        return *result != nullptr || size == 0 ? 0 : 12; // ENOMEM
    }
}

#endif

AllocationCounter::AllocationCounter() noexcept
    : previous (activeCounter)
{
    // From here until destruction, only this instance counts; the outer counter pauses.
    activeCounter = &count;
}

AllocationCounter::~AllocationCounter() noexcept
{
    activeCounter = previous;
}
