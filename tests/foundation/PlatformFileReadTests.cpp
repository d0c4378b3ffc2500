#include "foundation/platform/BoundedRead.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#if JUCE_WINDOWS
#include <windows.h>
#else
#include "common/ForkedCopy.h"
#include "common/PermissionsObeyed.h"

#include <sys/stat.h>
#include <unistd.h>
#endif

// The file calls the scanner and the plug-in's list rely on, on both systems
// (this file is built into the Linux tests and the Windows tests under Wine):
// a bounded read that takes only a regular file and never waits, and the
// version that tells a file replaced or written from the one examined before.
using namespace Zel::Platform;

namespace
{
juce::File makeFolder()
{
    auto folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                      .getNonexistentChildFile ("veltro-file-read", {}, false);
    folder.createDirectory();
    return folder;
}

juce::String nameOf (RegularFileRead r)
{
    switch (r)
    {
        case RegularFileRead::read: return "read";
        case RegularFileRead::notOpened: return "not opened";
        case RegularFileRead::notRegular: return "not regular";
        case RegularFileRead::tooLarge: return "too large";
    }

    return "?";
}

/** What a read of the entry gave: its result, and the bytes when it read them. */
juce::String readAsText (const juce::File& entry, juce::int64 maxBytes)
{
    juce::MemoryBlock data ("left over", 9);
    const auto result = readRegularFile (entry, maxBytes, data);
    return nameOf (result) + (data.isEmpty() ? juce::String() : " \"" + data.toString() + "\"");
}
} // namespace

TEST (PlatformFiles, OnlyARegularFileIsReadAndNoFurtherThanTheLimit)
{
    const auto folder = makeFolder();
    const auto ten = folder.getChildFile ("ten.settings");
    const auto empty = folder.getChildFile ("empty.settings");
    ASSERT_TRUE (ten.replaceWithText ("0123456789"));
    ASSERT_TRUE (empty.create());

    struct Case
    {
        const char* what;
        juce::File entry;
        juce::int64 maxBytes;
        const char* expected;
    };

    const std::vector<Case> cases {
        { "a file within the limit", ten, 100, "read \"0123456789\"" },
        { "a file exactly at the limit", ten, 10, "read \"0123456789\"" },
        { "a file past the limit", ten, 9, "too large" },
        { "an empty file", empty, 10, "read" },
        { "nothing there", folder.getChildFile ("missing.settings"), 10, "not opened" },
        { "a folder", folder, 10, "not regular" },
    };

    for (auto& c : cases)
        EXPECT_EQ (readAsText (c.entry, c.maxBytes), c.expected) << c.what;

#if ! JUCE_WINDOWS
    // Each in a copy of the program that is killed at the hang limit and has
    // little memory to spare: a read that waited or went on would end there.
    const auto fifo = folder.getChildFile ("fifo.settings");
    const auto zero = folder.getChildFile ("zero.settings");
    const auto locked = folder.getChildFile ("locked.settings");
    ASSERT_EQ (mkfifo (fifo.getFullPathName().toRawUTF8(), 0600), 0);
    ASSERT_EQ (symlink ("/dev/zero", zero.getFullPathName().toRawUTF8()), 0);
    ASSERT_TRUE (ten.copyFileTo (locked));
    ASSERT_EQ (chmod (locked.getFullPathName().toRawUTF8(), 0), 0);

    const std::vector<Case> linuxCases {
        { "a named pipe without a writer", fifo, 10, "not regular" },
        { "a link to /dev/zero", zero, 64 * 1024 * 1024, "not regular" },
        { "a file that may not be read", locked, 100, "not opened" },
    };

    for (auto& c : linuxCases)
    {
        const auto answer = runInForkedCopy ([&c] {
            ScopedPermissionsObeyed obeyed;
            return readAsText (c.entry, c.maxBytes);
        }, 16 * 1024 * 1024);

        EXPECT_EQ (answer, juce::String (c.expected)) << c.what;
    }
#else
    // A pipe's path in place of a file: a server end that no client ever serves.
    const auto pipeName = "\\\\.\\pipe\\veltro-file-read-" + juce::String (juce::Random::getSystemRandom().nextInt64());
    auto server = CreateNamedPipeW (pipeName.toWideCharPointer(), PIPE_ACCESS_DUPLEX, PIPE_TYPE_BYTE | PIPE_WAIT, 1, 4096, 4096, 0, nullptr);
    ASSERT_NE (server, INVALID_HANDLE_VALUE);
    EXPECT_NE (readAsText (juce::File (pipeName), 10).substring (0, 4), "read") << "a named pipe";
    CloseHandle (server);
#endif

    folder.deleteRecursively();
}

