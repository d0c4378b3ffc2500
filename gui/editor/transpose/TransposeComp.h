#pragma once

#include "engine/chords/ChordTable.h"
#include "gui/editor/transpose/TransposeLabel.h"
#include "gui/toolkit/CallbackSwitch.h"
#include "gui/toolkit/InstantSVG.h"
#include "gui/toolkit/ValueWatcher.h"
#include "engine/state/EditedSlot.h"

/** One chord slot's transpose counter, a vertical strip: plus at the top, the
    slot's transpose count in the middle, minus at the bottom. A press
    transposes that slot by a semitone and makes it the edited slot. Message
    thread only.
*/
class TransposeComp : public juce::Component
{
public:
    /** slotIndex: the slot's ChordSlot::slotIndex; editedSlot: the processor
        state's currentEditorKeyboardIdx. Both and the table outlive the counter.
    */
    TransposeComp (const int* slotIndex, ChordTable& table, EditedSlot* editedSlot);
    ~TransposeComp() override;

    /** Stops any learn, transposes this counter's slot by k semitones, announces the edit. */
    void transposeChord (int k);

    juce::Label& getLabel() noexcept { return label; }
    juce::Component& getMinusButton() noexcept { return minusButton; }
    juce::Component& getPlusButton() noexcept { return plusButton; }

    /** Either button pressed (after its own action): this slot becomes the edited one. */
    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

private:
    ChordSlot& getSlot() const;

    const int* slotIndex;
    ChordTable* table;
    EditedSlot* editedSlot;
    TransposeLabel label;
    CallbackSwitch minusButton;
    CallbackSwitch plusButton;
    ValueWatcher<int> countWatcher;
    InstantSVG background { "TransposeCompVert.svg" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TransposeComp)
};
