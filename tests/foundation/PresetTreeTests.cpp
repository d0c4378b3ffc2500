/*
 * Checks how a preset Tree scans a folder: which files it accepts, how it builds a nested menu
 * under a parent menu, how it numbers items through a shared key counter, and how it repairs user
 * preset names and file names on disk. Each test writes preset files into the temporary user or
 * factory Chord folder, builds a Tree through the fixture's scan, and then inspects the parent
 * menu, the key counter, the selected key and the files left on disk. Repair tests also scan a
 * second time or compare file contents, to show a settled folder stays as it is and no file is
 * overwritten.
 */
#include "PresetTestKit.h"
#include "foundation/presets/PresetFiles.h"
#include "foundation/presets/Tree.h"

using namespace PresetTestKit;
using Zel::Presets::Description;
using Zel::Presets::Menu;
using Zel::Presets::Tree;

namespace
{
struct TreeFixture : public TempRoots
{
    TreeFixture()
    {
        // The same Factory and User folders CountPreset gets from the redirected roots, set
        // directly so the fixture needs no preset object.
        state.setLocation ({ { "Factory", factoryChordFolder().getFullPathName() },
                             { "User", userChordFolder().getFullPathName() } },
                           "VCCPreset");
    }

    Tree scan (
        const juce::File& folder, std::function<bool()> shouldStop = [] { return false; })
    {
        // The tree writes into the fixture's counter, selected key and parent menu, so a test that
        // scans twice clears parent, and resets keyCounter when it checks keys, in between. Every
        // file is accepted as a Description here; RejectedFilesTakeNoKey passes its own factory.
        return Tree (
            &state, folder, &keyCounter, &selectedKey, &parent,
            [] (juce::File f) { return std::make_unique<Description> (f); }, shouldStop);
    }

    static juce::StringArray namesOf (const std::vector<Description>& list)
    {
        juce::StringArray names;

        for (auto& d : list)
            names.add (d.info.name);

        return names;
    }

    // Moves the modification time back so a test fixes the age order of its files; 50 seconds ago
    // is older than 10.
    static void setAge (const juce::File& f, int secondsAgo)
    {
        f.setLastModificationTime (juce::Time::getCurrentTime() - juce::RelativeTime::seconds (secondsAgo));
    }

    Zel::Presets::PresetState state;
    int keyCounter = 0;
    // -4 matches no key, so a value still at -4 after a scan means no preset was selected.
    int selectedKey = -4;
    Menu parent;
};

using PresetTreeTest = TreeFixture;
}

TEST_F (PresetTreeTest, MissingFolderGivesEmptySubMenu)
{
    // The User folder has not been created yet, so this scans a missing folder.
    auto tree = scan (userChordFolder());

    EXPECT_TRUE (tree.descriptions.empty());
    ASSERT_EQ (parent.getNumItems(), 1);
    EXPECT_TRUE (parent.items[0].isSubMenu);
    EXPECT_EQ (parent.items[0].text, "User");
    EXPECT_TRUE (parent.items[0].subMenu.empty());
    EXPECT_EQ (keyCounter, 0);
    EXPECT_EQ (selectedKey, -4);
}

