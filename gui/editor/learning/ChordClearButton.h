#pragma once

#include "engine/chords/ChordTable.h"
#include "gui/toolkit/CustomisedLabel.h"
#include "engine/state/EditedSlot.h"

/** The "CLEAR" button: a click clears the edited chord; its right-click menu
    holds "Clear All". Both stop a learn in progress first (through the
    table's before-edit list) and announce the edit. Message thread only.
*/
class ChordClearButton : public juce::Component
{
public:
    /** editedSlot: the processor state's currentEditorKeyboardIdx; it and the table outlive the button. */
    ChordClearButton (EditedSlot* editedSlot, ChordTable& table);
    ~ChordClearButton() override = default;

    /** Clears every slot (trigger notes stay); slot 0 becomes the edited one. */
    void clearAll();

    juce::Label& getCaption() noexcept { return caption; }
    const juce::PopupMenu& getMenu() const noexcept { return menu; }

    void mouseDown (const juce::MouseEvent&) override;
    void mouseUp (const juce::MouseEvent&) override;
    void lookAndFeelChanged() override;
    void resized() override;

private:
    void setPressedLook (bool pressed);

    EditedSlot* editedSlot;
    ChordTable* table;
    CustomisedLabel caption;
    juce::PopupMenu menu;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordClearButton)
};
