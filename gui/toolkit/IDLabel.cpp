/*
 * Shows one credit line as two coloured runs in one attributed string. resized rebuilds the text
 * layout at the new size, and paint only draws it.
 */
#include "IDLabel.h"

#include "FontManager.h"

IDLabel::IDLabel (juce::String line)
    : font (Fonts::embedded (Palette::mediumFont, 30.0f))
{
    if (line.containsChar (':'))
    {
        // The role part keeps its colon, so "Music: A" gives "Music:" and " A".
        attributedText.append (line.upToFirstOccurrenceOf (":", true, false), font, juce::Colour (roleColour));
        attributedText.append (line.fromLastOccurrenceOf (":", false, false), font, juce::Colour (namesColour));
    }
    else
    {
        // Both parts would be the whole line: show it once, as names.
        attributedText.append (line, font, juce::Colour (namesColour));
    }

    attributedText.setJustification (juce::Justification::centred);
    setInterceptsMouseClicks (false, false);
}

void IDLabel::resized()
{
    // Every run gets the new height before the layout is built again for the current size.
    font.setHeight ((float) getHeight() * 0.65f);
    attributedText.setFont (font);
    layout.createLayout (attributedText, (float) getWidth(), (float) getHeight());
}

void IDLabel::paint (juce::Graphics& g)
{
    layout.draw (g, getLocalBounds().toFloat());
}
