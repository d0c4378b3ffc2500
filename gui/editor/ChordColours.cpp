/*
 * Maps a chord slot index to its display colour: a fixed colour for each index 0 to 7, grey for
 * -2, and the palette's light colour otherwise.
 */
#include "gui/editor/ChordColours.h"

#include "gui/toolkit/Palette.h"

#include <array>

namespace
{
constexpr std::array<juce::uint32, 8> slotColours { 0xffff7393, 0xff8ada96, 0xfff8eb6e, 0xff01dfd5,
                                                    0xff4fb5ff, 0xffbac9ff, 0xffffc5c5, 0xffc09ff5 };

constexpr int greyIndex = -2;
constexpr juce::uint32 grey = Palette::grey;
constexpr juce::uint32 noSlot = Palette::light;
}

juce::Colour getChordColour (int slotIndex) noexcept
{
    // For example, index 8 or -1 fails this test and falls to the check below.
    if (slotIndex >= 0 && slotIndex < (int) slotColours.size())
        return juce::Colour (slotColours[(size_t) slotIndex]);

    return juce::Colour (slotIndex == greyIndex ? grey : noSlot);
}
