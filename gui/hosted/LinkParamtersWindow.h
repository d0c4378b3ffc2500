#pragma once

#include "LinkParametersComp.h"
#include "gui/toolkit/DocumentWindowLnF.h"
#include "gui/toolkit/ForegroundFollower.h"

#include <functional>
#include <memory>

/** The desktop window in which the user picks which of the hosted
    instrument's parameters the 32 forwarding parameters carry. Opened and
    owned by the hosted instrument's window; its close button and Escape ask
    the owner, through a posted message, to delete it. Message thread only.
*/
class LinkParamtersWindow : public juce::DocumentWindow
{
public:
    /** pluginWindowPosition: the hosted window's top-left corner on screen;
        this window opens to its left when there is room, else beside it.
        onClose deletes this window; it runs from a posted message only.
    */
    LinkParamtersWindow (ForwardingSlots* forwarding,
                         const juce::Array<juce::AudioProcessorParameter*>& parameters,
                         juce::String synthName,
                         juce::Point<int> pluginWindowPosition,
                         std::function<void()> onClose);
    ~LinkParamtersWindow() override;

    bool keyPressed (const juce::KeyPress& key) override;
    void closeButtonPressed() override;
    void visibilityChanged() override;

    LinkParametersComp& getContent() noexcept { return *content; }

    /** Always on top while the host is in front: hidden while another
        process's window is, shown again when the host comes back.
    */
    ForegroundFollower& getForeground() noexcept { return foreground; }

    /** Where the window opens for a hosted window at pluginWindowPosition. */
    static juce::Point<int> positionBeside (juce::Point<int> pluginWindowPosition);

private:
    void postClose();

    DocumentWindowLnF lnf;
    std::unique_ptr<LinkParametersComp> content;
    std::function<void()> onClose;
    ForegroundFollower foreground { *this };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkParamtersWindow)
};
