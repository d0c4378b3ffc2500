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
    parameters: a report, or the "dummy" parameter turned on. (A state load
    notifies every parameter of its value, the dummy's "Off" included.)
*/
struct HostReports : public juce::AudioProcessorListener
{
    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        if (index == dummyIndex && value >= 0.5f)
            ++dummyChanges;
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails& details) override
    {
        if (details.nonParameterStateChanged)
            ++stateChanges;
    }

    static constexpr int dummyIndex = 3;
    int dummyChanges = 0, stateChanges = 0;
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

TEST_F (StateTest, EditsNeverReportAChangeOrToggleTheDummyParameter)
{
    ProcessorHarness h;
    auto& processor = h.processor;
    HostReports reports;
    processor.addListener (&reports);

    auto* dummy = processor.getParameters()[HostReports::dummyIndex];
    ASSERT_EQ (dynamic_cast<juce::AudioProcessorParameterWithID*> (dummy)->paramID, "dummy");

    processor.state.noReturnBend.toggleForCurrentMode();
    processor.state.noLastBend.toggleForCurrentMode();
    h.setChord (3, { 50, 53, 57 });
    processor.state.chordPreset.initialise();

    juce::MemoryBlock block;
    processor.getStateInformation (block);
    processor.setStateInformation (block.getData(), (int) block.getSize());

    MessagePump::runUntil ([] { return false; }, 100);

    EXPECT_EQ (reports.stateChanges, 0);
    EXPECT_EQ (reports.dummyChanges, 0);
    EXPECT_EQ (dummy->getValue(), 0.0f);
    processor.removeListener (&reports);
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
    edition.state.currentEditorKeyboardIdx = 4;
    const auto block = blockOf (tree);
    edition.setStateInformation (block.getData(), (int) block.getSize());

    EXPECT_EQ (edition.state.pluginGUIWidthMultiplier, 1.0);
    EXPECT_EQ (edition.state.currentEditorKeyboardIdx, 4);
    EXPECT_EQ (edition.state.chordPreset.state.getCurrentFile(), "");
}

TEST_F (StateTest, StateSetOffTheMessageThreadArrivesFromItsOwnCopy)
{
    VeltroChordsProcessor source;
    source.state.currentEditorKeyboardIdx = 7;
    juce::MemoryBlock block;
    source.getStateInformation (block);

    VeltroChordsProcessor target;

    std::thread ([&] {
        juce::MemoryBlock transient (block);
        target.setStateInformation (transient.getData(), (int) transient.getSize());
        transient.fillWith (0);
    }).join();

    EXPECT_TRUE (MessagePump::runUntil ([&] { return target.state.currentEditorKeyboardIdx == 7; }, 5000));

    // A host thread that asks for the state gets a whole block.
    juce::MemoryBlock offThread;
    std::thread ([&] { target.getStateInformation (offThread); }).join();
    EXPECT_EQ ((int) treeOf (offThread).getChildWithName ("currentEditorKeyboardIdx")["value"], 7);

    // A load still on its way when the processor goes finds it gone.
    {
        VeltroChordsProcessor doomed;
        std::thread ([&] { doomed.setStateInformation (block.getData(), (int) block.getSize()); }).join();
    }

    MessagePump::runUntil ([] { return false; }, 100);
}
