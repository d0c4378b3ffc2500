/*
 * Lays out one row: a left-aligned caption and the global counter, both sized as fractions of the
 * row, with the caption clipped to end before the counter.
 */
#include "gui/editor/transpose/GlobalTransposeComp.h"

#include "gui/toolkit/FractionalLayout.h"

GlobalTransposeComp::GlobalTransposeComp (ChordTable& table)
    : counter (table)
    , caption ("Global Transpose", juce::Justification::centredLeft)
{
    setName ("GlobalTransposeComp");
    addAndMakeVisible (counter);
    addAndMakeVisible (caption);
    setHelpText (">1^1TRANSPOSE ALL ^2- Adjusts the transpose value for all chords");
}

void GlobalTransposeComp::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    const juce::Rectangle<float> counterArea { 0.70253164f * w, 0.3f * h, 0.26962024f * w, 0.35f * h };

    // The caption stops short of the counter: at its full width the text ran into the minus sign.
    const auto captionLeft = 0.06329114f * w;
    // At any width, the counter starts at 0.7025w. Taking away the 0.03w gap and the 0.0633w left
    // edge leaves 0.6092w, which is below 0.6962w, so jmin picks the clipped width.
    const auto captionWidth = juce::jmin (0.6962025f * w, counterArea.getX() - captionGap * w - captionLeft);
    setFractionalBounds (caption, { captionLeft, 0.125f * h, captionWidth, 0.75f * h });
    setFractionalBounds (counter, counterArea);
}