TEST_F (PresetTreeTest, SubFoldersFilesKeysAndAges)
{
    const auto root = userChordFolder();
    setAge (writePresetFile (root.getChildFile ("b/B2.VCCPreset"), "B2"), 50);
    setAge (writePresetFile (root.getChildFile ("b/B1.VCCPreset"), "B1"), 10);
    setAge (writePresetFile (root.getChildFile ("A/A1.VCCPreset"), "A1"), 30);
    setAge (writePresetFile (root.getChildFile ("y.VCCPreset"), "y"), 100);
    setAge (writePresetFile (root.getChildFile ("x.VCCPreset"), "x"), 20);
    // A file without the preset extension is skipped: the top level below has only four items.
    root.getChildFile ("notes.txt").replaceWithText ("not a preset");

    auto tree = scan (root);

    ASSERT_EQ (parent.getNumItems(), 1);
    const auto& top = parent.items[0].subMenu;
    EXPECT_EQ (menuTexts (top), juce::StringArray ({ "A", "b", "x", "y" }));
    EXPECT_EQ (menuTexts (top[1].subMenu), juce::StringArray ({ "B1", "B2" }));

    // Keys in listing order, sub-folders in place.
    EXPECT_EQ (top[0].subMenu[0].itemID, 1);
    // Worked: A1 gets key 1, then B1 and B2 inside b get 2 and 3 in menu order, then x and y at
    // the top get 4 and 5.
    EXPECT_EQ (top[1].subMenu[0].itemID, 2);
    EXPECT_EQ (top[1].subMenu[1].itemID, 3);
    EXPECT_EQ (top[2].itemID, 4);
    EXPECT_EQ (top[3].itemID, 5);
    EXPECT_EQ (keyCounter, 5);

    // getAllDescriptions lists sub-folder presets before the folder's own files, each folder
    // oldest first: B2 (50 s) before B1 (10 s), y (100 s) before x (20 s).
    EXPECT_EQ (namesOf (tree.getAllDescriptions()), juce::StringArray ({ "A1", "B2", "B1", "y", "x" }));
}

TEST_F (PresetTreeTest, CurrentPresetIsSelectedAndMarkedWhileDirty)
{
    const auto file = writePresetFile (userChordFolder().getChildFile ("Lead.VCCPreset"), "Lead");
    writePresetFile (userChordFolder().getChildFile ("Pad.VCCPreset"), "Pad");
    // Current file plus dirty flag: the matching item gets a trailing asterisk and its key becomes
    // selectedKey.
    state.setCurrentFile (file.getFullPathName());
    state.setDirty (true);

    scan (userChordFolder());
    EXPECT_EQ (menuTexts (parent.items[0].subMenu), juce::StringArray ({ "Lead*", "Pad" }));
    // Lead sorts first, so its key is 1.
    EXPECT_EQ (selectedKey, 1);

    state.setDirty (false);
    // Cleared so the second scan's sub-menu is again parent.items[0].
    parent.clear();
    scan (userChordFolder());
    EXPECT_EQ (menuTexts (parent.items[0].subMenu), juce::StringArray ({ "Lead", "Pad" }));
}

TEST_F (PresetTreeTest, StopAtOnceLeavesEmptyTreeButAddsSubMenu)
{
    writePresetFile (userChordFolder().getChildFile ("Lead.VCCPreset"), "Lead");
    auto tree = scan (userChordFolder(), [] { return true; });

    EXPECT_TRUE (tree.descriptions.empty());
    EXPECT_TRUE (tree.children.empty());
    ASSERT_EQ (parent.getNumItems(), 1);
    EXPECT_TRUE (parent.items[0].subMenu.empty());
}

TEST_F (PresetTreeTest, RejectedFilesTakeNoKey)
{
    writePresetFile (userChordFolder().getChildFile ("A.VCCPreset"), "A");
    writePresetFile (userChordFolder().getChildFile ("B.VCCPreset"), "B");

    Tree tree (
        &state, userChordFolder(), &keyCounter, &selectedKey, &parent,
        [] (juce::File f) -> std::unique_ptr<Description> {
            // Returning null rejects a file; A is rejected, so B, although listed second, gets key
            // 1.
            if (f.getFileNameWithoutExtension() == "A")
                return nullptr;

            return std::make_unique<Description> (f);
        },
        [] { return false; });

    ASSERT_EQ (tree.descriptions.size(), 1u);
    EXPECT_EQ (tree.descriptions[0].key, 1);
    EXPECT_EQ (tree.descriptions[0].info.name, "B");
}

