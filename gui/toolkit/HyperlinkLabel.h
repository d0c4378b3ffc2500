#pragma once

#include "LockedLabel.h"

/** A LockedLabel that takes clicks: it turns to hoverColour under the mouse
    and opens its link on mouse-down. Only fixed "https:" and "mailto:" links
    are opened (Zel::Platform::openLinkOrFolder); anything else is ignored
    without reaching the opener.
*/
class HyperlinkLabel : public LockedLabel
{
public:
    HyperlinkLabel (juce::String text, juce::String url, float heightFactor, int justification,
                    juce::Font font, juce::Colour normalColour, juce::Colour hoverColour);
    ~HyperlinkLabel() override = default;

    void mouseEnter (const juce::MouseEvent&) override;
    void mouseExit (const juce::MouseEvent&) override;
    void mouseDown (const juce::MouseEvent&) override;

    const juce::URL& getURL() const noexcept { return url; }

    /** What opens a link (the platform layer's opener; tests replace it). */
    std::function<bool (const juce::String&)> openLink;

protected:
    juce::Colour normalColour, hoverColour;
    juce::URL url;

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (HyperlinkLabel)
};
