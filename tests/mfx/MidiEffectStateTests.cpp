// The MIDI-effect edition's saved state: the product's tree without the sound
// preset, read and written by the same code compiled as the edition.

#include "common/MessagePump.h"
#include "common/ProcessorHarness.h"
#include "common/StateBlocks.h"
#include "foundation/PresetTestKit.h"

#include <gtest/gtest.h>
#include <limits>
#include <thread>

namespace
{
using StateTest = PresetTestKit::TempRoots;

using StateBlocks::blockOf;
using StateBlocks::treeOf;

juce::ValueTree savedTree (VeltroChordsProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return treeOf (block);
}

juce::StringArray childTypes (const juce::ValueTree& tree)
{
    juce::StringArray types;

    for (const auto& child : tree)
        types.add (child.getType().toString());

    return types;
}

void setSavedParameter (juce::ValueTree& state, const juce::String& id, const juce::String& value)
{
    for (auto param : state.getChildWithName ("Params"))
        if (param["Name"].toString() == id)
            param.setProperty ("Value", value, nullptr);
}

/** What the full product adds to its state: its sound preset, here naming a
    hosted instrument that the edition has never heard of.
*/
juce::ValueTree soundPresetOfTheFullProduct()
{
    juce::ValueTree sound ("VeltroChordsSoundPreset");
    juce::ValueTree info ("Info");
    info.setProperty ("name", "Warm Pad", nullptr);
    info.setProperty ("product", "Veltro Chords", nullptr);
    sound.appendChild (info, nullptr);
    juce::ValueTree host ("HostManager");
    host.setProperty ("hostType", 3, nullptr);
    host.setProperty ("pluginIdentifier", "VST3-Some Synth-1234abcd", nullptr);
    sound.appendChild (host, nullptr);
    return sound;
}

/** Counts what the processor tells its host about changes outside the
    parameters: a report, and each toggle of the "dummy" parameter (a state
    load notifies every parameter of its value, which is no toggle when the
    value stays).
*/
struct HostReports : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == dummyIndex && value != lastDummy)
        {
            lastDummy = value;
            ++toggles;
        }
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    static constexpr int dummyIndex = 3;
    float lastDummy = 0.0f;
    int toggles = 0, stateChanges = 0;
};
} // namespace

TEST_F (StateTest, SavesTheTenChildrenWithoutASoundPreset)
{
    VeltroChordsProcessor processor;
    const auto tree = savedTree (processor);

    ASSERT_TRUE (tree.isValid());
    EXPECT_EQ (tree.getType().toString(), "VeltroChordsState");
    EXPECT_EQ (childTypes (tree), juce::StringArray ({ "pluginGUIWidthMultiplier", "duplicateNotesNearby", "currentEditorKeyboardIdx",
                                                       "helpTrayVisiblity", "chordNameVisibility", "Params", "noReturnBend",
                                                       "noLastBend", "VeltroChordsPreset", "version" }));
    EXPECT_EQ (tree.getChildWithName ("Params").getNumChildren(), 14);
    EXPECT_EQ (tree.getChildWithName ("version")["text"].toString(), "1.4.0");
}

TEST_F (StateTest, LoadsAFullProductStateAndLeavesItsSoundOut)
{
    // A full product's state: the edition's tree with the sound preset before "version".
    VeltroChordsProcessor source;
    source.state.chords.getLive().slotAt (2).setNotes ({ 62, 65, 69 });
    source.state.chords.getLive().notifyChanged (true);
    auto tree = savedTree (source);
    tree.addChild (soundPresetOfTheFullProduct(), tree.indexOf (tree.getChildWithName ("version")), nullptr);

    setSavedParameter (tree, "Mode", "Veltro");
    setSavedParameter (tree, "MPEBendRange", "12");
    tree.getChildWithName ("noLastBend").setProperty ("noLastBend2", false, nullptr);
    tree.getChildWithName ("helpTrayVisiblity").setProperty ("value", false, nullptr);

    VeltroChordsProcessor edition;
    const auto block = blockOf (tree);
    edition.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (edition.state.params.mode->getCurrentValue(), 2);
    EXPECT_EQ (edition.bendRangeParameter->getCurrentValue(), 12);
    EXPECT_FALSE (edition.state.noLastBend.get (2));
    EXPECT_FALSE (edition.state.helpTrayVisiblity);
    EXPECT_EQ (edition.state.chords.getLive().slotAt (2).notes.size(), 3u);

    // What it writes back is its own form again.
    EXPECT_FALSE (savedTree (edition).getChildWithName ("VeltroChordsSoundPreset").isValid());
}

