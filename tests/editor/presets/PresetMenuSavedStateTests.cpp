#include "PresetStripTestKit.h"
#include "common/StateBlocks.h"
#include "engine/VeltroChordsProcessor.h"
#include "gui/editor/presets/ChordPresetSelectionComp.h"

#if ! VELTRO_MFX_EDITION
#include "gui/editor/presets/SoundPresetSelectionComp.h"
#endif

// What the preset menus make of the current preset (its name, file and
// modified flag) is in the state that a host takes right afterwards from a
// thread of its own, in both editions. Every step follows a host save, so a
// change that the saved state did not hear of shows as the step before.

using namespace PresetStripTest;

namespace
{
struct PresetMenuSavedState : public PresetTestKit::TempRoots
{
    /** The preset's "Info" in a state taken on another thread while the message thread runs. */
    juce::ValueTree infoSavedElsewhere (const char* presetChild)
    {
        // The message thread runs meanwhile: the host thread may wait for it as long as it takes.
        processor.savedState.setLongestWaitMs (hangLimitMs);
        juce::MemoryBlock block;
        MessagePump::runElsewhere ([&] { processor.getStateInformation (block); });
        return StateBlocks::treeOf (block).getChildWithName (presetChild).getChildWithName ("Info");
    }

    void editChord (std::vector<int> notes)
    {
        auto& live = processor.state.chords.getLive();
        live.slotAt (1).setNotes (notes);
        live.notifyChanged (true);
    }

    /** The clipboard text of another instance's state whose chord preset is "Pasted", modified. */
    static juce::String pastedState()
    {
        VeltroChordsProcessor other;
        other.state.chordPreset.state.setName ("Pasted");
        other.state.chordPreset.setDirty (true);
        juce::MemoryBlock block;
        saveStateToBinary (other.state, block, VeltroChordsProcessor::stateRootType);
        return block.toBase64Encoding();
    }

    VeltroChordsProcessor processor;
    FakeServices fake;
};

struct Expected
{
    juce::String name;
    bool dirty;
    juce::String lastSelectedFile;
};

::testing::AssertionResult holds (const juce::ValueTree& info, const Expected& e)
{
    const auto name = info["name"].toString();
    const auto dirty = (bool) info["dirty"];
    const auto file = info["lastSelectedFile"].toString();

    if (name == e.name && dirty == e.dirty && file == e.lastSelectedFile)
        return ::testing::AssertionSuccess();

    return ::testing::AssertionFailure() << "saved " << name << (dirty ? "*" : "") << " [" << file << "], expected "
                                         << e.name << (e.dirty ? "*" : "") << " [" << e.lastSelectedFile << "]";
}
} // namespace

TEST_F (PresetMenuSavedState, EveryChordMenuCommandIsInTheNextHostSave)
{
    VC::ChordPresetSelectionComp strip (processor.state);
    fake.installInto (strip.getServices());
    strip.setSize (179, 30);
    ASSERT_TRUE (waitUntilIdle (strip));

    const auto elsewhere = writeChordPreset (base.getChildFile ("elsewhere/Bright.VCCPreset"), { 60, 64, 71 });
    fake.clipboard = pastedState();

    struct Step
    {
        const char* what;
        std::function<void()> run;
        Expected saved;
    };

    const Step steps[] = {
        { "chord edit", [&] { editChord ({ 50, 53, 57 }); }, { "Default", true, "" } },
        { "save as", [&] {
             chooseMenuCommand (strip, "Save as a new Chord Preset");
             fake.answerDialog (userChordFolder().getChildFile ("My Pad.VCCPreset")); }, { "My Pad", false, "My Pad.VCCPreset" } },
        { "chord edit", [&] { editChord ({ 52, 55, 59 }); }, { "My Pad", true, "My Pad.VCCPreset" } },
        { "save", [&] { chooseMenuCommand (strip, "Save"); }, { "My Pad", false, "My Pad.VCCPreset" } },
        { "import", [&] {
             chooseMenuCommand (strip, "Import Chord Preset");
             fake.answerDialog (elsewhere); }, { "Bright", false, "Bright.VCCPreset" } },
        { "init", [&] { chooseMenuCommand (strip, "Init Preset"); }, { "Default", false, "" } },
        { "paste", [&] { chooseMenuCommand (strip, "Paste Plugin State"); }, { "Pasted", true, "" } },
    };

    infoSavedElsewhere ("VeltroChordsPreset");

    for (auto& step : steps)
    {
        step.run();
        EXPECT_TRUE (holds (infoSavedElsewhere ("VeltroChordsPreset"), step.saved)) << step.what;
    }

    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}

TEST_F (PresetMenuSavedState, ANameOrFileOrFlagChangedAloneIsInTheNextHostSave)
{
    // Each step changes one thing of the current preset and nothing else (no
    // chord, no other field), so only its own announcement can bring it into
    // the host's save.
    auto& preset = processor.state.chordPreset.state;
    const auto fileInUserFolder = [this] (const char* name) { return userChordFolder().getChildFile (name).getFullPathName(); };

    struct Step
    {
        const char* what;
        std::function<void()> run;
        Expected saved;
    };

    const Step steps[] = {
        { "name", [&] { preset.setName ("Renamed"); }, { "Renamed", false, "" } },
        { "Info differing in its name only", [&] {
             auto info = preset.getInfo();
             info.name = "Retitled";
             preset.setInfo (info); }, { "Retitled", false, "" } },
        { "current file", [&] { preset.setCurrentFile (fileInUserFolder ("Kept.VCCPreset")); }, { "Retitled", false, "Kept.VCCPreset" } },
        { "snapshot differing in its name only", [&] {
             auto snapshot = preset.getSnapshot();
             snapshot.info.name = "Third";
             preset.setSnapshot (snapshot); }, { "Third", false, "Kept.VCCPreset" } },
        { "snapshot differing in its file only", [&] {
             auto snapshot = preset.getSnapshot();
             snapshot.currentFile = fileInUserFolder ("Moved.VCCPreset");
             preset.setSnapshot (snapshot); }, { "Third", false, "Moved.VCCPreset" } },
        { "modified flag", [&] { preset.setDirty (true); }, { "Third", true, "Moved.VCCPreset" } },
        { "snapshot differing in its flag only", [&] {
             auto snapshot = preset.getSnapshot();
             snapshot.dirty = false;
             preset.setSnapshot (snapshot); }, { "Third", false, "Moved.VCCPreset" } },
    };

    infoSavedElsewhere ("VeltroChordsPreset");

    for (auto& step : steps)
    {
        step.run();
        EXPECT_TRUE (holds (infoSavedElsewhere ("VeltroChordsPreset"), step.saved)) << step.what;
    }

    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}

#if ! VELTRO_MFX_EDITION
TEST_F (PresetMenuSavedState, ASoundPresetSavedAsIsInTheNextHostSave)
{
    SoundPresetSelectionComp strip (processor.state);
    fake.installInto (strip.getServices());
    strip.setSize (147, 30);
    ASSERT_TRUE (waitUntilIdle (strip));
    infoSavedElsewhere ("VeltroChordsSoundPreset");

    chooseMenuCommand (strip, "Save as a new Sound Preset");
    fake.answerDialog (userRoot.getChildFile ("Presets/Sound/User/Warm.VCSPreset"));

    EXPECT_TRUE (holds (infoSavedElsewhere ("VeltroChordsSoundPreset"), { "Warm", false, "Warm.VCSPreset" }));
    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}
#endif
