/*
 * Gives a file's last write time in milliseconds since 1970, or 0 when the path is empty or its
 * attributes cannot be read.
 */
#include "../Platform.h"
#include "WindowsHeaders.h"

namespace Zel::Platform
{

juce::int64 getFileModificationTimeMs (const juce::File& file)
{
    const auto path = file.getFullPathName();
    WIN32_FILE_ATTRIBUTE_DATA info;

    if (path.isEmpty() || ! GetFileAttributesExW (path.toWideCharPointer(), GetFileExInfoStandard, &info))
        return 0;

    // FILETIME counts 100 ns steps since 1601-01-01 UTC.
    constexpr juce::int64 stepsFrom1601To1970 = 116444736000000000LL;
    const auto steps = (juce::int64) (((juce::uint64) info.ftLastWriteTime.dwHighDateTime << 32) | info.ftLastWriteTime.dwLowDateTime);

    // For example, 25,000,000 steps past the offset is 2.5 seconds, and dividing by 10,000 gives
    // 2,500 ms.
    return (steps - stepsFrom1601To1970) / 10000;
}

} // namespace Zel::Platform
