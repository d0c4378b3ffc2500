#pragma once

#include "gui/toolkit/HyperlinkLabel.h"
#include "gui/toolkit/IDLabels.h"
#include "gui/toolkit/InstantSVG.h"
#include "gui/toolkit/LambdaLinkLabel.h"
#include "gui/toolkit/LockedLabel.h"

#include <functional>

namespace VC
{

/** The "about" view, shown by the main GUI in place of the main panel: the
    background art, the version and plug-in format, the credit lines and four
    links (manual, learning page, web site, support e-mail). A click anywhere
    outside the links runs the click action, which brings the main panel back.
    Holds no timers and no references into the processor. Message thread only.
*/
class CreditsWindow : public juce::Component
{
public:
    /** formatName: "VST" or "VST3", as the processor's wrapper reports it.
        onClick: replaces this view by a new main panel; it may delete this view.
    */
    CreditsWindow (juce::String formatName, std::function<void()> onClick);
    ~CreditsWindow() override;

    void mouseDown (const juce::MouseEvent&) override;
    void resized() override;

    /** Opens the manual's page; replaceable so that tests open nothing. */
    std::function<bool (const juce::String&)> openLink;

    const LockedLabel& getVersionLabel() const noexcept { return versionLabel; }
    const IDLabels& getCreditList() const noexcept { return creditList; }
    LambdaLinkLabel& getManualLink() noexcept { return manualLink; }
    HyperlinkLabel& getLearnLink() noexcept { return learnLink; }
    HyperlinkLabel& getWebsiteLink() noexcept { return websiteLink; }
    HyperlinkLabel& getSupportLink() noexcept { return supportLink; }
    const InstantSVG& getBackground() const noexcept { return background; }

private:
    juce::StringArray creditLines;
    LockedLabel versionLabel;
    IDLabels creditList;
    LambdaLinkLabel manualLink;
    LockedLabel separator1;
    HyperlinkLabel learnLink;
    LockedLabel separator2;
    HyperlinkLabel websiteLink;
    HyperlinkLabel supportLink;
    InstantSVG background;
    std::function<void()> onClick;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (CreditsWindow)
};

} // namespace VC
