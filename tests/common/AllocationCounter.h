#pragma once

/** Counts the allocations through operator new (every form) that the calling
    thread makes while an instance lives, for tests of real-time code paths.
    Direct malloc calls are not seen. Counters do not nest: one per thread.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    /** Allocations made by this thread since construction. */
    long long getCount() const noexcept;

private:
    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
