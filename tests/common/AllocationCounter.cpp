#include "AllocationCounter.h"

#include <cstddef>
#include <cstdlib>
#include <new>

// The test programs replace the global operator new so that a test can see
// whether a piece of code allocates. Outside a counter it only forwards to malloc.
namespace
{
thread_local bool counting = false;
thread_local long long allocations = 0;

void* allocate (std::size_t size, std::size_t alignment)
{
    if (counting)
        ++allocations;

    if (size == 0)
        size = 1;

    void* p = nullptr;

    if (alignment <= alignof (std::max_align_t))
        p = std::malloc (size);
    else if (posix_memalign (&p, alignment, size) != 0)
        p = nullptr;

    if (p == nullptr)
        throw std::bad_alloc();

    return p;
}
} // namespace

AllocationCounter::AllocationCounter() noexcept
{
    allocations = 0;
    counting = true;
}

AllocationCounter::~AllocationCounter() noexcept
{
    counting = false;
}

long long AllocationCounter::getCount() const noexcept
{
    return allocations;
}

// The array and nothrow forms of the standard library call these.
void* operator new (std::size_t size)
{
    return allocate (size, alignof (std::max_align_t));
}

void* operator new (std::size_t size, std::align_val_t alignment)
{
    return allocate (size, (std::size_t) alignment);
}

void operator delete (void* p) noexcept { std::free (p); }
void operator delete (void* p, std::size_t) noexcept { std::free (p); }
void operator delete (void* p, std::align_val_t) noexcept { std::free (p); }
void operator delete (void* p, std::size_t, std::align_val_t) noexcept { std::free (p); }