TEST_F (PresetTreeTest, NameRepairOfUserPresets)
{
    const auto root = userChordFolder();
    // Expected repairs, asserted below: the file named Default becomes Default(1); two files both
    // named Lead become Lead and Lead(1); the file already named Pad (2) keeps its name; Zed,
    // whose name duplicates it, becomes Pad with a trailing space.
    writePresetFile (root.getChildFile ("Warm.VCCPreset"), "Default");
    writePresetFile (root.getChildFile ("a.VCCPreset"), "Lead");
    writePresetFile (root.getChildFile ("b.VCCPreset"), "Lead");
    writePresetFile (root.getChildFile ("Pad (2).VCCPreset"), "Pad (2)");
    writePresetFile (root.getChildFile ("Zed.VCCPreset"), "Pad (2)");

    auto tree = scan (root);

    struct Expected
    {
        const char* file;
        const char* name;
    };
    const Expected expected[] = { { "Default(1)", "Default(1)" }, { "Lead", "Lead" }, { "Lead(1)", "Lead(1)" }, { "Pad (2)", "Pad (2)" }, { "Pad ", "Pad " } };

    for (auto& e : expected)
    {
        const auto f = root.getChildFile (juce::String (e.file) + ".VCCPreset");
        EXPECT_TRUE (f.existsAsFile()) << e.file;
        EXPECT_EQ (infoNameIn (f), e.name) << e.file;
    }

    // The old file names no longer exist, so repair moves files rather than copying them.
    for (auto* gone : { "Warm", "a", "b", "Zed" })
        EXPECT_FALSE (root.getChildFile (juce::String (gone) + ".VCCPreset").exists()) << gone;

    for (auto& d : tree.descriptions)
    {
        // After repair each description's name equals its file name, and its file points at the
        // moved file.
        EXPECT_EQ (d.info.name, d.file.getFileNameWithoutExtension());
        EXPECT_TRUE (d.file.existsAsFile());
    }

    // A second scan finds nothing left to repair.
    parent.clear();
    // Reset so the second scan numbers from 1 again; it still finds five presets and five files on
    // disk.
    keyCounter = 0;
    auto again = scan (root);
    EXPECT_EQ (again.descriptions.size(), 5u);
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false).size(), 5);
}

TEST_F (PresetTreeTest, RepairNeverMovesOntoAnExistingFile)
{
    const auto root = userChordFolder();
    writePresetFile (root.getChildFile ("a.VCCPreset"), "Lead");
    // Lead.VCCPreset is occupied by a preset whose own name is Other.
    const auto occupant = writePresetFile (root.getChildFile ("Lead.VCCPreset"), "Other");
    const auto occupantText = occupant.loadFileAsString();

    scan (root);

    // The preset named Lead gets the next free name Lead(1), and the occupant ends up as Other
    // with text of the same length as before.
    EXPECT_EQ (infoNameIn (root.getChildFile ("Lead(1).VCCPreset")), "Lead(1)");
    EXPECT_EQ (infoNameIn (root.getChildFile ("Other.VCCPreset")), "Other");
    EXPECT_EQ (root.getChildFile ("Other.VCCPreset").loadFileAsString().length(), occupantText.length());

    const auto target = root.getChildFile ("Other.VCCPreset");
    // moveFileWithoutReplacing refuses an existing target and leaves its contents as they were.
    EXPECT_FALSE (Zel::Presets::moveFileWithoutReplacing (root.getChildFile ("Lead(1).VCCPreset"), target));
    EXPECT_EQ (infoNameIn (target), "Other");
}

