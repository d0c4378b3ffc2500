#include "../Platform.h"

#include <fcntl.h>
#include <sys/stat.h>

namespace Zel::Platform
{

bool isLinkEntry (const juce::File& fileOrFolder)
{
    struct stat info;
    const auto path = fileOrFolder.getFullPathName();
    return path.isNotEmpty() && lstat (path.toRawUTF8(), &info) == 0 && S_ISLNK (info.st_mode);
}

bool makeWritableByOwner (const juce::File& fileOrFolder)
{
    const auto path = fileOrFolder.getFullPathName();
    struct stat info;

    if (path.isEmpty() || lstat (path.toRawUTF8(), &info) != 0 || S_ISLNK (info.st_mode))
        return false;

    if ((info.st_mode & S_IWUSR) != 0)
        return true;

    // AT_SYMLINK_NOFOLLOW: an entry swapped for a link meanwhile is refused, not followed.
    return fchmodat (AT_FDCWD, path.toRawUTF8(), (info.st_mode & 07777) | S_IWUSR, AT_SYMLINK_NOFOLLOW) == 0;
}

} // namespace Zel::Platform
