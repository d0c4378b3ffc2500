#include "common/UniqueFolder.h"
#include "foundation/platform/HeldFile.h"

#include <gtest/gtest.h>

#if ! JUCE_WINDOWS
#include <sys/stat.h>
#include <unistd.h>
#endif

// The hold on a small file of a process's own, on both systems (this file is
// built into the Linux tests and the Windows tests under Wine), within one
// process as between processes: a held file is not taken, one let go of is,
// with what was written; a name that is taken, by a link too, is never made
// again; a link or anything that is no regular file is never taken.
using Zel::Platform::HeldFile;

TEST (PlatformHeldFile, IsTakenOnlyWhenNobodyHoldsItAndNeverThroughALink)
{
    const auto folder = makeUniqueTemporaryFolder ("veltro-held");
    const juce::StringArray names { "a.record", "b.record" };

    auto first = HeldFile::create (folder, names);
    ASSERT_NE (first, nullptr);
    EXPECT_EQ (first->getFile(), folder.getChildFile ("a.record"));
    ASSERT_TRUE (first->replaceContent ("first", 5));

    auto second = HeldFile::create (folder, names);
    ASSERT_NE (second, nullptr);
    EXPECT_EQ (second->getFile(), folder.getChildFile ("b.record"));
    EXPECT_EQ (HeldFile::create (folder, names), nullptr) << "every name is taken";

    EXPECT_EQ (HeldFile::take (first->getFile()), nullptr) << "taken while held";

    // Let go (as when its process ends): taken, with what was written.
    const auto firstFile = first->getFile();
    first.reset();
    auto taken = HeldFile::take (firstFile);
    ASSERT_NE (taken, nullptr);
    juce::MemoryBlock data;
    EXPECT_EQ (taken->readContent (100, data), Zel::Platform::RegularFileRead::read);
    EXPECT_EQ (data.toString(), "first");
    EXPECT_EQ (HeldFile::take (firstFile), nullptr) << "taken twice";
    EXPECT_EQ (taken->readContent (4, data), Zel::Platform::RegularFileRead::tooLarge);

    // A shorter content replaces the longer whole.
    ASSERT_TRUE (second->replaceContent ("second, longer", 14));
    ASSERT_TRUE (second->replaceContent ("2nd", 3));
    const auto secondFile = second->getFile();
    second.reset();
    EXPECT_EQ (secondFile.loadFileAsString(), "2nd");

    taken->remove();
    EXPECT_FALSE (firstFile.exists());
    EXPECT_EQ (HeldFile::take (firstFile), nullptr) << "nothing there";
    EXPECT_EQ (HeldFile::take (folder), nullptr) << "a folder";

#if ! JUCE_WINDOWS
    const auto link = folder.getChildFile ("link.record");
    ASSERT_EQ (symlink (secondFile.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);
    EXPECT_EQ (HeldFile::take (link), nullptr) << "a link";
    const auto pipe = folder.getChildFile ("pipe.record");
    ASSERT_EQ (mkfifo (pipe.getFullPathName().toRawUTF8(), 0600), 0);
    EXPECT_EQ (HeldFile::take (pipe), nullptr) << "a named pipe";

    // A link in a name's place is passed over, not followed.
    auto made = HeldFile::create (folder, { "link.record", "c.record" });
    ASSERT_NE (made, nullptr);
    EXPECT_EQ (made->getFile().getFileName(), "c.record");
    ASSERT_TRUE (made->replaceContent ("made", 4));
    EXPECT_EQ (secondFile.loadFileAsString(), "2nd");

    // Removing leaves whatever took the name's place since.
    const auto replaced = made->getFile();
    ASSERT_TRUE (replaced.deleteFile());
    ASSERT_TRUE (replaced.replaceWithText ("another's"));
    made->remove();
    EXPECT_EQ (replaced.loadFileAsString(), "another's");
#endif

    folder.deleteRecursively();
}
