/*
 * Reads file attributes and contents on Windows. One attribute lookup serves link detection,
 * clearing the read-only flag and screening reads. readRegularFile then opens a shared handle,
 * checks on that handle what it really is, and passes the size and a ReadFile callback to
 * readAtMost for the bounded read.
 */
#include "../BoundedRead.h"
#include "WindowsHeaders.h"

namespace Zel::Platform
{

namespace
{
    // An empty path gives INVALID_FILE_ATTRIBUTES, so callers treat it like a file that cannot be
    // found.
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

    // Link entries (reparse points) are refused rather than changed.
    if (attributes == INVALID_FILE_ATTRIBUTES || (attributes & FILE_ATTRIBUTE_REPARSE_POINT) != 0)
        return false;

    if ((attributes & FILE_ATTRIBUTE_READONLY) == 0)
        return true;

    // Only these may be passed back to SetFileAttributesW; none left means "normal".
    constexpr DWORD settable = FILE_ATTRIBUTE_ARCHIVE | FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED | FILE_ATTRIBUTE_OFFLINE | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_TEMPORARY;
    // For example, READONLY|ARCHIVE keeps ARCHIVE; READONLY alone keeps nothing, so NORMAL is set,
    // which also clears read-only.
    const auto kept = attributes & settable;

    return SetFileAttributesW (fileOrFolder.getFullPathName().toWideCharPointer(), kept != 0 ? kept : FILE_ATTRIBUTE_NORMAL) != 0;
}

RegularFileRead readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    // Emptied first, so that each return before the read leaves data empty.
    data.reset();
    const auto attributes = getAttributes (file);

    if (attributes == INVALID_FILE_ATTRIBUTES)
        return RegularFileRead::notOpened;

    if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        return RegularFileRead::notRegular;

    // Shared with writers and renames, as JUCE opens files: a writer replaces the list whole.
    auto handle = CreateFileW (file.getFullPathName().toWideCharPointer(), GENERIC_READ,
                               FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr, OPEN_EXISTING,
                               FILE_ATTRIBUTE_NORMAL, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return RegularFileRead::notOpened;

    BY_HANDLE_FILE_INFORMATION info {};
    LARGE_INTEGER size {};
    auto result = RegularFileRead::notOpened;

    // Checked again on the open handle: the path may have changed since the attribute lookup, and
    // a device or pipe name is not a disk file.
    if (GetFileType (handle) != FILE_TYPE_DISK)
        result = RegularFileRead::notRegular;
    else if (GetFileInformationByHandle (handle, &info) == 0 || GetFileSizeEx (handle, &size) == 0)
        result = RegularFileRead::notOpened;
    else if ((info.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0)
        result = RegularFileRead::notRegular;
    else
        result = readAtMost ((juce::int64) size.QuadPart, maxBytes, [handle] (char* buffer, size_t wanted) {
            DWORD got = 0;
            return ReadFile (handle, buffer, (DWORD) wanted, &got, nullptr) != 0 ? (juce::int64) got : (juce::int64) -1;
        }, data);

    // The handle is closed on every path once it has been opened.
    CloseHandle (handle);
    return result;
}

} // namespace Zel::Platform
