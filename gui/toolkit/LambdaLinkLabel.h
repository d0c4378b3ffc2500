/*
 * Declares a clickable label whose action is code instead of a URL.
 */
#pragma once

#include "HyperlinkLabel.h"

/** A HyperlinkLabel without a link: mouse-down runs onClick instead. */
class LambdaLinkLabel : public HyperlinkLabel
{
public:
    LambdaLinkLabel (juce::String text, std::function<void()> onClick, float heightFactor, int justification,
                     juce::Font font, juce::Colour normalColour, juce::Colour hoverColour);
    ~LambdaLinkLabel() override = default;

    void mouseDown (const juce::MouseEvent&) override;

    /* This is a public member, so it can be replaced after construction; the next mouse-down runs
       the new one. */
    std::function<void()> onClick;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LambdaLinkLabel)
};
