#pragma once

#include "engine/chords/LearnState.h"
#include "engine/state/Parameters.h"
#include "gui/editor/ChordDisplayModel.h"
#include "gui/editor/slots/ChordHitBox.h"
#include "gui/editor/transpose/TransposeComp.h"
#include "gui/editor/wheel/PhysicalPitchWheel.h"
#include "gui/toolkit/InstantImage.h"
#include "gui/toolkit/InstantSVG.h"
#include "engine/state/EditedSlot.h"

/** One chord slot in the row: its face, shadow, edited-slot indicator,
    transpose counter and chord name.

    A left click plays the chord through its "chordTriggerN" parameter (the
    velocity grows towards the face's centre) and makes the slot the edited
    one; a drag that follows bends through the pitch wheel. A right click opens
    the slot's menu (learning, cut, copy, paste, transposition). A standard MIDI
    file dropped on the face becomes the slot's chord. While the slot is learned
    it blinks. Message thread only.
*/
class ChordHolderComp : public juce::Component,
                        private juce::AsyncUpdater,
                        public juce::FileDragAndDropTarget
{
public:
    /** Every pointer outlives the holder: editedSlot is currentEditorKeyboardIdx,
        slot one of the live table's slots (kept in place by the table),
        clipboard the row's, showChordNames the "Show Chord Names" setting.
    */
    ChordHolderComp (EditedSlot* editedSlot, ChordSlot* slot, ChordSlot* clipboard, LearnState* learn, ChordTable* table,
                     Parameters* parameters, ChordDisplayModel* model, VC::PhysicalPitchWheel* wheel,
                     const bool* showChordNames);

    /** A chord still held by a click is released: trigger off, both gestures ended. */
    ~ChordHolderComp() override;

    /** Draws the slot as edited (red outline, indicator) or not. */
    void setActive (bool on);

    /** Learning this slot's chord or trigger note makes it blink and the edited slot. */
    void refreshLearnState();

    /** Highlight and pressed look from the display model; a chord that starts sounding becomes the edited one. */
    void refreshPlayState();

    /** Empty flag and displayed name from the slot: run on every change of the
        slot's notes and of its name (the namer renames after a transposition or
        a learn without touching the slot's own counter).
    */
    void refreshChordName();

    /** Rebuilds the context menu for the slot as it is now. */
    void rebuildMenu();

    //==============================================================================
    const ChordFaceState& getFaceState() const noexcept { return face; }
    const juce::String& getDisplayedName() const noexcept { return displayedName; }
    ChordHitBox& getHitBox() noexcept { return hitBox; }
    TransposeComp& getTransposeComp() noexcept { return transposeComp; }
    juce::Component& getShadow() noexcept { return shadow; }
    juce::Component& getActiveIndicator() noexcept { return activeIndicator; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }
    int getSlotIndex() const noexcept { return slot->slotIndex; }
    const ChordSlot& getSlot() const noexcept { return *slot; }

    //==============================================================================
    void mouseDown (const juce::MouseEvent&) override;
    void mouseDrag (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void mouseWheelMove (const juce::MouseEvent&, const juce::MouseWheelDetails&) override;
    void lookAndFeelChanged() override;
    void paintOverChildren (juce::Graphics&) override;
    void resized() override;

    bool isInterestedInFileDrag (const juce::StringArray&) override { return true; }
    void filesDropped (const juce::StringArray& files, int x, int y) override;

    /** The velocity of a click at this point of a face this wide: 128 at the centre, 21 at the rim and beyond. */
    static int clickVelocity (juce::Point<float> at, int faceWidth) noexcept;

    /** How far the pressed centre is blended towards white for that velocity. */
    static float pressBrightnessFor (int velocity) noexcept;

private:
    void handleAsyncUpdate() override;

    void pressTrigger (const juce::MouseEvent&);
    void releaseTrigger();
    void retargetLearning();
    void showMenu (juce::Point<int> screenPosition);
    void stopLearning();
    bool isEditedSlot() const noexcept { return editedSlot->get() == slot->slotIndex; }
    juce::AudioParameterBool& triggerParameter() const;

    EditedSlot* editedSlot;
    ChordSlot* slot;
    ChordSlot* clipboard;
    LearnState* learn;
    ChordTable* table;
    Parameters* parameters;
    ChordDisplayModel* model;
    VC::PhysicalPitchWheel* wheel;
    const bool* showChordNames;

    ChordFaceState face;

    InstantSVG activeIndicator { "ActiveIndicator.svg" };
    InstantImage shadow { "ChordBoxShadow.png" };
    ChordHitBox hitBox;
    TransposeComp transposeComp;

    juce::PopupMenu menu;
    juce::Font nameFont;
    juce::String displayedName;

    Zel::Events::TimerCallback blinkTimer;

    ValueWatcher<int> learnTargetWatcher;
    Zel::Events::ScopedCallback modelWatcher; ///< the display model's change counter
    int seenModelChange = 0;
    ValueWatcher<int> editedSlotWatcher;
    ValueWatcher<int> slotChangeWatcher;
    ValueWatcher<juce::String> chordNameWatcher;

    bool blinkOn = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordHolderComp)
};
