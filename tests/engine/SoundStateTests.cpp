/*
 * Checks how the processor's saved state carries the sound preset: the order of the top-level
 * children that getStateInformation writes, the shape of the sound preset element, a
 * save-and-restore round trip of the init flag and the name, and how the preset lists are wired.
 * savedTree serialises a processor and parses the memory block back into a tree through
 * StateBlocks, so the tests assert on a tree rather than on raw bytes. The fixture is TempRoots
 * from the preset test kit, used under a local name.
 */
#include "common/StateBlocks.h"
#include "engine/VeltroChordsProcessor.h"
#include "foundation/PresetTestKit.h"

using PresetTestKit::TempRoots;

namespace
{
// Saves the processor's state into a block and parses it back, giving the same tree a host would
// store through getStateInformation.
juce::ValueTree savedTree (VeltroChordsProcessor& p)
{
    juce::MemoryBlock block;
    p.getStateInformation (block);
    return StateBlocks::treeOf (block);
}

using SoundStateTest = TempRoots;
}

TEST_F (SoundStateTest, TheSoundPresetSitsBetweenTheChordPresetAndTheVersion)
{
    VeltroChordsProcessor processor;
    const auto tree = savedTree (processor);

    juce::StringArray children;

    for (const auto& child : tree)
        children.add (child.getType().toString());

    // The order is part of what is checked: the sound preset element must come right after the
    // chord preset and before the version child, so any new child has to fit this list.
    EXPECT_EQ (children, juce::StringArray ({ "pluginGUIWidthMultiplier", "duplicateNotesNearby", "currentEditorKeyboardIdx",
                                              "helpTrayVisiblity", "chordNameVisibility", "Params", "noReturnBend",
                                              "noLastBend", "VeltroChordsPreset", "VeltroChordsSoundPreset", "version" }));

    const auto sound = tree.getChildWithName ("VeltroChordsSoundPreset");
    EXPECT_TRUE (sound.hasProperty ("isInitPreset"));
    // ASSERT stops the test here if the count is wrong, so the getChild calls below never index a
    // missing child.
    ASSERT_EQ (sound.getNumChildren(), 2);
    EXPECT_EQ (sound.getChild (0).getType().toString(), "Info");
    EXPECT_EQ (sound.getChild (0)["name"].toString(), "Internal Synth");
    EXPECT_EQ (sound.getChild (1).getType().toString(), "hostManager");
    EXPECT_TRUE (sound.getChild (1).hasProperty ("savedPluginWindowPosX"));
}

TEST_F (SoundStateTest, InitPresetFlagAndSoundNameComeBackWithTheState)
{
    VeltroChordsProcessor source;
    source.state.soundPreset->setInitPreset (true);
    source.state.soundPreset->state.setName ("Plucks");
    juce::MemoryBlock block;
    source.getStateInformation (block);

    VeltroChordsProcessor restored;
    // The change count is taken before restoring, so the test can prove that setStateInformation
    // bumps it and not only that the values match.
    const auto changes = restored.state.soundPreset->state.getChangeCount();
    restored.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_TRUE (restored.state.soundPreset->isInitPreset());
    EXPECT_EQ (restored.state.soundPreset->state.getName(), "Plucks");
    EXPECT_GT (restored.state.soundPreset->state.getChangeCount(), changes);
    // Restoring the state also sets the host manager's type, which is expected to be the internal
    // synth here.
    EXPECT_EQ (restored.hostManager.getHostType(), HostType::internalSynth);
}

TEST_F (SoundStateTest, EveryListIsBoundToItsPreset)
{
    VeltroChordsProcessor processor;
    auto& s = processor.state;

    // ASSERT_NE stops the test before either pointer is dereferenced if that list was never
    // created.
    ASSERT_NE (s.soundListFirst, nullptr);
    ASSERT_NE (s.soundListSecond, nullptr);
    EXPECT_EQ (s.soundListFirst->preset, s.soundPreset.get());
    EXPECT_EQ (s.soundListSecond->knownPlugins, &processor.hostManager.getKnownPlugins());
    EXPECT_EQ (s.chordListFirst.preset, &s.chordPreset);
    EXPECT_EQ (s.soundListFirst->selectedKey, -4);
    // A fresh processor starts with no pending sound refresh and with neither first list active.
    EXPECT_EQ (s.soundRefreshState.load(), 0);
    EXPECT_FALSE (s.soundFirstListActive);
    EXPECT_FALSE (s.chordFirstListActive);
}
