/*
 * A counter row for the whole chord table: the minus and plus switches call transposeAll with -1
 * and +1. A ValueWatcher on the table's globalTransposeCount rewrites the label when that count
 * changes, so the read-out follows the table rather than the clicks.
 */
#include "gui/editor/transpose/GlobalTranspose.h"

#include "gui/toolkit/FractionalLayout.h"

GlobalTranspose::GlobalTranspose (ChordTable& chordTable)
    : table (&chordTable)
    , minusButton ([this] (const juce::MouseEvent&) { transposeAll (-1); })
    , plusButton ([this] (const juce::MouseEvent&) { transposeAll (1); })
    , countWatcher (&chordTable.globalTransposeCount, [this] { label.showCount (table->globalTransposeCount); })
{
    setName ("GlobalTranspose");
    // The component itself ignores clicks, but its switches still receive them.
    setInterceptsMouseClicks (false, true);
    label.showCount (table->globalTransposeCount);

    addAndMakeVisible (background);
    addAndMakeVisible (label);
    addAndMakeVisible (minusButton);
    addAndMakeVisible (plusButton);
}

void GlobalTranspose::transposeAll (int k)
{
    table->notifyBeforeEdit();
    table->globalTranspose (k);
    table->notifyChanged (true);
}

void GlobalTranspose::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    setFractionalBounds (minusButton, { 0.0f, 0.0f, 0.35f * w, h });
    setFractionalBounds (label, { 0.0f, 0.05f * h, w, 0.95f * h });
    setFractionalBounds (plusButton, { 0.65f * w, 0.0f, 0.35f * w, h });
    // The background was added first, so it paints beneath the others. Setting its bounds last
    // does not change that.
    setFractionalBounds (background, { 0.0f, 0.0f, w, h });
}
