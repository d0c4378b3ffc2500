#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

/** One fixed line of text whose font height follows the component's height
    (heightFactor x height). Draws no background and lets clicks pass through.
*/
class LockedLabel : public juce::Component
{
public:
    LockedLabel (juce::String text, float heightFactor, int justification, juce::Colour colour, juce::Font font);
    ~LockedLabel() override = default;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Keeps its own font and colour whatever the look-and-feel says. */
    void lookAndFeelChanged() override {}

    const juce::String& getText() const noexcept { return text; }
    juce::Colour getColour() const noexcept { return colour; }
    const juce::Font& getFont() const noexcept { return font; }

    /** Changes the text colour and repaints. */
    void setColour (juce::Colour newColour);

protected:
    juce::String text;
    int justification;
    juce::Colour colour;
    juce::Font font;
    float heightFactor;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LockedLabel)
};
