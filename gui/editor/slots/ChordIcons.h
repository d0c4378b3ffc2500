#pragma once

#include <juce_graphics/juce_graphics.h>

/** The outline drawings on the chord faces: the house marks the sounding chord
    and the REAL TIME home chord, the arrows mark the bend targets.
*/
enum class ChordIcon
{
    house,
    arrowUp,
    arrowDown
};

/** The icon's path in its own units (about 12 x 11 for the house, 10.5 square for the arrows). */
juce::Path makeChordIcon (ChordIcon icon);

/** The icon stretched separately in x and y so that its bounds fill area exactly. */
juce::Path makeChordIcon (ChordIcon icon, juce::Rectangle<float> area);
