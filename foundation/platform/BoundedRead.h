#pragma once

#include "Platform.h"

#include <functional>

namespace Zel::Platform
{

/** The reading half of readRegularFile, shared by both systems: reads through
    readSome (which fills the buffer it is given and returns the bytes read, 0
    at the end, -1 on a failure) until the end, or until more than maxBytes
    came. expectedSize: the file's size as the system gave it, for the first
    allocation. data gets the bytes only when the result is read.
*/
RegularFileRead readAtMost (juce::int64 expectedSize, juce::int64 maxBytes,
                            const std::function<juce::int64 (char* buffer, size_t size)>& readSome,
                            juce::MemoryBlock& data);

} // namespace Zel::Platform
