/*
 * Sets up a read-only, scrolling, word-wrapped log view and replaces the editor's context menu
 * with two entries, Clear and Copy, whose ids performPopupMenuAction matches.
 */
#include "LoggerTextEditor.h"

namespace Zel::GUI
{

LoggerTextEditor::LoggerTextEditor (juce::String* sourceString)
    : StringEditor (sourceString, true)
{
    setJustification (juce::Justification::topLeft);
    setMultiLine (true, true);
    setReadOnly (true);
    setScrollbarsShown (true);

    const juce::Colour textColour (0xb2ffffff);
    setColour (juce::TextEditor::textColourId, textColour);
    // The colour id covers text added later; this call recolours the text already present too.
    applyColourToAllText (textColour, true);
}

void LoggerTextEditor::addPopupMenuItems (juce::PopupMenu& menu, const juce::MouseEvent*)
{
    menu.addItem (clearItemId, "Clear", true, false);
    menu.addItem (copyItemId, "Copy", true, false);
}

void LoggerTextEditor::performPopupMenuAction (int menuItemId)
{
    if (menuItemId == clearItemId)
    {
        clearTextAndSource();
    }
    else if (menuItemId == copyItemId)
    {
        // With nothing selected, Copy takes the whole log.
        if (getHighlightedRegion().isEmpty())
            selectAll();

        copy();
    }
}

} // namespace Zel::GUI