TEST_F (PresetTreeTest, FactoryPresetsAreNeverRenamedOrRewritten)
{
    const auto root = factoryChordFolder();
    const auto a = writePresetFile (root.getChildFile ("a.VCCPreset"), "Lead", "1.4.0", true);
    const auto b = writePresetFile (root.getChildFile ("b.VCCPreset"), "Lead", "1.4.0", true);
    // Not marked as factory inside, but it lies in the factory folder.
    const auto c = writePresetFile (root.getChildFile ("c.VCCPreset"), "Default", "1.4.0", false);
    // Snapshot of all three files' text; after the scan it must match exactly and no file may be
    // added.
    const auto before = a.loadFileAsString() + b.loadFileAsString() + c.loadFileAsString();

    auto tree = scan (root);

    // The duplicate Lead names and the name Default are kept here, unlike in the user folder,
    // listed in file order a, b, c.
    EXPECT_EQ (namesOf (tree.descriptions).joinIntoString (","), "Lead,Lead,Default");
    EXPECT_EQ (a.loadFileAsString() + b.loadFileAsString() + c.loadFileAsString(), before);
    EXPECT_EQ (root.findChildFiles (juce::File::findFiles, false).size(), 3);
}

TEST_F (PresetTreeTest, NamesFromFileContentsStayInsideTheFolder)
{
    const auto root = userChordFolder();
    // Path-like names from Info: the parent-relative one must land inside root, not two levels up.
    writePresetFile (root.getChildFile ("x.VCCPreset"), "../../escaped");
    writePresetFile (root.getChildFile ("y.VCCPreset"), "/tmp/abs\x01name");
    writePresetFile (root.getChildFile ("z.VCCPreset"), "..");

    auto tree = scan (root);

    EXPECT_FALSE (root.getParentDirectory().getParentDirectory().getChildFile ("escaped.VCCPreset").exists());
    // Expected: ../../escaped becomes escaped, the absolute name with a control character becomes
    // tmpabsname, and .. ends as Default(1).
    EXPECT_TRUE (root.getChildFile ("escaped.VCCPreset").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("tmpabsname.VCCPreset").existsAsFile());
    EXPECT_TRUE (root.getChildFile ("Default(1).VCCPreset").existsAsFile());

    // Every description's file sits directly in the scanned folder.
    for (auto& d : tree.descriptions)
        EXPECT_EQ (d.file.getParentDirectory(), root);
}

TEST_F (PresetTreeTest, SafeNamesKeepOrdinaryCharacters)
{
    struct Case
    {
        const char* in;
        const char* out;
    };
    // Worked cases: slashes and backslashes are dropped, leading dots and double dots are removed,
    // while a single inner dot, spaces, brackets, non-ASCII letters and : * ? are kept.
    const Case cases[] = { { "Example Synth (VST3)", "Example Synth (VST3)" }, { "a/b\\c", "abc" }, { "..x", "x" }, { ".hidden", "hidden" }, { "v1.2", "v1.2" }, { "a..b", "ab" }, { "Ümlaut: *?", "Ümlaut: *?" } };

    for (auto& c : cases)
        EXPECT_EQ (Zel::Presets::makeSafeFileName (juce::CharPointer_UTF8 (c.in)), juce::String (juce::CharPointer_UTF8 (c.out))) << c.in;

    // getSafeChild returns an empty File instead of a child for .. or a name with a slash.
    EXPECT_EQ (Zel::Presets::getSafeChild (userChordFolder(), ".."), juce::File());
    EXPECT_EQ (Zel::Presets::getSafeChild (userChordFolder(), "a/b"), juce::File());
    EXPECT_EQ (Zel::Presets::getSafeChild (userChordFolder(), "ok"), userChordFolder().getChildFile ("ok"));
}

TEST_F (PresetTreeTest, SymbolicLinkLoopsAreNotFollowed)
{
    const auto root = userChordFolder();
    writePresetFile (root.getChildFile ("Sub/Inner.VCCPreset"), "Inner");
    // Sub/back links to root itself, forming a loop; systems without symbolic links skip the test.
    if (! root.createSymbolicLink (root.getChildFile ("Sub/back"), true))
        GTEST_SKIP() << "this system makes no symbolic links";

    auto tree = scan (root);

    // Inner is found once, so the link is not followed round the loop.
    EXPECT_EQ (namesOf (tree.getAllDescriptions()), juce::StringArray ({ "Inner" }));
}
