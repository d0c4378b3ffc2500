/*
 * Reads through the caller's readSome callback, taking at most maxBytes plus one byte, and hands
 * the bytes over only when a zero read ends it.
 */
#include "BoundedRead.h"

namespace Zel::Platform
{

RegularFileRead readAtMost (juce::int64 expectedSize, juce::int64 maxBytes,
                            const std::function<juce::int64 (char*, size_t)>& readSome,
                            juce::MemoryBlock& data)
{
    data.reset();

    if (expectedSize > maxBytes)
        return RegularFileRead::tooLarge;

    juce::MemoryOutputStream bytes;
    bytes.preallocate ((size_t) juce::jmax ((juce::int64) 0, expectedSize) + 1);
    char buffer[65536];

    // Up to one byte past the limit, to know a file that grew meanwhile.
    while ((juce::int64) bytes.getDataSize() <= maxBytes)
    {
        // With maxBytes 100 and 90 bytes held, it asks for 11: a 100-byte file then ends on a zero
        // read, while a 101st byte ends the loop as tooLarge.
        const auto wanted = juce::jmin ((juce::int64) sizeof (buffer), maxBytes + 1 - (juce::int64) bytes.getDataSize());
        const auto got = readSome (buffer, (size_t) wanted);

        if (got < 0)
            return RegularFileRead::notOpened;

        if (got == 0)
        {
            data.replaceAll (bytes.getData(), bytes.getDataSize());
            return RegularFileRead::read;
        }

        bytes.write (buffer, (size_t) got);
    }

    return RegularFileRead::tooLarge;
}

} // namespace Zel::Platform
