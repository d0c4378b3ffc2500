/*
 * Checks getChordColour against a table: indices 0 to 7 each have their own colour, -2 a dark
 * grey, and every other index, negative or above 7, the same light grey.
 */
#include "gui/editor/ChordColours.h"

#include <gtest/gtest.h>

TEST (ChordColours, OneColourPerSlotGreyForMinusTwoLightGreyOtherwise)
{
    const struct
    {
        int index;
        juce::uint32 argb;
    } cases[] = { { 0, 0xffff7393 }, { 1, 0xff8ada96 }, { 2, 0xfff8eb6e }, { 3, 0xff01dfd5 }, { 4, 0xff4fb5ff }, { 5, 0xffbac9ff }, { 6, 0xffffc5c5 }, { 7, 0xffc09ff5 }, { -2, 0xff6f6f6f }, { -1, 0xfff0f0f0 }, { 8, 0xfff0f0f0 }, { -3, 0xfff0f0f0 }, { 1000, 0xfff0f0f0 } };

    for (auto& c : cases)
        EXPECT_EQ (getChordColour (c.index).getARGB(), c.argb) << c.index;
}
