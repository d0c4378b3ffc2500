/*
 * Builds labels that ignore the mouse. The full constructor fixes the text, justification, colours
 * and font. The shorter constructors delegate to it with grey text, a transparent background and
 * outline, and at last the palette's text font.
 */
#include "CustomisedLabel.h"

#include "FontManager.h"
#include "Palette.h"

CustomisedLabel::CustomisedLabel (juce::String text, int justification, juce::Colour textColour, juce::Font font,
                                  juce::Colour backgroundColour, juce::Colour outlineColour)
{
    // The text also becomes the component's name.
    setName (text);
    setText (text, juce::dontSendNotification);
    setJustificationType (juce::Justification (justification));
    // Clicks fall through to whatever lies beneath the label.
    setInterceptsMouseClicks (false, false);
    setColour (juce::Label::textColourId, textColour);
    setColour (juce::Label::backgroundColourId, backgroundColour);
    setColour (juce::Label::outlineColourId, outlineColour);
    setFont (font);
}

CustomisedLabel::CustomisedLabel (juce::String text, int justification, juce::Font font)
    : CustomisedLabel (std::move (text), justification, juce::Colour (Palette::grey), std::move (font),
                       juce::Colours::transparentBlack, juce::Colours::transparentBlack)
{
}

CustomisedLabel::CustomisedLabel (juce::String text, int justification)
    : CustomisedLabel (std::move (text), justification, Fonts::getTextFont())
{
}
