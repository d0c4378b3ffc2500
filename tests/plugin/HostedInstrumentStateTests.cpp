#include "OwnStateAccess.h"

#include "engine/VeltroChordsProcessor.h"

#include <gtest/gtest.h>

#include <cstdlib>

// A saved state that hosts the tests' fixture instrument and holds a chord,
// built with the product's own classes and restored into the built plug-ins:
// the trigger plays the chord through the hosted instrument.
namespace
{
/** HOME pointed at a fresh folder while it lives, so that the known-plug-in
    list is read from and written to a file of this test alone.
*/
struct ScopedTemporaryHome
{
    ScopedTemporaryHome()
    {
        if (const auto* old = std::getenv ("HOME"))
            previous = old;

        folder = juce::File::getSpecialLocation (juce::File::tempDirectory)
                     .getNonexistentChildFile ("veltro-plugin-home", {}, false);
        folder.createDirectory();
        ::setenv ("HOME", folder.getFullPathName().toRawUTF8(), 1);
    }

    ~ScopedTemporaryHome()
    {
        if (previous.empty())
            ::unsetenv ("HOME");
        else
            ::setenv ("HOME", previous.c_str(), 1);

        folder.deleteRecursively();
    }

    juce::File folder;
    std::string previous;
};

MPEPluginDescription describeFixture()
{
    juce::VSTPluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, juce::File (VELTRO_FIXTURE_VST2_FILE).getFullPathName());

    MPEPluginDescription d;

    if (! found.isEmpty())
    {
        d = MPEPluginDescription (*found[0]);
        d.doesSupportMPE = true;
    }

    return d;
}

/** The state block of a processor that hosts the fixture with C major on
    trigger 36 in FIXED mode. The known-plug-in list file (under the
    temporary home) is written with the fixture in it, as a scan would.
*/
juce::MemoryBlock buildHostedState (const MPEPluginDescription& fixture)
{
    VeltroChordsProcessor processor;
    auto& manager = processor.hostManager;
    manager.getKnownPlugins().addType (fixture);

    if (! manager.getKnownPlugins().saveToSettings() || ! manager.selectKnownPlugin (createIdentifierString (fixture)))
        return {};

    manager.setHostType (HostType::hostedPlugin, true);

    if (manager.getHostType() != HostType::hostedPlugin)
        return {};

    processor.state.params.mode->setMode (0);
    auto& live = processor.state.chords.getLive();
    live.slotAt (0).setNotes ({ 60, 64, 67 });
    live.notifyChanged (true);

    juce::MemoryBlock block;
    saveStateToBinary (processor.state, block, "VeltroChordsState");
    return block;
}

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
    const auto fixture = describeFixture();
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

    plugin.prepareToPlay (48000.0, 512);
    EXPECT_TRUE (runBlock (plugin, {}, 512).isEmpty());

    juce::MidiBuffer trigger;
    trigger.addEvent (juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100), 0);
    juce::AudioBuffer<float> audio;
    const auto out = runBlock (plugin, trigger, 512, &audio);

    // With a hosted instrument the MIDI out is that instrument's own output, and
    // the fixture sends none; the internal synth would pass the chord on instead,
    // so silence here together with sound below shows the fixture played it.
    EXPECT_TRUE (out.isEmpty()) << describeMidi (out);

    auto peak = audio.getMagnitude (0, audio.getNumSamples());

    for (int i = 0; i < 8 && peak < 0.001f; ++i)
    {
        runBlock (plugin, {}, 512, &audio);
        peak = juce::jmax (peak, audio.getMagnitude (0, audio.getNumSamples()));
    }

    EXPECT_GT (peak, 0.001f);
    plugin.releaseResources();
}

INSTANTIATE_TEST_SUITE_P (Formats, HostedInstrumentState,
                          ::testing::Values (PluginKind::vst2, PluginKind::vst3),
                          [] (const auto& info) { return kindName (info.param).toStdString(); });
