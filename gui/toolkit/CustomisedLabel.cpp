#include "CustomisedLabel.h"

CustomisedLabel::CustomisedLabel (juce::String text, int justification, juce::Colour textColour, juce::Font font,
                                  juce::Colour backgroundColour, juce::Colour outlineColour)
{
    setName (text);
    setText (text, juce::dontSendNotification);
    setJustificationType (juce::Justification (justification));
    setInterceptsMouseClicks (false, false);
    setColour (juce::Label::textColourId, textColour);
    setColour (juce::Label::backgroundColourId, backgroundColour);
    setColour (juce::Label::outlineColourId, outlineColour);
    setFont (font);
}
