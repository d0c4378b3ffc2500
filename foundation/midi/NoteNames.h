#pragma once

#include <juce_core/juce_core.h>

namespace Zel::Midi
{

/** The octave number that middle C (note 60) carries in every note name shown:
    note 36 reads "C1", note 60 "C3".
*/
constexpr int middleCOctave = 3;

/** A note's name with sharps and its octave ("C#3" for 61); empty for a
    number outside 0 to 127. The one rule for every note name the user sees.
*/
juce::String noteNameWithOctave (int noteNumber);

} // namespace Zel::Midi
