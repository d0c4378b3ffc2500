#pragma once

#include "gui/toolkit/CustomToggleButton.h"
#include "gui/toolkit/LockedLabel.h"
#include "hosting/ForwardingSlots.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <functional>

/** One row of the parameter-linking window: the forwarding slot's caption, a
    drop-down of the hosted instrument's parameters (filled by the list that
    holds the row) and a "Learn" switch that arms learning for this slot.
    The drop-down follows the slot's link through the slot's onChange, which
    the row owns while it exists. Message thread only.
*/
class LinkingComp : public juce::Component
{
public:
    /** index: the slot, 0 to 31. forwarding must outlive the row. */
    LinkingComp (int index, juce::String caption, ForwardingSlots* forwarding);
    ~LinkingComp() override;

    void resized() override;

    /** Shows the slot's linked parameter (its index + 1 as item id; none while unlinked). */
    void refreshRow();

    /** Called after the row's "Learn" switch changed the learn state. */
    std::function<void()> onLearnToggled;

    int getIndex() const noexcept { return index; }
    juce::ComboBox& getParameterBox() noexcept { return parameterBox; }
    CustomToggleButton& getLearnButton() noexcept { return learnButton; }

    static constexpr int rowWidth = 550;
    static constexpr int rowHeight = 40;

private:
    bool toggleLearn (bool on);

    const int index;
    ForwardingSlots* const forwarding;
    ForwardingParameter* const slot;
    LockedLabel caption;
    juce::ComboBox parameterBox { "hostedSynth parameter combobox" };
    CustomToggleButton learnButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LinkingComp)
};
