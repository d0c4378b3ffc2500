/*
 * A text-captioned component that works as a clear button. A left press turns the caption red. The
 * release restores it and clears the notes of the edited slot, with the slot index clamped into
 * range. A right press opens an asynchronous menu whose single item clears every slot and makes
 * slot 0 the edited one. Both edits are wrapped in the table's before-edit and changed
 * notifications.
 */
#include "gui/editor/learning/ChordClearButton.h"

#include "gui/toolkit/FontManager.h"
#include "gui/toolkit/Palette.h"

namespace
{
// Menu item height as a fraction of the button's height: a 20-pixel button gives 17-pixel items.
constexpr float menuItemHeight = 0.85f;
}

ChordClearButton::ChordClearButton (EditedSlot* edited, ChordTable& chordTable)
    : editedSlot (edited)
    , table (&chordTable)
    , caption ("CLEAR", juce::Justification::centred, Fonts::getButtonFont())
{
    setName ("ChordClearButton");
    addAndMakeVisible (caption);
    menu.clear();
    // The menu shows asynchronously and may outlive the button.
    menu.addItem ("Clear All", [safe = juce::Component::SafePointer<ChordClearButton> (this)] {
        if (safe != nullptr)
            safe->clearAll();
    });
}

void ChordClearButton::clearAll()
{
    // The before-edit list runs ahead of any note change, so a running learn cannot write into
    // slots as they are cleared.
    table->notifyBeforeEdit();

    for (int i = 0; i < table->getNumSlots(); ++i)
        table->slotAt (i).clearNotes();

    table->notifyChanged (true);
    // The edited slot is moved only after the change is announced.
    editedSlot->set (0);
}

void ChordClearButton::mouseDown (const juce::MouseEvent& e)
{
    if (e.mods.isRightButtonDown())
    {
        menu.showMenuAsync (juce::PopupMenu::Options()
                                .withTargetComponent (this)
                                .withMinimumWidth (getWidth())
                                .withMaximumNumColumns (1)
                                .withStandardItemHeight (juce::roundToInt ((float) getHeight() * menuItemHeight)));
        return;
    }

    setPressedLook (true);
}

void ChordClearButton::mouseUp (const juce::MouseEvent& e)
{
    // A right press opened the menu, so its release must not also clear the edited slot.
    if (e.mods.isRightButtonDown())
        return;

    setPressedLook (false);

    // Wherever the mouse is released: the press already chose to clear.
    table->notifyBeforeEdit();

    // An empty table has no slot to clamp to; otherwise an out-of-range edited slot, such as 9
    // with 8 slots, clears slot 7.
    if (table->getNumSlots() > 0)
        table->slotAt (juce::jlimit (0, table->getNumSlots() - 1, editedSlot->get())).clearNotes();

    table->notifyChanged (true);
    repaint();
}

void ChordClearButton::lookAndFeelChanged()
{
    menu.setLookAndFeel (&getLookAndFeel());
}

void ChordClearButton::resized()
{
    caption.setBounds (getLocalBounds());
}

void ChordClearButton::setPressedLook (bool pressed)
{
    caption.setColour (juce::Label::textColourId, juce::Colour (pressed ? Palette::red : Palette::grey));
    caption.repaint();
}
