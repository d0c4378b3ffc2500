#include "HyperlinkLabel.h"

#include "foundation/platform/Platform.h"

HyperlinkLabel::HyperlinkLabel (juce::String textToShow, juce::String link, float heightFactorToUse,
                                int justificationFlags, juce::Font fontToUse,
                                juce::Colour normal, juce::Colour hover)
    : LockedLabel (std::move (textToShow), heightFactorToUse, justificationFlags, normal, std::move (fontToUse))
    , normalColour (normal)
    , hoverColour (hover)
    , url (link)
{
    setInterceptsMouseClicks (true, false);
}

void HyperlinkLabel::mouseEnter (const juce::MouseEvent&)
{
    setColour (hoverColour);
}

void HyperlinkLabel::mouseExit (const juce::MouseEvent&)
{
    setColour (normalColour);
}

void HyperlinkLabel::mouseDown (const juce::MouseEvent&)
{
    // Through the platform layer, which hands only fixed web and mail links to
    // the system's handler, with an argument list and never a shell.
    Zel::Platform::openLinkOrFolder (url.toString (true));
}
