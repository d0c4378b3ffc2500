/*
 * A per-slot counter. The switches call transposeChord, which resolves the slot through the shared
 * index pointer on every call. This component also listens to both switches, so a press marks that
 * index as the edited slot. A ValueWatcher on the transposeCount of the slot resolved at
 * construction keeps the label current.
 */
#include "gui/editor/transpose/TransposeComp.h"

#include "gui/toolkit/FractionalLayout.h"

TransposeComp::TransposeComp (const int* slot, ChordTable& chordTable, EditedSlot* edited)
    : slotIndex (slot)
    , table (&chordTable)
    , editedSlot (edited)
    , minusButton ([this] (const juce::MouseEvent&) { transposeChord (-1); })
    , plusButton ([this] (const juce::MouseEvent&) { transposeChord (1); })
    , countWatcher (&getSlot().transposeCount, [this] { label.showCount (getSlot().transposeCount); })
{
    setInterceptsMouseClicks (false, true);
    setHelpText (">1^1CHORD TRANSPOSE ^2- Press + to transpose a semiton up, Press - to transpose a semitone down");
    label.showCount (getSlot().transposeCount);

    addAndMakeVisible (background);
    addAndMakeVisible (label);
    addAndMakeVisible (plusButton);
    addAndMakeVisible (minusButton);

    // Listeners hear a press after the button's own action.
    plusButton.addMouseListener (this, true);
    minusButton.addMouseListener (this, true);
}

TransposeComp::~TransposeComp()
{
    // Detaches from the switches before they, as members, are destroyed along with this component.
    plusButton.removeMouseListener (this);
    minusButton.removeMouseListener (this);
}

ChordSlot& TransposeComp::getSlot() const
{
    // The index is clamped into the table; for example, index 9 with eight slots gives slot 7.
    return table->slotAt (juce::jlimit (0, table->getNumSlots() - 1, *slotIndex));
}

void TransposeComp::transposeChord (int k)
{
    table->notifyBeforeEdit();
    getSlot().transpose (k);
    table->notifyChanged (true);
}

void TransposeComp::mouseDown (const juce::MouseEvent&)
{
    editedSlot->set (*slotIndex);
}

void TransposeComp::resized()
{
    const auto w = (float) getWidth();
    const auto h = (float) getHeight();
    setFractionalBounds (label, { 0.0f, 0.3f * h, w, 0.4f * h });
    // Plus and minus each take 35% of the height at opposite ends. The label spans 30% to 70%, so
    // it overlaps their inner 5%.
    setFractionalBounds (plusButton, { 0.0f, 0.0f, w, 0.35f * h });
    setFractionalBounds (minusButton, { 0.0f, 0.65f * h, w, 0.35f * h });
    setFractionalBounds (background, { 0.0f, 0.0f, w, h });
}