TEST_F (StateTest, EditsTellTheHostOnceEachThroughTheDummyParameterButALoadNever)
{
    ProcessorHarness h;
    auto& processor = h.processor;
    HostReports reports;
    processor.addListener (&reports);

    auto* dummy = processor.getParameters()[HostReports::dummyIndex];
    ASSERT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (dummy)->paramID, "dummy");

    /** Each change is made twice in a row: the host hears of the pair once. */
    const std::pair<const char*, std::function<void()>> edits[] = {
        { "chord edit", [&] { h.setChord (3, { 50, 53, 57 }); } },
        { "per-mode switch", [&] { processor.state.noReturnBend.toggleForCurrentMode(); } },
        { "chord preset saved", [&] { ASSERT_TRUE (processor.state.chordPreset.saveToFile (userChordFolder().getChildFile ("Pads.VCCPreset").getFullPathName())); } },
        { "chord preset init", [&] { processor.state.chordPreset.initialise(); } },
        { "chord preset loaded", [&] { ASSERT_TRUE (processor.state.chordPreset.loadFromFile (userChordFolder().getChildFile ("Pads.VCCPreset").getFullPathName())); } },
    };

    for (auto& [what, edit] : edits)
    {
        const auto toggles = reports.toggles, stateChanges = reports.stateChanges;
        edit();
        edit();
        MessagePump::runPending();

        EXPECT_EQ (reports.toggles, toggles + 1) << what;
        EXPECT_EQ (reports.stateChanges, stateChanges + 1) << what;
    }

    // A load, on the message thread or from the host's own, is no change to tell.
    VeltroChordsProcessor other;
    other.state.noLastBend.toggleForCurrentMode();
    other.state.chords.getLive().slotAt (5).setNotes ({ 40, 47, 52 });
    other.state.chords.getLive().notifyChanged (true);
    auto tree = savedTree (other);
    setSavedParameter (tree, "dummy", dummy->getCurrentValueAsText());
    const auto block = blockOf (tree);
    const auto toggles = reports.toggles, stateChanges = reports.stateChanges;

    processor.setStateInformation (block.getData(), (int) block.getSize());
    MessagePump::runElsewhere ([&] { processor.setStateInformation (block.getData(), (int) block.getSize()); });
    MessagePump::runPending();

    EXPECT_TRUE (processor.state.noLastBend.get (1));
    EXPECT_EQ (reports.toggles, toggles);
    EXPECT_EQ (reports.stateChanges, stateChanges);
    processor.removeListener (&reports);
}

TEST_F (StateTest, EveryChangeIsInTheStateAHostThreadTakesRightAfterIt)
{
    VeltroChordsProcessor processor;
    processor.savedState.setLongestWaitMs (hangLimitMs); // the message thread runs meanwhile

    const auto savedElsewhere = [&] {
        juce::MemoryBlock block;
        MessagePump::runElsewhere ([&] { processor.getStateInformation (block); });
        return treeOf (block);
    };

    /** A change on the message thread, and the part of the saved tree it shows in. */
    const std::tuple<const char*, std::function<void()>, const char*> changes[] = {
        { "edited slot", [&] { processor.state.currentEditorKeyboardIdx.set (6); }, "currentEditorKeyboardIdx" },
        { "per-mode switch", [&] { processor.state.noLastBend.toggleForCurrentMode(); }, "noLastBend" },
        { "chord preset saved as", [&] { ASSERT_TRUE (processor.state.chordPreset.saveToFile (userChordFolder().getChildFile ("Pads.VCCPreset").getFullPathName())); },
          "VeltroChordsPreset" },
    };

    for (auto& [what, change, child] : changes)
    {
        const auto before = savedElsewhere().getChildWithName (child).createCopy();
        change();
        const auto after = savedElsewhere().getChildWithName (child);

        EXPECT_FALSE (after.isEquivalentTo (before)) << what;
        EXPECT_TRUE (after.isEquivalentTo (savedTree (processor).getChildWithName (child))) << what;
    }

    EXPECT_EQ (processor.savedState.getFallbackCount(), 0);
}

// The checks of the shared state code hold in the edition as well.
TEST_F (StateTest, LoadedValuesAndPastedPathsAreChecked)
{
    VeltroChordsProcessor source;
    auto tree = savedTree (source);
    tree.getChildWithName ("pluginGUIWidthMultiplier").setProperty ("value", std::numeric_limits<double>::quiet_NaN(), nullptr);
    tree.getChildWithName ("currentEditorKeyboardIdx").setProperty ("value", 1000, nullptr);
    tree.getChildWithName ("VeltroChordsPreset").getChildWithName ("Info").setProperty ("lastSelectedFile", "../../../../../../etc/passwd", nullptr);

    VeltroChordsProcessor edition;
    edition.state.currentEditorKeyboardIdx.set (4);
    const auto block = blockOf (tree);
    edition.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (edition.state.pluginGUIWidthMultiplier, 1.0);
    EXPECT_EQ (edition.state.currentEditorKeyboardIdx.get(), 4);
    EXPECT_EQ (edition.state.chordPreset.state.getCurrentFile(), "");
}

TEST_F (StateTest, StateSetOffTheMessageThreadArrivesFromItsOwnCopy)
{
    VeltroChordsProcessor source;
    source.state.currentEditorKeyboardIdx.set (7);
    juce::MemoryBlock block;
    source.getStateInformation (block);

    VeltroChordsProcessor target;

    std::thread ([&] {
        juce::MemoryBlock transient (block);
        target.setStateInformation (transient.getData(), (int) transient.getSize());
        transient.fillWith (0);
    }).join();

    EXPECT_TRUE (MessagePump::runUntil ([&] { return target.state.currentEditorKeyboardIdx.get() == 7; }));

    // A host thread that asks for the state gets a whole block.
    juce::MemoryBlock offThread;
    std::thread ([&] { target.getStateInformation (offThread); }).join();
    EXPECT_EQ ((int) treeOf (offThread).getChildWithName ("currentEditorKeyboardIdx")["value"], 7);

    // A load still on its way when the processor goes finds it gone.
    {
        VeltroChordsProcessor doomed;
        std::thread ([&] { doomed.setStateInformation (block.getData(), (int) block.getSize()); }).join();
    }

    // The load already posted runs now and finds the processor gone.
    MessagePump::runPending();
}