// A file that changes size between its opening and the end of its read (as
// a list being written in place would), read through the shared reading half
// with a reader that gives what the file holds by then: one that grew past
// the limit is too large, never taken cut at the limit; one that grew or
// shrank within it is read whole as it is.
TEST (PlatformFiles, AFileThatGrowsPastTheLimitWhileItIsReadIsTooLarge)
{
    struct Case
    {
        const char* what;
        juce::int64 sizeWhenOpened, sizeWhenRead, maxBytes;
        const char* expected;
    };

    const Case cases[] = {
        { "grew past the limit", 5, 20, 10, "too large" },
        { "grew one byte past the limit", 10, 11, 10, "too large" },
        { "grew far past the limit, read in many pieces", 1000, 300000, 200000, "too large" },
        { "grew to the limit", 5, 10, 10, "read 10" },
        { "grew within the limit", 5, 8, 10, "read 8" },
        { "shrank", 10, 4, 10, "read 4" },
    };

    for (auto& c : cases)
    {
        juce::int64 given = 0;
        juce::MemoryBlock data ("left over", 9);
        const auto result = readAtMost (c.sizeWhenOpened, c.maxBytes, [&] (char* buffer, size_t size) {
            const auto n = juce::jmin ((juce::int64) size, c.sizeWhenRead - given);
            std::fill (buffer, buffer + n, 'x');
            given += n;
            return n;
        }, data);

        const auto answer = nameOf (result) + (result == RegularFileRead::read ? " " + juce::String ((int) data.getSize()) : juce::String());
        EXPECT_EQ (answer, juce::String (c.expected)) << c.what;

        if (result != RegularFileRead::read)
            EXPECT_TRUE (data.isEmpty()) << c.what << ": bytes were given out";
    }
}

TEST (PlatformFiles, AFilesVersionChangesWhenItIsWrittenOrReplaced)
{
    const auto folder = makeFolder();
    const auto file = folder.getChildFile ("Instrument.so");
    const auto other = folder.getChildFile ("Other.so");
    const juce::Time someTime (2020, 5, 1, 12, 0);

    const auto write = [&] (const juce::File& f, const char* text) {
        EXPECT_TRUE (f.replaceWithText (text));
        EXPECT_TRUE (f.setLastModificationTime (someTime));
    };

    write (file, "first");
    const auto first = getFileVersion (file);
    EXPECT_TRUE (first.isNotEmpty());
    EXPECT_EQ (getFileVersion (file), first) << "unchanged";
    EXPECT_TRUE (getFileVersion (folder).isNotEmpty());

    // Written in place: the same size, another time.
    {
        juce::FileOutputStream out (file);
        ASSERT_TRUE (out.openedOk());
        out.setPosition (0);
        out.writeText ("FIRST", false, false, nullptr);
    }

    EXPECT_TRUE (file.setLastModificationTime (someTime + juce::RelativeTime::seconds (1)));
    const auto written = getFileVersion (file);
    EXPECT_NE (written, first);

    // Replaced by another file of the same size and time.
    write (other, "FIRST");
    EXPECT_TRUE (file.setLastModificationTime (someTime));
    const auto beforeReplacing = getFileVersion (file);
    ASSERT_TRUE (other.moveFileTo (file));
    EXPECT_TRUE (getFileVersion (file).isNotEmpty());
    EXPECT_NE (getFileVersion (file), beforeReplacing);

    EXPECT_EQ (getFileVersion (folder.getChildFile ("missing.so")), juce::String());
    folder.deleteRecursively();
}
