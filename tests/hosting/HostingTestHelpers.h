#pragma once

#include "HostManagerRig.h"

#include <juce_audio_processors/juce_audio_processors.h>

/** The fixture instrument built by the tests, as VST2 or VST3. */
inline juce::File getFixtureFile (bool vst3)
{
    if (! vst3)
        return juce::File (VELTRO_FIXTURE_VST2_FILE);

    // .../Veltro Fixture.vst3/Contents/<arch>/Veltro Fixture.so -> the bundle.
    return juce::File (VELTRO_FIXTURE_VST3_FILE).getParentDirectory().getParentDirectory().getParentDirectory();
}

/** The scanned description of a plug-in file, marked as supporting MPE. */
inline MPEPluginDescription describePlugin (const juce::File& file, bool vst3)
{
    std::unique_ptr<juce::AudioPluginFormat> format;

    if (vst3)
        format = std::make_unique<juce::VST3PluginFormat>();
    else
        format = std::make_unique<juce::VSTPluginFormat>();

    juce::OwnedArray<juce::PluginDescription> found;
    format->findAllTypesForFile (found, file.getFullPathName());

    MPEPluginDescription d;

    if (! found.isEmpty())
    {
        d = MPEPluginDescription (*found[0]);
        d.doesSupportMPE = true;
    }

    return d;
}

/** Three MIDI note-ons on member channels 2 to 4 (a chord as the engine sends it). */
inline juce::MidiBuffer chordNoteOns()
{
    juce::MidiBuffer midi;
    midi.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 0);
    midi.addEvent (juce::MidiMessage::noteOn (4, 67, (juce::uint8) 100), 0);
    return midi;
}

inline float peakOf (const juce::AudioBuffer<float>& audio)
{
    return audio.getMagnitude (0, audio.getNumSamples());
}
