#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** A juce::Label with fixed text, colours and font that lets clicks pass
    through. Its look-and-feel decides the drawn size: under PluginLnF the
    font keeps its typeface at that look-and-feel's uiScale.
*/
class CustomisedLabel : public juce::Label
{
public:
    CustomisedLabel (juce::String text, int justification, juce::Colour textColour, juce::Font font,
                     juce::Colour backgroundColour, juce::Colour outlineColour);

    /** A caption: the palette's grey on no background or outline, in font
        (without one, the palette's text font).
    */
    CustomisedLabel (juce::String text, int justification, juce::Font font);
    CustomisedLabel (juce::String text, int justification);
    ~CustomisedLabel() override = default;

    /** Keeps the colours and font given at construction. */
    void lookAndFeelChanged() override {}

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CustomisedLabel)
};
