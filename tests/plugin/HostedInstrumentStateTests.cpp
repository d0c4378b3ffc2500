#include "HostWindow.h"
#include "HostedState.h"
#include "OwnStateAccess.h"
#include "common/FixtureInstrument.h"
#include "common/UniqueFolder.h"

#include "engine/VeltroChordsProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

#if JUCE_LINUX
#include "common/XWindowProperties.h"
#endif

// A saved state that hosts the tests' fixture instrument and holds a chord,
// built with the product's own classes and restored into the built plug-ins:
// the trigger plays the chord through the hosted instrument.
namespace
{
std::string describeMidi (const juce::MidiBuffer& midi)
{
    juce::String text;

    for (const auto meta : midi)
        text << meta.samplePosition << " " << meta.getMessage().getDescription() << "\n";

    return text.toStdString();
}
}

class HostedInstrumentState : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (HostedInstrumentState, ARestoredHostedInstrumentSoundsTheChord)
{
    ScopedTemporaryHome home;
    const auto fixture = describePlugin (getFixtureFile (false), false);
    ASSERT_TRUE (fixture.name.isNotEmpty()) << "the fixture instrument was not built";

    const auto block = buildHostedState (fixture);
    ASSERT_GT (block.getSize(), 0u);
    ASSERT_TRUE (home.folder.getChildFile ("Tessaro/Veltro Chords/Plugin Scanner.settings").existsAsFile());

    const auto kind = GetParam();
    auto loaded = loadPlugin (kind, 48000.0, 512);
    ASSERT_NE (loaded.instance, nullptr) << loaded.error;
    auto& plugin = *loaded.instance;
    ASSERT_NE (waitForOwnState (kind, plugin), nullptr);

    const auto restored = setOwnStateAndWait (kind, plugin, block);
    ASSERT_NE (restored, nullptr);

    // The hosted instrument is named in the state the plug-in now reports.
    auto* sound = restored->getChildByName ("VeltroChordsSoundPreset");
    ASSERT_NE (sound, nullptr);
    auto* savedManager = sound->getChildByName ("hostManager");
    ASSERT_NE (savedManager, nullptr);
    EXPECT_TRUE (savedManager->toString().contains (createIdentifierString (fixture)));

    // The restore may return before the plug-in's message thread has loaded
    // it, on a busy machine: the hosted instrument plays once it has.
    plugin.prepareToPlay (48000.0, 512);
    ASSERT_TRUE (waitUntilTheHostedInstrumentPlays (plugin, 36, 512)) << "hang: the hosted instrument never played";

    // The host prepares again at the same rate (playback restarted): the
    // instrument stays as it is and plays the chord in the very first block.
    // With a hosted instrument the MIDI out is that instrument's own output,
    // and the fixture sends none; the internal synth would pass the chord (and
    // the bend range) on instead, so no MIDI here together with sound shows
    // the fixture played it.
    plugin.prepareToPlay (48000.0, 512);
    juce::MidiBuffer trigger;
    trigger.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> audio;
    const auto out = runBlock (plugin, trigger, 512, &audio);

    EXPECT_TRUE (out.isEmpty()) << describeMidi (out);
    EXPECT_GT (audio.getMagnitude (0, audio.getNumSamples()), 0.001f);
    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedInstrumentState,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

//==============================================================================
// JUCE's VST3 hosting turns the pitch bends and controllers that the plug-in
// passes to a hosted VST3 into changes of the instrument's MIDI-mapping
// parameters. Gliding a chord into the hosted fixture must not mark the project
// changed; an edit made in the instrument must, once.
namespace
{
constexpr int blockSize = 512;
constexpr int glideBlocks = 3 * 48000 / blockSize; // about three seconds
constexpr int bendSpacing = 16;                    // samples between two wheel moves

/** Counts the host-side changes of one parameter of a loaded plug-in. */
struct ParameterChangeCounter : public juce::AudioProcessorListener
{
    explicit ParameterChangeCounter (int parameterIndex)
        : index (parameterIndex)
    {
    }
    void audioProcessorParameterChanged (juce::AudioProcessor*, int i, float) override
    {
        if (i == index)
            ++changes;
    }
    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    const int index;
    std::atomic<int> changes { 0 };
};

} // namespace

class HostedVST3Changes : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (HostedVST3Changes, GlidingIntoTheInstrumentIsNoChangeButAnEditInItIs)
{
    ScopedTemporaryHome home;
    auto project = openProjectHostingTheFixture (GetParam(), true, {}, 48000.0, blockSize);
    ASSERT_NE (project.loaded.instance, nullptr) << project.error;
    auto& plugin = *project.loaded.instance;

