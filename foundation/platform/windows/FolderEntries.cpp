/*
 * Lists folders and identifies files on Windows. Entries come from a FindFirstFileW pattern
 * search. Identity and version come from one attribute-only handle, opened with links followed:
 * the volume serial and file index name the file, and the version adds its size and last write
 * time. canRead tries to list a folder or open a file for reading, and reports only whether that
 * worked.
 */
#include "../Platform.h"
#include "WindowsHeaders.h"

namespace Zel::Platform
{

namespace
{
    // Attributes only; folders too (FILE_FLAG_BACKUP_SEMANTICS); links followed.
    HANDLE openForAttributes (const juce::File& fileOrFolder, DWORD access)
    {
        const auto path = fileOrFolder.getFullPathName();

        if (path.isEmpty())
            return INVALID_HANDLE_VALUE;

        // Sharing every mode lets the handle open while others read, write or delete the file, and
        // it does not block them.
        return CreateFileW (path.toWideCharPointer(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                            nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    }

    // The system's information on a file or folder, links followed.
    bool getInformation (const juce::File& fileOrFolder, BY_HANDLE_FILE_INFORMATION& info)
    {
        auto handle = openForAttributes (fileOrFolder, FILE_READ_ATTRIBUTES);

        if (handle == INVALID_HANDLE_VALUE)
            return false;

        const auto ok = GetFileInformationByHandle (handle, &info) != 0;
        CloseHandle (handle);
        return ok;
    }

    // For example, high 1 and low 5 give 4294967301.
    juce::uint64 joined (DWORD high, DWORD low)
    {
        return (((juce::uint64) high) << 32) | (juce::uint64) low;
    }

    juce::String identityOf (const BY_HANDLE_FILE_INFORMATION& info)
    {
        // Volume serial and file index together name one file, so two paths that lead to the same
        // file give the same text.
        return juce::String ((juce::uint64) info.dwVolumeSerialNumber) + ":" + juce::String (joined (info.nFileIndexHigh, info.nFileIndexLow));
    }
}

bool listFolder (const juce::File& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    const auto path = folder.getFullPathName();

    if (path.isEmpty())
        return false;

    WIN32_FIND_DATAW found;
    // The "*" pattern matches every entry, "." and ".." included, and the loop skips those two.
    const auto pattern = folder.getChildFile ("*").getFullPathName();
    auto handle = FindFirstFileW (pattern.toWideCharPointer(), &found);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    do
    {
        const juce::String name (found.cFileName);

        // A continue in a do-while still runs FindNextFileW in the condition, so skipping an entry
        // does not stall the loop.
        if (name == "." || name == "..")
            continue;

        FolderEntry entry;
        entry.file = folder.getChildFile (name);
        // The folder flag comes from the find data, not from a second lookup for each entry.
        entry.isFolder = (found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        entries.push_back (std::move (entry));
    } while (FindNextFileW (handle, &found) != 0);

    FindClose (handle);
    return true;
}

juce::String getFileIdentity (const juce::File& fileOrFolder)
{
    BY_HANDLE_FILE_INFORMATION info {};

    if (! getInformation (fileOrFolder, info))
        return {};

    return identityOf (info);
}

juce::String getFileVersion (const juce::File& fileOrFolder)
{
    BY_HANDLE_FILE_INFORMATION info {};

    if (! getInformation (fileOrFolder, info))
        return {};

    // The text is serial:index:size:writetime, so any change of size or last write time changes
    // the version while the identity stays the same.
    return identityOf (info) + ":" + juce::String (joined (info.nFileSizeHigh, info.nFileSizeLow))
         + ":" + juce::String (joined (info.ftLastWriteTime.dwHighDateTime, info.ftLastWriteTime.dwLowDateTime));
}

bool canRead (const juce::File& fileOrFolder)
{
    // A folder is tested by listing it; a file by opening it for GENERIC_READ and closing the
    // handle at once.
    if (fileOrFolder.isDirectory())
    {
        std::vector<FolderEntry> entries;
        return listFolder (fileOrFolder, entries);
    }

    auto handle = openForAttributes (fileOrFolder, GENERIC_READ);

    if (handle == INVALID_HANDLE_VALUE)
        return false;

    CloseHandle (handle);
    return true;
}

} // namespace Zel::Platform
