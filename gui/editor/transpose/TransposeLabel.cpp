#include "gui/editor/transpose/TransposeLabel.h"

#include "gui/toolkit/FontManager.h"

TransposeLabel::TransposeLabel()
    : CustomisedLabel ({}, juce::Justification::centred, juce::Colour (0xff6f6f6f),
                       Fonts::fromResource (Zel::Resources::get ("Roboto-Regular.ttf", "BinaryData"), 15.0f),
                       juce::Colours::transparentBlack, juce::Colours::transparentBlack)
{
}

void TransposeLabel::showCount (int count)
{
    setText (juce::String (count), juce::dontSendNotification);
    repaint();
}
