#include "../BoundedRead.h"
#include "../HeldFile.h"
#include "WindowsHeaders.h"

namespace Zel::Platform
{

// A handle opened without sharing is the hold: nobody else can open the file
// while it is open, and the system closes it when the process ends.
struct HeldFile::Native
{
    explicit Native (HANDLE h) : handle (h) {}

    ~Native()
    {
        if (handle != INVALID_HANDLE_VALUE)
            CloseHandle (handle);
    }

    HANDLE handle;
};

HeldFile::HeldFile (juce::File f, std::unique_ptr<Native> n)
    : file (std::move (f))
    , native (std::move (n))
{
}

HeldFile::~HeldFile() = default;

std::unique_ptr<HeldFile> HeldFile::create (const juce::File& folder, const juce::StringArray& names)
{
    for (auto& name : names)
    {
        const auto candidate = folder.getChildFile (name);

        // CREATE_NEW: an entry of that name, a link to anywhere included, is never opened.
        const auto handle = CreateFileW (candidate.getFullPathName().toWideCharPointer(), GENERIC_READ | GENERIC_WRITE | DELETE,
                                         0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);

        if (handle == INVALID_HANDLE_VALUE)
        {
            const auto error = GetLastError();

            // Taken, or being removed by its holder.
            if (error == ERROR_FILE_EXISTS || error == ERROR_ALREADY_EXISTS || error == ERROR_ACCESS_DENIED)
                continue;

            return nullptr;
        }

        return std::unique_ptr<HeldFile> (new HeldFile (candidate, std::make_unique<Native> (handle)));
    }

    return nullptr;
}

std::unique_ptr<HeldFile> HeldFile::take (const juce::File& file)
{
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return nullptr;

    // FILE_FLAG_OPEN_REPARSE_POINT: a link is opened as itself (and refused below), never followed.
    const auto handle = CreateFileW (path.toWideCharPointer(), GENERIC_READ | DELETE, 0, nullptr, OPEN_EXISTING,
                                     FILE_FLAG_OPEN_REPARSE_POINT, nullptr);

    if (handle == INVALID_HANDLE_VALUE)
        return nullptr;

    auto native = std::make_unique<Native> (handle);
    BY_HANDLE_FILE_INFORMATION info {};

    if (GetFileType (handle) != FILE_TYPE_DISK || GetFileInformationByHandle (handle, &info) == 0
        || (info.dwFileAttributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_REPARSE_POINT)) != 0)
        return nullptr;

    return std::unique_ptr<HeldFile> (new HeldFile (file, std::move (native)));
}

bool HeldFile::replaceContent (const void* data, size_t size)
{
    const auto handle = native->handle;
    LARGE_INTEGER start {};

    // Written over the old content, then cut to length: the file is never
    // empty once it has had content, whenever the process is ended.
    if (handle == INVALID_HANDLE_VALUE || SetFilePointerEx (handle, start, nullptr, FILE_BEGIN) == 0)
        return false;

    for (size_t written = 0; written < size;)
    {
        DWORD n = 0;
        const auto chunk = (DWORD) juce::jmin (size - written, (size_t) 1 << 20);

        if (WriteFile (handle, static_cast<const char*> (data) + written, chunk, &n, nullptr) == 0 || n == 0)
            return false;

        written += n;
    }

    return SetEndOfFile (handle) != 0 && FlushFileBuffers (handle) != 0;
}

RegularFileRead HeldFile::readContent (juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    const auto handle = native->handle;
    LARGE_INTEGER size {}, start {};

    if (handle == INVALID_HANDLE_VALUE || GetFileSizeEx (handle, &size) == 0 || SetFilePointerEx (handle, start, nullptr, FILE_BEGIN) == 0)
        return RegularFileRead::notOpened;

    return readAtMost ((juce::int64) size.QuadPart, maxBytes, [handle] (char* buffer, size_t wanted) {
        DWORD got = 0;
        return ReadFile (handle, buffer, (DWORD) wanted, &got, nullptr) != 0 ? (juce::int64) got : (juce::int64) -1;
    }, data);
}

void HeldFile::remove()
{
    if (native->handle == INVALID_HANDLE_VALUE)
        return;

    // Through the handle: the file held, whatever its name leads to now.
    FILE_DISPOSITION_INFO disposition {};
    disposition.DeleteFile = TRUE;
    SetFileInformationByHandle (native->handle, FileDispositionInfo, &disposition, sizeof (disposition));

    CloseHandle (native->handle);
    native->handle = INVALID_HANDLE_VALUE;
}

} // namespace Zel::Platform
