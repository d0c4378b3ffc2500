#pragma once

#include <juce_graphics/juce_graphics.h>

/** The palette by which every view colours a chord slot: one colour per slot
    index 0 to 7, grey for -2 and light grey for any other index (no slot).
*/
juce::Colour getChordColour (int slotIndex) noexcept;
