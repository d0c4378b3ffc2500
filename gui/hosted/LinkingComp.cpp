/*
 * Makes one row of the linking list: a caption, a drop-down and a "Learn" switch for one
 * forwarding slot. The row caches that slot's ForwardingParameter and installs refreshRow as its
 * onChange. On destruction it swaps in an empty function, so the slot never calls into a destroyed
 * row. The switch either arms this slot in learnSlot or clears all learn state, then reports
 * through onLearnToggled.
 */
#include "LinkingComp.h"

#include "LinkParametersStyle.h"
#include "gui/toolkit/FractionalLayout.h"
#include "hosting/ForwardingParameter.h"

LinkingComp::LinkingComp (int slotIndex, juce::String captionText, ForwardingSlots* slots)
    : index (slotIndex)
    , forwarding (slots)
    , slot (slots->slots[(size_t) slotIndex])
    , caption (std::move (captionText), LinkParametersStyle::textHeightFactor, juce::Justification::centred,
               LinkParametersStyle::captionColour, LinkParametersStyle::getFont())
    , learnButton (
          "Learn", [this] (bool on) { return toggleLearn (on); }, LinkParametersStyle::textHeightFactor,
          LinkParametersStyle::getFont(), juce::Colours::white, LinkParametersStyle::grey,
          LinkParametersStyle::orange, juce::Colours::white, LinkParametersStyle::cornerFactor,
          LinkParametersStyle::hoverAlpha, LinkParametersStyle::pressedAlpha)
{
    parameterBox.setTextWhenNothingSelected ("Click here to link");
    // The switch starts lit only when this slot is the armed one.
    learnButton.setToggleState (forwarding->learnSlot.load() == index, false);

    // Links change on the message thread only, so the row may refresh from here.
    if (slot != nullptr)
        slot->onChange = [this] { refreshRow(); };

    addAndMakeVisible (caption);
    addAndMakeVisible (parameterBox);
    addAndMakeVisible (learnButton);
}

LinkingComp::~LinkingComp()
{
    if (slot != nullptr)
        slot->onChange = [] {};
}

void LinkingComp::resized()
{
    const auto area = getLocalBounds().toFloat();
    // For a 550×40 row, the caption spans x 22 to 143 and y 4 to 36.
    setFractionalBounds (caption, area.getProportion (juce::Rectangle<float> (0.04f, 0.1f, 0.22f, 0.8f)));
    setFractionalBounds (parameterBox, area.getProportion (juce::Rectangle<float> (0.34f, 0.1f, 0.42f, 0.8f)));
    setFractionalBounds (learnButton, area.getProportion (juce::Rectangle<float> (0.84f, 0.15f, 0.12f, 0.7f)));
}

void LinkingComp::refreshRow()
{
    const auto linkedIndex = slot != nullptr ? slot->getLinkedIndex() : -1;
    // An unlinked slot gives -1 and so id 0, which selects nothing and shows the placeholder text.
    // Linked index 3 gives id 4. dontSendNotification keeps this refresh from firing onChange and
    // relinking.
    parameterBox.setSelectedId (linkedIndex + 1, juce::dontSendNotification);
}

bool LinkingComp::toggleLearn (bool on)
{
    if (on)
    {
        // learnSlot holds a single index, so arming this row replaces any other armed row.
        forwarding->learnSlot = index;
    }
    else
    {
        // Switching a row off also ends Learn All.
        forwarding->learnAll = false;
        forwarding->learnSlot = -1;
        forwarding->lastLearnedIndex = -1;
    }

    if (onLearnToggled != nullptr)
        onLearnToggled();

    return on;
}
