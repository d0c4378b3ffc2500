#pragma once

/** Counts heap allocations (malloc, calloc, realloc and everything built on
    them, operator new included) made by the calling thread while a Scope lives.
*/
namespace AllocationCounter
{

class Scope
{
public:
    Scope();
    ~Scope();

    long getCount() const noexcept { return count; }

private:
    long count = 0;
    long* previous = nullptr;
};

} // namespace AllocationCounter
