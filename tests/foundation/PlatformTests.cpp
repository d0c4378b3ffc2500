/*
 * Checks the platform layer against the real file system and desktop. It covers file modification
 * times in milliseconds, refusal of unsafe link or folder targets, starting a missing program,
 * absolute special folders and the foreground-window check. Each test stands alone and uses only a
 * temporary file or paths that do not exist.
 */
#include "foundation/platform/Platform.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/stat.h>

using namespace Zel::Platform;

TEST (Platform, FileTimesHaveSubSecondPrecision)
{
    juce::TemporaryFile temp;
    temp.getFile().replaceWithText ("x");

    // JUCE sets whole seconds here, so set the time through the system.
    const juce::int64 ms = 1704164645678;
    // utimensat reads the access time from times[0] and the modification time from times[1], and
    // both get the same value. For example, ms % 1000 = 678 gives tv_nsec = 678000000, so a reader
    // that keeps only whole seconds would fail the check below.
    struct timespec times[2];
    times[0].tv_sec = times[1].tv_sec = (time_t) (ms / 1000);
    times[0].tv_nsec = times[1].tv_nsec = (long) (ms % 1000) * 1000000;
    ASSERT_EQ (utimensat (AT_FDCWD, temp.getFile().getFullPathName().toRawUTF8(), times, 0), 0);
    EXPECT_EQ (getFileModificationTimeMs (temp.getFile()), ms);
    // A missing file and a default-constructed File both report 0 rather than raising an error.
    EXPECT_EQ (getFileModificationTimeMs (juce::File ("/nonexistent/file")), 0);
    EXPECT_EQ (getFileModificationTimeMs (juce::File()), 0);
}

TEST (Platform, OpensOnlyFixedLinksAndExistingFolders)
{
    // Refused before anything is started.
    for (auto* refused : { "file:///etc/passwd", "javascript:alert(1)", "relative/folder",
                           "/nonexistent/folder", "; rm -rf /", "" })
        EXPECT_FALSE (openLinkOrFolder (refused)) << refused;
}

TEST (Platform, StartingAMissingProgramFails)
{
    // A program path that does not exist makes startProgram return false rather than start
    // anything.
    EXPECT_FALSE (startProgram (juce::File ("/nonexistent/scanner"), { "STARTSCAN" }));
}

TEST (Platform, FoldersAreAbsolute)
{
    EXPECT_TRUE (juce::File::isAbsolutePath (getUserDocumentsFolder().getFullPathName()));
    EXPECT_TRUE (juce::File::isAbsolutePath (getApplicationDataFolder().getFullPathName()));
    EXPECT_TRUE (juce::File::isAbsolutePath (getPublicDocumentsFolder().getFullPathName()));
}

TEST (Platform, ForegroundCheckAnswersOursOrUnknownWithoutAWindowManager)
{
    // Under a bare virtual display (or none) there is no active window to ask about.
    EXPECT_TRUE (isForegroundWindowOursOrUnknown());
}
