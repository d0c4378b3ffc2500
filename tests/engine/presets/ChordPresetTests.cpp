/*
 * Checks ChordPreset, which saves and loads a ChordTable's eight chord slots plus preset info. It
 * covers the default state, the XML file layout, loading from a file, the reflectState round trip
 * through Zel tree savers and loaders, and initialise. The fixture listens to the table's
 * chordsReplaced event, so a test can tell how often a load or reset announces new chords.
 */
#include "engine/presets/ChordPreset.h"
#include "common/ChordNotes.h"
#include "foundation/PresetTestKit.h"

using PresetTestKit::TempRoots;

namespace
{
struct ChordPresetTest : public TempRoots
{
    // Counts each chordsReplaced announcement of the fixture's table in replacedCalls.
    ChordPresetTest()
    {
        replaced.callback = [this] { ++replacedCalls; };
        table.chordsReplaced.add (replaced);
    }

    std::vector<int> notesOf (int position) const
    {
        return noteNumbersOf (table.slotAt (position).notes);
    }

    ChordTable table;
    VC::ChordPreset preset { table };
    Zel::Events::ScopedCallback replaced;
    int replacedCalls = 0;
};
}

TEST_F (ChordPresetTest, StartsAsCleanDefaultWithChordFolders)
{
    EXPECT_EQ (preset.state.getName(), "Default");
    EXPECT_EQ (preset.getFileExtension(), "VCCPreset");
    EXPECT_EQ (preset.state.getExtension(), "VCCPreset");
    EXPECT_FALSE (preset.state.isDirty());
    EXPECT_EQ (preset.state.getFolder ("Factory"), factoryChordFolder().getFullPathName());
    EXPECT_EQ (preset.state.getFolder ("User"), userChordFolder().getFullPathName());
}

TEST_F (ChordPresetTest, FileHoldsInfoThenEightChordSlots)
{
    table.slotAt (0).setNotes ({ 60, 64, 67 });
    table.globalTransposeCount = 2;
    const auto file = userChordFolder().getChildFile ("Pads.VCCPreset");
    ASSERT_TRUE (preset.saveToFile (file.getFullPathName()));

    auto xml = juce::parseXML (file);
    ASSERT_NE (xml, nullptr);
    EXPECT_EQ (xml->getTagName(), "Tree");
    ASSERT_EQ (xml->getNumChildElements(), 2);
    EXPECT_EQ (xml->getChildElement (0)->getTagName(), "Info");

    auto* list = xml->getChildElement (1);
    EXPECT_EQ (list->getTagName(), "ChordNoteList");
    // All eight slots are written even though only slot 0 has notes.
    EXPECT_EQ (list->getNumChildElements(), 8);

    for (auto* slot : list->getChildIterator())
        EXPECT_EQ (slot->getTagName(), "ChordNotes");

    // The transpose count is an attribute of the chord list, and -1 is returned if it is missing.
    EXPECT_EQ (list->getIntAttribute ("globalTransposeCount", -1), 2);
}

TEST_F (ChordPresetTest, LoadingFileReplacesChordsAndAnnouncesOnce)
{
    table.slotAt (2).setNotes ({ 50, 53, 57 });
    table.slotAt (2).setTriggerNote (70);
    // Both trigger lookups are rebuilt after setting the trigger note, so that the saved table is
    // in a consistent state.
    table.rebuildTriggerMap();
    table.rebuildSortedTriggers();
    const auto file = userChordFolder().getChildFile ("Saved.VCCPreset");
    ASSERT_TRUE (preset.saveToFile (file.getFullPathName()));

    ChordTable other;
    VC::ChordPreset loaded (other);
    int calls = 0;
    Zel::Events::ScopedCallback counter;
    counter.callback = [&calls] { ++calls; };
    other.chordsReplaced.add (counter);
    loaded.setDirty (true);

    ASSERT_TRUE (loaded.loadFromFile (file.getFullPathName()));
    // One announcement for the whole load, not one per slot; the load also clears the dirty flag
    // set just before it.
    EXPECT_EQ (calls, 1);
    EXPECT_FALSE (loaded.state.isDirty());
    EXPECT_EQ (loaded.state.getName(), "Saved");
    EXPECT_EQ (other.slotAt (2).triggerNote, 70);
    ASSERT_EQ (other.slotAt (2).notes.size(), 3u);
    EXPECT_EQ (other.slotAt (2).notes[0].noteNumber, 50);
    // Loading also rebuilds the sorted trigger list, so the loaded trigger 70 can be found in it.
    EXPECT_NE (std::find (other.sortedTriggers.begin(), other.sortedTriggers.end(), 70), other.sortedTriggers.end());
}

TEST_F (ChordPresetTest, StateFormRoundTrip)
{
    table.slotAt (1).setNotes ({ 62, 65 });
    preset.setDirty (true);

    Zel::Serializing::TreeSaver saver ("VeltroChordsPreset");
    ASSERT_TRUE (preset.reflectState (saver));
    EXPECT_EQ (saver.tree.getChild (0).getType().toString(), "Info");
    EXPECT_EQ (saver.tree.getChild (1).getType().toString(), "ChordNoteList");
    // In the state form, Info carries the dirty flag, and the restore below brings it back, unlike
    // loading from a file.
    EXPECT_TRUE (saver.tree.getChild (0).hasProperty ("dirty"));

    ChordTable other;
    VC::ChordPreset restored (other);
    Zel::Serializing::TreeLoader loader (saver.tree);
    ASSERT_TRUE (restored.reflectState (loader));
    EXPECT_TRUE (restored.state.isDirty());
    ASSERT_EQ (other.slotAt (1).notes.size(), 2u);
    EXPECT_EQ (other.slotAt (1).notes[1].noteNumber, 65);
}

TEST_F (ChordPresetTest, InitialiseClearsEverything)
{
    table.slotAt (0).setNotes ({ 60, 64, 67 });
    table.slotAt (3).setTriggerNote (90);
    table.rebuildTriggerMap();
    preset.state.setCurrentFile (userChordFolder().getChildFile ("X.VCCPreset").getFullPathName());
    preset.state.setName ("X");
    preset.setDirty (true);
    const auto count = preset.state.getChangeCount();

    preset.initialise();

    EXPECT_EQ (preset.state.getName(), "Default");
    EXPECT_EQ (preset.state.getCurrentFile(), "");
    EXPECT_FALSE (preset.state.isDirty());
    // initialise counts as exactly one change, and it announces the replaced chords exactly once.
    EXPECT_EQ (preset.state.getChangeCount(), count + 1);
    EXPECT_EQ (replacedCalls, 1);
    ASSERT_EQ (table.getNumSlots(), 8);

    for (int i = 0; i < 8; ++i)
    {
        EXPECT_FALSE (table.slotAt (i).hasNotes()) << i;
        // Each slot loses its notes and goes back to its default trigger, including slot 3, which
        // had been set to 90.
        EXPECT_EQ (table.slotAt (i).triggerNote, ChordTable::defaultTriggers[(size_t) i]) << i;
    }
}
