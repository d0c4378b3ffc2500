/*
 * Checks the processor's parameter layout, and that each sound source makes or withholds sound
 * through processBlock. PreparedProcessor prepares at 48 kHz with 512-sample blocks and stores a C
 * major chord on slot 0. A test can then hand it a plug-in description with host() and measure the
 * chord with playChord(). The fixture test runs once per plug-in format. The last two tests check
 * that a sound source switch, or a reported state change, flips the state-change parameter.
 */
#include "hosting/HostingTestHelpers.h"

#include "engine/VeltroChordsProcessor.h"

#include <gtest/gtest.h>

namespace
{
struct PreparedProcessor
{
    PreparedProcessor()
    {
        processor.prepareToPlay (48000.0, 512);

        // Slot 0 (trigger 36) holds a C major chord.
        auto& live = processor.state.chords.getLive();
        live.slotAt (0).setNotes ({ 60, 64, 67 });
        live.notifyChanged (true);
        // Pending work is run here, so the chord change has been handled before any test plays.
        runPending();
    }

    bool host (const MPEPluginDescription& d)
    {
        auto& manager = processor.hostManager;
        manager.getKnownPlugins().addType (d);
        manager.selectKnownPlugin (createIdentifierString (d));
        manager.setHostType (HostType::hostedPlugin, true);
        // True only if the manager is left on hostedPlugin. A plug-in that cannot be created
        // leaves another type, so callers ASSERT on this result.
        return manager.getHostType() == HostType::hostedPlugin;
    }

    /** Plays the chord's trigger and returns the loudest sample of a few blocks. */
    float playChord (int trigger = 36)
    {
        float peak = 0.0f;

        // Six blocks of 512 samples give 3072 samples, which is 64 ms at 48 kHz. The note-on goes
        // only into block 0 and is never released, so later blocks catch sound that a hosted
        // plug-in's latency delays.
        for (int block = 0; block < 6; ++block)
        {
            juce::AudioBuffer<float> audio (2, 512);
            audio.clear();
            juce::MidiBuffer midi;

            if (block == 0)
                midi.addEvent (juce::MidiMessage::noteOn (1, trigger, (juce::uint8) 110), 0);

            processor.processBlock (audio, midi);
            peak = juce::jmax (peak, peakOf (audio));
        }

        return peak;
    }

    VeltroChordsProcessor processor;
};
} // namespace

TEST (ProcessorHosting, ThirtyTwoForwardingParametersFollowTheOwnFourteen)
{
    VeltroChordsProcessor processor;
    const auto& parameters = processor.getParameters();
    // There are 14 own parameters, then the 32 forwarding slots at indices 14 to 45.
    ASSERT_EQ (parameters.size(), 46);

    for (int slot = 0; slot < 32; ++slot)
    {
        // Slot n sits at index 14 + n. For example, slot 0 is index 14 and must be the very object
        // held in forwarding.slots[0].
        EXPECT_EQ (parameters[14 + slot]->getName (100), "Synth Param " + juce::String (slot + 1));
        EXPECT_EQ (processor.state.params.forwarding.slots[(size_t) slot], parameters[14 + slot]);
    }

    EXPECT_EQ (processor.hostManager.getHostType(), HostType::internalSynth);
}

TEST (ProcessorHosting, TheInternalSynthSoundsTheChord)
{
    PreparedProcessor p;
    EXPECT_GT (p.playChord(), 0.01f);
}

class ProcessorWithFixture : public ::testing::TestWithParam<bool>
{
};

TEST_P (ProcessorWithFixture, AHostedInstrumentSoundsTheChordAndShowsItsParameters)
{
    const auto vst3 = GetParam();
    PreparedProcessor p;
    ASSERT_TRUE (p.host (describePlugin (getFixtureFile (vst3), vst3)));

    const auto& parameters = p.processor.getParameters();
    // Once a plug-in is hosted, the forwarding slots take the fixture's parameter names, and the
    // processor reports the fixture's latency as its own.
    EXPECT_EQ (parameters[14]->getName (100), "Knob 1");
    EXPECT_EQ (parameters[45]->getName (100), "Knob 32");
    EXPECT_EQ (p.processor.getLatencySamples(), 64);
    EXPECT_GT (p.playChord(), 0.01f);
}

INSTANTIATE_TEST_SUITE_P (Formats, ProcessorWithFixture, ::testing::Values (false, true),
                          [] (const auto& info) { return info.param ? "VST3" : "VST2"; });

TEST (ProcessorHosting, AHostedNekobiSoundsAndShowsItsAutomatableParameters)
{
    const juce::File nekobi ("/usr/lib/vst/Nekobi-vst.so");
    ASSERT_TRUE (nekobi.existsAsFile()) << "dpf-plugins-vst is not installed";

    PreparedProcessor p;
    ASSERT_TRUE (p.host (describePlugin (nekobi, false)));

    EXPECT_TRUE (p.processor.state.params.forwarding.slots[0]->isLinked());

    int automatable = 0;
    juce::VSTPluginFormat format;
    juce::String error;
    juce::OwnedArray<juce::PluginDescription> found;
    format.findAllTypesForFile (found, nekobi.getFullPathName());
    ASSERT_FALSE (found.isEmpty());

    // A second, directly created instance supplies the names to compare. Only automatable
    // parameters count, and the first 32 of them map in order to index 14 onward. If it cannot be
    // created, automatable stays 0 and the check below fails.
    if (auto direct = format.createInstanceFromDescription (*found[0], 48000.0, 512, error))
    {
        for (auto* parameter : direct->getParameters())
        {
            if (! parameter->isAutomatable() || automatable >= 32)
                continue;

            EXPECT_EQ (p.processor.getParameters()[14 + automatable]->getName (100), parameter->getName (100));
            ++automatable;
        }
    }

    EXPECT_GT (automatable, 0);
    EXPECT_GT (p.playChord(), 0.001f);
}

TEST (ProcessorHosting, ASwitchOfSoundSourceTogglesDummy)
{
    PreparedProcessor p;
    auto* dummy = p.processor.state.params.stateChange.getParameter();
    const auto before = dummy->get();

    p.processor.hostManager.setHostType (HostType::silence, false);
    runPending();
    EXPECT_NE (dummy->get(), before);
    // With silence as the source, the peak must be exactly zero.
    EXPECT_EQ (p.playChord(), 0.0f);
}

TEST (ProcessorHosting, APerModeSwitchChangeTogglesDummy)
{
    PreparedProcessor p;
    auto* dummy = p.processor.state.params.stateChange.getParameter();
    const auto before = dummy->get();

    p.processor.state.reportStateChange();
    runPending();
    EXPECT_NE (dummy->get(), before);
}
