#include "HyperlinkLabel.h"

#include "foundation/platform/LinkRules.h"
#include "foundation/platform/Platform.h"

HyperlinkLabel::HyperlinkLabel (juce::String textToShow, juce::String link, float heightFactorToUse,
                                int justificationFlags, juce::Font fontToUse,
                                juce::Colour normal, juce::Colour hover)
    : LockedLabel (std::move (textToShow), heightFactorToUse, justificationFlags, normal, std::move (fontToUse))
    , openLink (Zel::Platform::openLinkOrFolder)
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
    // A label opens only fixed web and mail links, never a folder or a file; the
    // platform layer checks again and starts the handler without a shell.
    const auto link = url.toString (true);

    if (Zel::Platform::isFixedLink (link) && openLink != nullptr)
        openLink (link);
}
