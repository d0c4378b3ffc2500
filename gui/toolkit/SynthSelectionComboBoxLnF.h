#pragma once

#include "ArrowedComboBoxLnF.h"

/** The synth menu of the sound-preset selector: plug-in format suffixes are
    stripped from the item texts and "Open Plugin Scanner" stands out in bold.
*/
class SynthSelectionComboBoxLnF : public ArrowedComboBoxLnF
{
public:
    SynthSelectionComboBoxLnF() = default;
    ~SynthSelectionComboBoxLnF() override = default;

    void drawPopupMenuItem (juce::Graphics&, const juce::Rectangle<int>& area,
                            bool isSeparator, bool isActive, bool isHighlighted, bool isTicked, bool hasSubMenu,
                            const juce::String& text, const juce::String& shortcutKeyText,
                            const juce::Drawable* icon, const juce::Colour* textColour) override;

    /** The item text as shown: the first of " (VST)", " (AudioUnit)" and
        " (VST3)" found in it is removed (every occurrence, exact case), no other.
    */
    static juce::String getDisplayedItemText (const juce::String& text);

    static constexpr const char* scannerItemText = "Open Plugin Scanner";

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SynthSelectionComboBoxLnF)
};
