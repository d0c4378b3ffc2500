#pragma once

#include "engine/chords/ChordTable.h"
#include "gui/toolkit/CallbackSwitch.h"
#include "gui/editor/transpose/TransposeLabel.h"
#include "gui/toolkit/InstantSVG.h"
#include "gui/toolkit/ValueWatcher.h"

/** The global transpose counter: minus and plus move every stored chord by a
    semitone; the label shows the table's global transpose count. Message
    thread only.
*/
class GlobalTranspose : public juce::Component
{
public:
    /** The live table must outlive the counter. */
    explicit GlobalTranspose (ChordTable& table);
    ~GlobalTranspose() override = default;

    /** Stops any learn, transposes every chord with notes by k semitones, announces the edit. */
    void transposeAll (int k);

    juce::Label& getLabel() noexcept { return label; }
    juce::Component& getMinusButton() noexcept { return minusButton; }
    juce::Component& getPlusButton() noexcept { return plusButton; }

    void resized() override;

private:
    ChordTable* table;
    TransposeLabel label;
    CallbackSwitch minusButton;
    CallbackSwitch plusButton;
    ValueWatcher<int> countWatcher;
    InstantSVG background { "GlobalTransposeCounter.svg" };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (GlobalTranspose)
};
