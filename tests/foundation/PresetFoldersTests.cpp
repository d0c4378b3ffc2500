/*
 * Checks folder upkeep in the preset layer on a POSIX file system. It covers making a preset
 * folder even when a file occupies its path, giving write access back below a root without
 * following symbolic links, and saving files while a scanner thread walks the same folder. The
 * helpers use lstat, so they read a link's own mode and never its target's. Tests that lock
 * folders outside the root set their modes back at the end, so the fixture can delete the
 * temporary tree.
 */
#include "PresetTestKit.h"
#include "foundation/platform/Platform.h"
#include "foundation/presets/PresetFiles.h"
#include "foundation/presets/Tree.h"

#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace PresetTestKit;

namespace
{
using PresetFoldersTest = TempRoots;

// True when the owner write bit is set on the entry itself.
bool ownerMayWrite (const juce::File& f)
{
    struct stat info;
    return lstat (f.getFullPathName().toRawUTF8(), &info) == 0 && (info.st_mode & S_IWUSR) != 0;
}

// Keeps only the permission and special bits (mask 07777), so a result compares directly with a
// value such as 0644. Returns 0 when lstat fails.
mode_t modeOf (const juce::File& f)
{
    struct stat info;
    return lstat (f.getFullPathName().toRawUTF8(), &info) == 0 ? (info.st_mode & 07777) : 0;
}

// A failing ASSERT here returns only from this helper, not from the calling test.
void setMode (const juce::File& f, mode_t mode)
{
    ASSERT_EQ (chmod (f.getFullPathName().toRawUTF8(), mode), 0) << f.getFullPathName();
}
} // namespace

TEST_F (PresetFoldersTest, EnsureFolderMakesADirectoryAndMovesAFileAside)
{
    const auto folder = userChordFolder();

    EXPECT_TRUE (Zel::Presets::ensurePresetFolder (folder)) << "missing parents are made";
    EXPECT_TRUE (folder.isDirectory());
    EXPECT_TRUE (Zel::Presets::ensurePresetFolder (folder)) << "an existing folder stays";

    folder.deleteRecursively();
    // A regular file now sits where the folder should be.
    ASSERT_TRUE (folder.replaceWithText ("in the way"));
    EXPECT_TRUE (Zel::Presets::ensurePresetFolder (folder));
    EXPECT_TRUE (folder.isDirectory());
    // The file that was in the way is renamed to the sibling User(2), and its content is kept.
    EXPECT_EQ (folder.getSiblingFile ("User(2)").loadFileAsString(), "in the way") << "nothing is lost";

    // An empty File cannot become a folder.
    EXPECT_FALSE (Zel::Presets::ensurePresetFolder (juce::File()));
}

TEST_F (PresetFoldersTest, WriteAccessIsGivenBackToTheOwnerOnlyAndNeverThroughALink)
{
    const auto root = userRoot;
    const auto folder = userChordFolder();
    const auto preset = folder.getChildFile ("Pad.VCCPreset");
    ASSERT_TRUE (folder.createDirectory());
    ASSERT_TRUE (preset.replaceWithText ("x"));

    // Outside the root, reached through links inside it: must stay untouched.
    const auto outside = base.getChildFile ("outside");
    const auto outsideFile = outside.getChildFile ("Keep.txt");
    ASSERT_TRUE (outside.createDirectory());
    ASSERT_TRUE (outsideFile.replaceWithText ("keep"));
    ASSERT_EQ (symlink (outside.getFullPathName().toRawUTF8(), folder.getChildFile ("LinkedFolder").getFullPathName().toRawUTF8()), 0);
    ASSERT_EQ (symlink (outsideFile.getFullPathName().toRawUTF8(), folder.getChildFile ("Linked.VCCPreset").getFullPathName().toRawUTF8()), 0);

    // The outside targets become read-only, the preset 0444, the folder 0555 and the root 0500,
    // which gives the owner read and search but no write.
    setMode (outsideFile, 0444);
    setMode (outside, 0555);
    setMode (preset, 0444);
    setMode (folder, 0555);
    setMode (root, 0500);

    Zel::Presets::restoreWriteAccessBelow (root);

    EXPECT_TRUE (ownerMayWrite (root));
    EXPECT_TRUE (ownerMayWrite (folder));
    // 0444 plus owner write gives 0644.
    EXPECT_EQ (modeOf (preset), 0644u) << "owner write added, nothing for the group or others";
    // Both links inside the folder point outside, and their targets must keep their modes.
    EXPECT_EQ (modeOf (outside), 0555u);
    EXPECT_EQ (modeOf (outsideFile), 0444u);

    // The outside modes are set back so the fixture can remove them.
    setMode (outside, 0755);
    setMode (outsideFile, 0644);
}

TEST_F (PresetFoldersTest, ARootThatIsALinkIsLeftAlone)
{
    const auto real = base.getChildFile ("real");
    ASSERT_TRUE (real.createDirectory());
    setMode (real, 0555);
    const auto link = base.getChildFile ("linkedRoot");
    ASSERT_EQ (symlink (real.getFullPathName().toRawUTF8(), link.getFullPathName().toRawUTF8()), 0);

    Zel::Presets::restoreWriteAccessBelow (link);

    EXPECT_EQ (modeOf (real), 0555u);
    EXPECT_TRUE (Zel::Platform::isLinkEntry (link));
    // makeWritableByOwner refuses a link entry and returns false.
    EXPECT_FALSE (Zel::Platform::makeWritableByOwner (link));
    setMode (real, 0755);
}

TEST_F (PresetFoldersTest, AScanRunningWhilePresetsAreSavedNeverTakesAHalfWrittenFile)
{
    const auto folder = userChordFolder();
    ASSERT_TRUE (folder.createDirectory());

    Zel::Presets::PresetState state;
    state.setLocation ({ { "User", folder.getFullPathName() } }, "VCCPreset");

    std::atomic<bool> done { false };
    // The scanner keeps rebuilding a Tree from the folder and describes each file it finds while
    // the main thread writes.
    std::thread scanner ([&] {
        while (! done)
        {
            int keys = 0, selected = -4;
            Zel::Presets::Menu menu;
            Zel::Presets::Tree tree (
                &state, folder, &keys, &selected, &menu,
                [] (juce::File f) { return std::make_unique<Zel::Presets::Description> (f); }, [] { return false; });
        }
    });

    juce::XmlElement xml ("Tree");
    auto* info = xml.createNewChildElement ("Info");
    info->setAttribute ("product", "Veltro Chords");
    info->setAttribute ("company", "Tessaro");
    info->setAttribute ("version", "1.4.0");

    int failures = 0;

    // The 300 writes cycle over five names (i % 5), so each file is replaced many times. In the
    // end exactly five files must exist and no .partial file may remain.
    for (int i = 0; i < 300; ++i)
    {
        const auto file = folder.getChildFile ("Save" + juce::String (i % 5) + ".VCCPreset");
        info->setAttribute ("name", file.getFileNameWithoutExtension());

        if (! Zel::Serializing::writeXmlToFile (xml, file))
            ++failures;
    }

    done = true;
    scanner.join();

    EXPECT_EQ (failures, 0);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles, "*.partial"), 0);
    EXPECT_EQ (folder.getNumberOfChildFiles (juce::File::findFiles), 5);
}
