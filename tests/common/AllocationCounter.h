#pragma once

/** Counts the heap allocations that the calling thread makes while an instance
    lives: malloc, calloc, realloc and the aligned forms, so operator new and the
    storage of JUCE's containers (juce::MidiBuffer, juce::Array) are all seen.
    Counters nest: an inner one counts only while it lives, then the outer one
    goes on. Under AddressSanitizer the sanitizer owns malloc and every count
    stays 0; the plain build does the counting.
*/
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter() noexcept;

    /** Allocations made by this thread since construction. */
    long long getCount() const noexcept { return count; }

private:
    long long count = 0;
    long long* previous = nullptr;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
