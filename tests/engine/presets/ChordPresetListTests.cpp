/*
 * Checks that ChordPresetList scans the Factory and User chord folders into a two-entry menu. Each
 * compatible preset gets a numeric key, and keys keep counting from one folder into the next. A
 * key can be selected to load that preset through the shared ChordPreset. refresh takes a stop
 * callback that can end the scan early. Folders are created by TempRoots, and files are either
 * written with PresetTestKit or saved through a real ChordPreset.
 */
#include "engine/presets/ChordPresetList.h"
#include "foundation/PresetTestKit.h"

using PresetTestKit::menuTexts;
using PresetTestKit::TempRoots;

namespace
{
struct ChordPresetListTest : public TempRoots
{
    // Saves a one-slot preset from a separate table, so the fixture's own table and preset stay
    // unchanged. Saving must succeed unless the file lies outside the user chord folder.
    juce::File savePreset (const juce::File& file, std::vector<int> notes)
    {
        ChordTable source;
        VC::ChordPreset writer (source);
        source.slotAt (0).setNotes (notes);
        EXPECT_TRUE (writer.saveToFile (file.getFullPathName()) || ! file.isAChildOf (userChordFolder()));
        return file;
    }

    ChordTable table;
    VC::ChordPreset preset { table };
    ChordPresetList list { preset };
};
}

TEST_F (ChordPresetListTest, EmptyFoldersGiveTwoEmptySubMenus)
{
    // A stop callback that always returns false lets the scan run to the end.
    list.refresh ([] { return false; });

    EXPECT_EQ (menuTexts (list.menu.items), juce::StringArray ({ "Factory", "User" }));
    EXPECT_TRUE (list.menu.items[0].subMenu.empty());
    EXPECT_TRUE (list.menu.items[1].subMenu.empty());
    EXPECT_EQ (list.keyCounter, 0);
    // With nothing found, the key counter stays at 0 and the selected key is -4.
    EXPECT_EQ (list.selectedKey, -4);
}

TEST_F (ChordPresetListTest, KeysRunAcrossFoldersAndIncompatibleFilesAreLeftOut)
{
    for (auto* name : { "F1", "F2", "F3" })
        writePresetFile (factoryChordFolder().getChildFile (juce::String (name) + ".VCCPreset"), name, "1.4.0", true);

    savePreset (userChordFolder().getChildFile ("U1.VCCPreset"), { 60 });
    savePreset (userChordFolder().getChildFile ("U2.VCCPreset"), { 61 });

    // None of these five files, each different in product, maker, version, layout or extension,
    // gets a key or a menu entry.
    writePresetFile (userChordFolder().getChildFile ("Other.VCCPreset"), "Other", "1.4.0", false, "Another Product");
    writePresetFile (userChordFolder().getChildFile ("Maker.VCCPreset"), "Maker", "1.4.0", false, "Veltro Chords", "Someone");
    writePresetFile (userChordFolder().getChildFile ("Old.VCCPreset"), "Old", "0.2.1");
    writePresetFile (userChordFolder().getChildFile ("Root.VCCPreset"), "Root", "1.4.0", false, "Veltro Chords", "Tessaro", "tree");
    writePresetFile (userChordFolder().getChildFile ("Wrong.xml"), "Wrong");

    list.refresh ([] { return false; });

    EXPECT_EQ (list.keyCounter, 5);
    EXPECT_EQ (menuTexts (list.menu.items[0].subMenu), juce::StringArray ({ "F1", "F2", "F3" }));
    EXPECT_EQ (menuTexts (list.menu.items[1].subMenu), juce::StringArray ({ "U1", "U2" }));
    // Factory presets take keys 1 to 3, so the user entries continue at 4 and 5.
    EXPECT_EQ (list.menu.items[1].subMenu[0].itemID, 4);
    EXPECT_EQ (list.menu.items[1].subMenu[1].itemID, 5);
    EXPECT_EQ (list.getByKey (2).info.name, "F2");
    // A key with no entry returns a default-constructed file.
    EXPECT_EQ (list.getByKey (9).file, juce::File());
}

TEST_F (ChordPresetListTest, SelectByKeyLoadsCleanAndCurrent)
{
    const auto file = savePreset (userChordFolder().getChildFile ("Pick.VCCPreset"), { 48, 52, 55 });
    // Making the preset dirty first checks that selecting a key loads a clean state.
    preset.setDirty (true);
    list.refresh ([] { return false; });
    ASSERT_EQ (list.keyCounter, 1);

    ASSERT_TRUE (list.selectByKey (1));
    EXPECT_EQ (list.selectedKey, 1);
    EXPECT_EQ (preset.state.getName(), "Pick");
    EXPECT_EQ (preset.state.getCurrentFile(), file.getFullPathName());
    EXPECT_FALSE (preset.state.isDirty());
    ASSERT_EQ (table.slotAt (0).notes.size(), 3u);

    // The current file is marked and selected by the next refresh.
    preset.setDirty (true);
    list.refresh ([] { return false; });
    EXPECT_EQ (list.selectedKey, 1);
    // After refresh, the entry for the current file is selected and its menu text ends in an
    // asterisk.
    EXPECT_EQ (list.menu.items[1].subMenu[0].text, "Pick*");
}

TEST_F (ChordPresetListTest, SelectingAMissingPresetChangesNothing)
{
    const auto file = savePreset (userChordFolder().getChildFile ("Gone.VCCPreset"), { 60 });
    list.refresh ([] { return false; });
    table.slotAt (0).setNotes ({ 70 });
    preset.state.setCurrentFile ("/previous/file.VCCPreset");
    preset.setDirty (true);
    list.selectedKey = 3;

    ASSERT_TRUE (file.deleteFile());

    // Key 1 points at the deleted file, and 0, 2 and -4 match no entry. Every one fails without
    // touching the selection, the dirty flag, the current file or the chords.
    for (int key : { 1, 0, 2, -4 })
    {
        EXPECT_FALSE (list.selectByKey (key)) << key;
        EXPECT_EQ (list.selectedKey, 3) << key;
        EXPECT_TRUE (preset.state.isDirty()) << key;
        EXPECT_EQ (preset.state.getCurrentFile(), "/previous/file.VCCPreset") << key;
        EXPECT_EQ (table.slotAt (0).notes[0].noteNumber, 70) << key;
    }
}

TEST_F (ChordPresetListTest, StopEndsRefreshEarly)
{
    savePreset (userChordFolder().getChildFile ("A.VCCPreset"), { 60 });
    int asked = 0;
    // The callback returns true on its second call. The scan stops with no keys handed out, yet
    // one tree has already been added.
    list.refresh ([&asked] { return ++asked > 1; });

    EXPECT_EQ (list.keyCounter, 0);
    EXPECT_EQ (list.trees.size(), 1u);
}
