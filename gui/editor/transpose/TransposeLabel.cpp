/*
 * A centred label whose showCount writes the integer as text without notifying listeners, then
 * repaints.
 */
#include "gui/editor/transpose/TransposeLabel.h"

TransposeLabel::TransposeLabel()
    : CustomisedLabel ({}, juce::Justification::centred)
{
}

void TransposeLabel::showCount (int count)
{
    setText (juce::String (count), juce::dontSendNotification);
    repaint();
}
