/*
 * Draws fixed text with its own colour and font. resized scales the font to the height.
 */
#include "LockedLabel.h"

LockedLabel::LockedLabel (juce::String textToShow, float heightFactorToUse, int justificationFlags,
                          juce::Colour textColour, juce::Font fontToUse)
    : text (std::move (textToShow))
    , justification (justificationFlags)
    , colour (textColour)
    , font (std::move (fontToUse))
    , heightFactor (heightFactorToUse)
{
    setName (text);
    setInterceptsMouseClicks (false, false);
}

void LockedLabel::paint (juce::Graphics& g)
{
    g.setColour (colour);
    g.setFont (font);
    // The text is fitted onto one line and shrunk or cut to fit the bounds.
    g.drawFittedText (text, getLocalBounds(), justification, 1);
}

void LockedLabel::resized()
{
    // For example, a factor of 0.5 at 40 pixels high gives a 20-pixel font.
    font.setHeight ((float) getHeight() * heightFactor);
}

void LockedLabel::setColour (juce::Colour newColour)
{
    colour = newColour;
    // The repaint lets the hover colour change of HyperlinkLabel show at once.
    repaint();
}
