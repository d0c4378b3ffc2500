#pragma once

#include "LinkingComp.h"
#include "gui/toolkit/CustomButton.h"
#include "gui/toolkit/CustomToggleButton.h"
#include "gui/toolkit/ValueWatcher.h"

#include <array>
#include <memory>

/** The 32 rows of the parameter-linking window, one per forwarding slot, each
    offering the hosted instrument's automatable parameters (item id =
    parameter index + 1). Choosing a parameter links the slot to it and
    unlinks it from any other slot. Message thread only.
*/
class InternalContent : public juce::Component
{
public:
    /** parameters: the hosted instance's parameter list; the instance must
        outlive this list (the hosted window that shows it is deleted first).
    */
    InternalContent (ForwardingSlots* forwarding, const juce::Array<juce::AudioProcessorParameter*>& parameters);
    ~InternalContent() override;

    void resized() override;

    LinkingComp& getRow (int slot) const { return *rows[(size_t) slot]; }

    /** Called after any row's "Learn" switch changed the learn state. */
    std::function<void()> onLearnToggled;

private:
    void linkChosenParameter (int slot);

    ForwardingSlots* const forwarding;
    const juce::Array<juce::AudioProcessorParameter*> parameters;
    std::array<std::unique_ptr<LinkingComp>, ForwardingSlots::numSlots> rows;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (InternalContent)
};

/** The parameter-linking window's content: "Clear All", "Learn All" and the
    scrolling list of slot rows. The learn switches follow the learn state of
    ForwardingSlots within one shared-timer tick, whoever changed it (a row, or
    the host manager after it learned a parameter). Message thread only.
*/
class LinkParametersComp : public juce::Component
{
public:
    LinkParametersComp (ForwardingSlots* forwarding, const juce::Array<juce::AudioProcessorParameter*>& parameters);
    ~LinkParametersComp() override;

    void paint (juce::Graphics&) override;
    void resized() override;

    /** Every row's "Learn" switch and "Learn All" shown as the learn state now stands. */
    void refreshLearnState();

    CustomButton& getClearAllButton() noexcept { return clearAllButton; }
    CustomToggleButton& getLearnAllButton() noexcept { return learnAllButton; }
    InternalContent& getList() noexcept { return list; }
    juce::Viewport& getViewport() noexcept { return viewport; }

    static constexpr int contentWidth = 562;
    static constexpr int contentHeight = 610;

private:
    void clearAll();
    bool toggleLearnAll (bool on);
    void learnStateChangedHere();

    ForwardingSlots* const forwarding;
    CustomButton clearAllButton;
    CustomToggleButton learnAllButton;
    InternalContent list;
    juce::Viewport viewport;
    ValueWatcher<int> learnSlotWatcher;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkParametersComp)
};
