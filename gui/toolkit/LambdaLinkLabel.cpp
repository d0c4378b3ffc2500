/*
 * Runs a callback on mouse-down and takes its hover colours from HyperlinkLabel.
 */
#include "LambdaLinkLabel.h"

// The link is empty, so the base class has no URL to open.
LambdaLinkLabel::LambdaLinkLabel (juce::String textToShow, std::function<void()> onClickFunction,
                                  float heightFactorToUse, int justificationFlags, juce::Font fontToUse,
                                  juce::Colour normal, juce::Colour hover)
    : HyperlinkLabel (std::move (textToShow), {}, heightFactorToUse, justificationFlags, std::move (fontToUse),
                      normal, hover)
    , onClick (std::move (onClickFunction))
{
}

// This replaces the base mouseDown, so openLink and the link checks never run here.
void LambdaLinkLabel::mouseDown (const juce::MouseEvent&)
{
    onClick();
}