    const auto* dummyParameter = findParameter (plugin, "Save State Change");
    const auto dummyIndex = dummyParameter != nullptr ? dummyParameter->getParameterIndex() : -1;
    ASSERT_GE (dummyIndex, 0);
    ParameterChangeCounter dummy (dummyIndex);
    plugin.addListener (&dummy);
    plugin.prepareToPlay (48000.0, blockSize);
    ASSERT_TRUE (waitUntilTheHostedInstrumentPlays (plugin, 36, blockSize));
    const auto dummyBefore = plugin.getParameters()[dummyIndex]->getValue();

    // Trigger 36 held while the wheel sweeps up and down towards 38 (the
    // hosted fixture gets a bend on every voice's channel at each move), and
    // the mod wheel passes through to it.
    juce::AudioBuffer<float> audio;
    float peak = 0.0f;

    for (int b = 0; b < glideBlocks; ++b)
    {
        juce::MidiBuffer midi;

        if (b == 0)
            midi.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);

        for (int sample = 0; sample < blockSize; sample += bendSpacing)
        {
            const auto phase = (double) (b * blockSize + sample) / 12000.0;
            midi.addEvent (juce::MidiMessage::pitchWheel (1, juce::jlimit (0, 16383, 8192 + (int) (8000.0 * std::sin (phase)))), sample);
        }

        midi.addEvent (juce::MidiMessage::controllerEvent (1, 1, b % 128), blockSize / 2);
        runBlock (plugin, midi, blockSize, &audio);
        peak = juce::jmax (peak, audio.getMagnitude (0, blockSize));
    }

    // The plug-in judges every change of the instrument within the block that
    // makes it: one it took for a change of the project would have toggled the
    // dummy during the glide already.
    EXPECT_GT (peak, 0.001f);
    EXPECT_EQ (dummy.changes.load(), 0);
    EXPECT_EQ (plugin.getParameters()[dummyIndex]->getValue(), dummyBefore);

    // CC 106 3 passes through to the fixture, which then changes its own
    // parameter 3 from its message thread, as a knob turned in its window would.
    // Its report arrives when both message threads get to it: the test waits
    // for it, keeping the blocks coming as a host does.
    juce::MidiBuffer edit;
    edit.addEvent (juce::MidiMessage::controllerEvent (1, 106, 3), 0);
    runBlock (plugin, edit, blockSize);

    EXPECT_TRUE (waitUntil ([&] { runBlock (plugin, {}, blockSize); return dummy.changes.load() > 0; }));
    EXPECT_EQ (dummy.changes.load(), 1);
    EXPECT_NE (plugin.getParameters()[dummyIndex]->getValue(), dummyBefore);

    plugin.removeListener (&dummy);
    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedVST3Changes,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });

#if JUCE_LINUX
//==============================================================================
// The hosted instrument's window of a built plug-in. It lives in the plug-in's
// own copy of JUCE, out of this program's reach, so it is found on the X
// display: a top-level window of this process with the instrument's title.
namespace
{
/** Whether this process shows a top-level window with this title. Other test
    programs may show windows of the same title on the shared display.
*/
bool isWindowShown (const juce::String& title)
{
    for (auto window : XWindowProperties::shownWindowsOfThisProcess())
        if (XWindowProperties::windowName (window) == title)
            return true;

    return false;
}
} // namespace

class BuiltPluginHostedWindow : public ::testing::TestWithParam<PluginKind>
{
};

TEST_P (BuiltPluginHostedWindow, OpensWithTheEditorAndGoesWithIt)
{
    ScopedTemporaryHome home;
    auto project = openProjectHostingTheFixture (GetParam(), false);
    ASSERT_NE (project.loaded.instance, nullptr) << project.error;
    auto& plugin = *project.loaded.instance;
    const auto title = project.fixture.name + " (VST)";

    // No editor, no window; the window was open when the state was saved, so it
    // comes with the editor, twice, and goes when the host closes the editor.
    EXPECT_FALSE (isWindowShown (title));

    for (int opening = 0; opening < 2; ++opening)
    {
        auto editor = openEditor (plugin, { 80, 60 }, { 942, 430 });
        ASSERT_NE (editor, nullptr);
        EXPECT_TRUE (waitUntil ([&] { return isWindowShown (title); })) << "opening " << opening;

        editor.reset();
        EXPECT_TRUE (waitUntil ([&] { return ! isWindowShown (title); })) << "opening " << opening;
    }
}

INSTANTIATE_TEST_SUITE_P (Formats, BuiltPluginHostedWindow,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });
#endif
