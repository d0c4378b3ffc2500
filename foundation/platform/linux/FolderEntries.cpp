#include "../Platform.h"

#include <cerrno>
#include <cstring>
#include <string>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace Zel::Platform
{

namespace
{
    // The bytes a UTF-8 sequence starting with this byte takes; 0 for a byte that starts none.
    int sequenceLength (unsigned char lead)
    {
        if (lead < 0x80)
            return 1;

        if ((lead & 0xe0) == 0xc0)
            return 2;

        if ((lead & 0xf0) == 0xe0)
            return 3;

        if ((lead & 0xf8) == 0xf0)
            return 4;

        return 0;
    }

    // True when JUCE's text gives back the very bytes: it opens files by their
    // UTF-8 text, and decodes and re-encodes a name on its way to a path.
    bool isExactUtf8 (const char* name, int length)
    {
        if (! juce::CharPointer_UTF8::isValidString (name, length))
            return false;

        std::string back;

        for (juce::CharPointer_UTF8 p (name); ! p.isEmpty();)
        {
            char bytes[8] = {};
            juce::CharPointer_UTF8 out (bytes);
            out.write (p.getAndAdvance());
            out.writeNull();
            back += bytes;
        }

        return back == name;
    }

    // A name that is not UTF-8, each byte that fits no character shown as U+FFFD.
    juce::String readableName (const char* name)
    {
        juce::String shown;

        for (auto* p = name; *p != 0;)
        {
            const auto length = sequenceLength ((unsigned char) *p);

            if (length > 0 && (int) std::strlen (p) >= length && juce::CharPointer_UTF8::isValidString (p, length))
            {
                shown += juce::String::fromUTF8 (p, length);
                p += length;
            }
            else
            {
                shown += juce::String::charToString ((juce::juce_wchar) 0xfffd);
                ++p;
            }
        }

        return shown;
    }
}

bool listFolder (const juce::File& folder, std::vector<FolderEntry>& entries)
{
    entries.clear();
    const auto path = folder.getFullPathName();
    auto* dir = path.isNotEmpty() ? opendir (path.toRawUTF8()) : nullptr;

    if (dir == nullptr)
        return false;

    const auto descriptor = dirfd (dir);

    while (auto* entry = readdir (dir))
    {
        const char* name = entry->d_name;

        if (std::strcmp (name, ".") == 0 || std::strcmp (name, "..") == 0)
            continue;

        FolderEntry found;
        const auto length = (int) std::strlen (name);
        // The raw name is examined, so that a name JUCE cannot hold still tells what it is.
        struct stat info;

        if (fstatat (descriptor, name, &info, 0) == 0)
        {
            found.isFolder = S_ISDIR (info.st_mode);
        }
        else if (errno != ENOENT)
        {
            // Listed but not searchable: only the listing's word on what it is.
            found.wasExamined = false;
            found.isFolder = entry->d_type == DT_DIR || entry->d_type == DT_LNK || entry->d_type == DT_UNKNOWN;
        }

        found.nameIsExact = isExactUtf8 (name, length);
        found.file = folder.getChildFile (found.nameIsExact ? juce::String::fromUTF8 (name, length) : readableName (name));
        entries.push_back (std::move (found));
    }

    closedir (dir);
    return true;
}

juce::String getFileIdentity (const juce::File& fileOrFolder)
{
    struct stat info;
    const auto path = fileOrFolder.getFullPathName();

    if (path.isEmpty() || stat (path.toRawUTF8(), &info) != 0)
        return {};

    return juce::String ((juce::uint64) info.st_dev) + ":" + juce::String ((juce::uint64) info.st_ino);
}

juce::String getFileVersion (const juce::File& fileOrFolder)
{
    struct stat info;
    const auto path = fileOrFolder.getFullPathName();

    if (path.isEmpty() || stat (path.toRawUTF8(), &info) != 0)
        return {};

    return juce::String ((juce::uint64) info.st_dev) + ":" + juce::String ((juce::uint64) info.st_ino) + ":"
         + juce::String ((juce::int64) info.st_size) + ":" + juce::String ((juce::int64) info.st_mtim.tv_sec) + "."
         + juce::String ((juce::int64) info.st_mtim.tv_nsec);
}

bool canRead (const juce::File& fileOrFolder)
{
    const auto path = fileOrFolder.getFullPathName();

    if (path.isEmpty())
        return false;

    if (fileOrFolder.isDirectory())
    {
        auto* dir = opendir (path.toRawUTF8());

        if (dir == nullptr)
            return false;

        closedir (dir);
        return true;
    }

    // Non-blocking: a named pipe must not hold the search up.
    const auto descriptor = open (path.toRawUTF8(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);

    if (descriptor < 0)
        return false;

    close (descriptor);
    return true;
}

} // namespace Zel::Platform
