#include "../BoundedRead.h"
#include "../HeldFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zel::Platform
{

struct HeldFile::Native
{
    explicit Native (int d) : descriptor (d) {}

    ~Native()
    {
        if (descriptor >= 0)
            ::close (descriptor); // lets go of the lock
    }

    int descriptor;
};

namespace
{
    bool isSameFile (const struct stat& a, const struct stat& b)
    {
        return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
    }

    /** True while the path names the file open on descriptor (not a link, nor another file put there since). */
    bool nameLeadsTo (const juce::File& file, int descriptor)
    {
        struct stat byName, byDescriptor;
        return lstat (file.getFullPathName().toRawUTF8(), &byName) == 0 && fstat (descriptor, &byDescriptor) == 0
            && isSameFile (byName, byDescriptor);
    }

    bool lock (int descriptor, bool wait)
    {
        for (;;)
        {
            if (flock (descriptor, LOCK_EX | (wait ? 0 : LOCK_NB)) == 0)
                return true;

            if (errno != EINTR)
                return false;
        }
    }
} // namespace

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

        // O_EXCL: an entry of that name, a link to anywhere included, is never opened.
        const auto descriptor = ::open (candidate.getFullPathName().toRawUTF8(),
                                        O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC | O_NOCTTY, 0644);

        if (descriptor < 0)
        {
            if (errno == EEXIST)
                continue;

            return nullptr;
        }

        auto native = std::make_unique<Native> (descriptor);

        // Another process may have opened it in the moment before: it finds
        // the file empty and lets go at once, so waiting here is short.
        if (! lock (descriptor, true))
        {
            if (nameLeadsTo (candidate, descriptor))
                ::unlink (candidate.getFullPathName().toRawUTF8());

            return nullptr;
        }

        return std::unique_ptr<HeldFile> (new HeldFile (candidate, std::move (native)));
    }

    return nullptr;
}

std::unique_ptr<HeldFile> HeldFile::take (const juce::File& file)
{
    const auto path = file.getFullPathName();
    struct stat entry;

    // Looked at before it is opened: opening a device can itself do something.
    if (path.isEmpty() || lstat (path.toRawUTF8(), &entry) != 0 || ! S_ISREG (entry.st_mode))
        return nullptr;

    const auto descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (descriptor < 0)
        return nullptr;

    auto native = std::make_unique<Native> (descriptor);
    struct stat opened;

    if (fstat (descriptor, &opened) != 0 || ! S_ISREG (opened.st_mode) || ! isSameFile (entry, opened)
        || ! lock (descriptor, false))
        return nullptr;

    // Removed or replaced by its holder just before the lock came free: not this file any more.
    if (! nameLeadsTo (file, descriptor))
        return nullptr;

    return std::unique_ptr<HeldFile> (new HeldFile (file, std::move (native)));
}

bool HeldFile::replaceContent (const void* data, size_t size)
{
    const auto descriptor = native->descriptor;

    if (descriptor < 0)
        return false;

    // Written over the old content, then cut to length: the file is never
    // empty once it has had content, whenever the process is ended.
    for (size_t written = 0; written < size;)
    {
        const auto n = pwrite (descriptor, static_cast<const char*> (data) + written, size - written, (off_t) written);

        if (n < 0 && errno == EINTR)
            continue;

        if (n <= 0)
            return false;

        written += (size_t) n;
    }

    return ftruncate (descriptor, (off_t) size) == 0 && fdatasync (descriptor) == 0;
}

RegularFileRead HeldFile::readContent (juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    const auto descriptor = native->descriptor;
    struct stat info;

    if (descriptor < 0 || fstat (descriptor, &info) != 0)
        return RegularFileRead::notOpened;

    off_t offset = 0;

    return readAtMost ((juce::int64) info.st_size, maxBytes, [descriptor, &offset] (char* buffer, size_t size) {
        for (;;)
        {
            const auto got = pread (descriptor, buffer, size, offset);

            if (got >= 0)
            {
                offset += got;
                return (juce::int64) got;
            }

            if (errno != EINTR)
                return (juce::int64) -1;
        }
    }, data);
}

void HeldFile::remove()
{
    if (native->descriptor < 0)
        return;

    // Only while the name is still this file's: never a link or file put in its place.
    if (nameLeadsTo (file, native->descriptor))
        ::unlink (file.getFullPathName().toRawUTF8());

    ::close (native->descriptor);
    native->descriptor = -1;
}

} // namespace Zel::Platform
