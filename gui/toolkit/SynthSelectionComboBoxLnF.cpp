/*
 * Draws the synth menu's items through drawCentredMenuItem: the scanner entry in bold grey with
 * its text unchanged, every other item with its format suffix stripped and the shared item colour.
 */
#include "SynthSelectionComboBoxLnF.h"

#include "Palette.h"

juce::String SynthSelectionComboBoxLnF::getDisplayedItemText (const juce::String& text)
{
    // Only the first suffix found is removed: "Synth (VST) (VST3)" becomes "Synth (VST3)"; "
    // (VST3)" is not matched by " (VST)" because the closing bracket differs.
    for (auto* suffix : { " (VST)", " (AudioUnit)", " (VST3)" })
        if (text.contains (suffix))
            return text.replace (suffix, "");

    return text;
}

void SynthSelectionComboBoxLnF::drawPopupMenuItem (juce::Graphics& g, const juce::Rectangle<int>& area,
                                                   bool isSeparator, bool isActive, bool isHighlighted, bool isTicked,
                                                   bool hasSubMenu, const juce::String& text, const juce::String&,
                                                   const juce::Drawable*, const juce::Colour*)
{
    if (text == scannerItemText)
    {
        drawCentredMenuItem (g, area, isSeparator, isHighlighted, hasSubMenu, text,
                             getPopupMenuFont().boldened(), juce::Colour (Palette::grey));
        return;
    }

    drawCentredMenuItem (g, area, isSeparator, isHighlighted, hasSubMenu, getDisplayedItemText (text),
                         getPopupMenuFont(), getItemTextColour (isActive, isTicked));
}
