/*
 * Turns a MIDI note number into a sharp-spelled name with octave, using middleCOctave;
 * out-of-range numbers give an empty string.
 */
#include "NoteNames.h"

#include <juce_audio_basics/juce_audio_basics.h>

namespace Zel::Midi
{

juce::String noteNameWithOctave (int noteNumber)
{
    if (noteNumber < 0 || noteNumber > 127)
        return {};

    return juce::MidiMessage::getMidiNoteName (noteNumber, true, true, middleCOctave);
}

} // namespace Zel::Midi
