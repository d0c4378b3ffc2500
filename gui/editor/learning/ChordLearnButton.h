#pragma once

#include "engine/chords/LearnState.h"
#include "engine/voicing/ChordNamer.h"
#include "gui/toolkit/CustomisedLabel.h"
#include "gui/toolkit/ValueWatcher.h"
#include "engine/state/EditedSlot.h"

/** The "LEARN" button: learns every slot in turn from the edited one up to the
    last (the last slot starts over at the first); pressed again it switches
    learning off. Red caption while idle, white on red while learn-all runs.

    Whenever the learn target moves on or learning ends it has the namer name,
    revoice and publish the chords, without marking the chord preset modified,
    unless LearnState::skipRename says that this was already done. Message
    thread only.
*/
class ChordLearnButton : public juce::Component
{
public:
    /** editedSlot: the processor state's currentEditorKeyboardIdx; it, the
        namer and the learn state outlive the button.
    */
    ChordLearnButton (EditedSlot* editedSlot, ChordNamer* namer, LearnState* learn);

    /** Ends any learning: the editor is closing. */
    ~ChordLearnButton() override;

    /** Renames unless skipRename is set (which it then clears), then sets the look. */
    void refreshLook();

    juce::Label& getCaption() noexcept { return caption; }
    juce::Colour getBackground() const noexcept { return background; }

    void mouseUp (const juce::MouseEvent&) override;
    void paint (juce::Graphics&) override;
    void resized() override;

private:
    EditedSlot* editedSlot;
    ChordNamer* namer;
    LearnState* learn;
    CustomisedLabel caption;
    float cornerRadius = 5.0f;
    juce::Colour background { juce::Colours::transparentBlack };
    ValueWatcher<int> targetWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordLearnButton)
};
