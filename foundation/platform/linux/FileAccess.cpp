/*
 * Reads file entries on Linux without following links or waiting on pipes: it tells a symbolic
 * link from its target, adds the owner's write bit to an entry that is not a link, and reads a
 * regular file, up to a limit, through one descriptor that is checked after it is opened.
 */
#include "../BoundedRead.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zel::Platform
{

bool isLinkEntry (const juce::File& fileOrFolder)
{
    // lstat looks at the entry itself, so a link counts as a link even when its target is missing.
    struct stat info;
    const auto path = fileOrFolder.getFullPathName();
    return path.isNotEmpty() && lstat (path.toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

bool makeWritableByOwner (const juce::File& fileOrFolder)
{
    const auto path = fileOrFolder.getFullPathName();
    struct stat info;

    // A link is refused rather than changed, and an empty path never reaches lstat.
    if (path.isEmpty() || lstat (path.toRawUTF8(), &info) != 0 || S_ISLNK (info.st_mode))
        return false;

    // Already writable by its owner: true with nothing changed.
    if ((info.st_mode & S_IWUSR) != 0)
        return true;

    // AT_SYMLINK_NOFOLLOW: an entry swapped for a link meanwhile is refused, not followed.
    return fchmodat (AT_FDCWD, path.toRawUTF8(), (info.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
}

RegularFileRead readRegularFile (const juce::File& file, juce::int64 maxBytes, juce::MemoryBlock& data)
{
    data.reset();
    const auto path = file.getFullPathName();

    if (path.isEmpty())
        return RegularFileRead::notOpened;

    // O_NONBLOCK: a named pipe opens at once instead of waiting for a writer.
    const auto descriptor = ::open (path.toRawUTF8(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);

    if (descriptor < 0)
        return RegularFileRead::notOpened;

    struct stat info;
    auto result = RegularFileRead::notOpened;

    // fstat on the open descriptor checks the very file that will be read, whatever the path names
    // by then.
    if (fstat (descriptor, &info) != 0)
        result = RegularFileRead::notOpened;
    else if (! S_ISREG (info.st_mode))
        result = RegularFileRead::notRegular;
    else
        result = readAtMost ((juce::int64) info.st_size, maxBytes, [descriptor] (char* buffer, size_t size) {
            // A read cut short by a signal is tried again; otherwise it hands back 0 at the end of
            // the file and -1 on any other error.
            for (;;)
            {
                const auto got = ::read (descriptor, buffer, size);

                if (got >= 0 || errno != EINTR)
                    return (juce::int64) got;
            }
        }, data);

    ::close (descriptor);
    return result;
}

} // namespace Zel::Platform
