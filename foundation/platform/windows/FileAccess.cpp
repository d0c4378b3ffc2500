#include "../Platform.h"
#include "WindowsHeaders.h"

namespace Zel::Platform
{

namespace
{
    DWORD getAttributes (const juce::File& file)
    {
        const auto path = file.getFullPathName();
        return path.isEmpty() ? INVALID_FILE_ATTRIBUTES : GetFileAttributesW (path.toWideCharPointer());
    }
}

bool isLinkEntry (const juce::File& fileOrFolder)
{
    const auto attributes = getAttributes (fileOrFolder);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0;
}

bool makeWritableByOwner (const juce::File& fileOrFolder)
{
    const auto attributes = getAttributes (fileOrFolder);

    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;

    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return true;

    // Only these may be passed back to SetFileAttributesW; none left means "normal".
    constexpr DWORD settable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;
    const auto kept = attributes & settable;

    return SetFileAttributesW (fileOrFolder.getFullPathName().toWideCharPointer(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL) != 0;
}

} // namespace Zel::Platform
