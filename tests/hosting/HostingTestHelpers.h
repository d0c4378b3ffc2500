#pragma once

#include "HostManagerRig.h"
#include "common/FixtureInstrument.h"

#include <juce_audio_processors/juce_audio_processors.h>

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
