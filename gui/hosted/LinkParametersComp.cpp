/*
 * Builds the content of the parameter-linking window: a scrolling list with one row per forwarding
 * slot, whose drop-downs offer the hosted instance's automatable parameters, with "Clear All" and
 * "Learn All" above it. Choosing an item turns its id back into a parameter index and passes the
 * link to ForwardingParameter::linkSlot. Learn state lives in the shared atomics of
 * ForwardingSlots (learnSlot, learnAll, lastLearnedIndex). The buttons write those atomics, and a
 * ValueWatcher on learnSlot redraws every switch through refreshLearnState. Local changes poll
 * that watcher at once.
 */
#include "LinkParametersComp.h"

#include "LinkParametersStyle.h"
#include "gui/toolkit/FontManager.h"
#include "hosting/ForwardingParameter.h"

juce::Font LinkParametersStyle::getFont()
{
    return Fonts::getTextFont();
}

namespace
{
constexpr int listWidth = LinkingComp::rowWidth;
// With 40-pixel rows, 32 slots make a 1280-pixel list. That is far taller than the 560-pixel
// viewport, so the list scrolls.
constexpr int listHeight = LinkingComp::rowHeight * ForwardingSlots::numSlots;
// The longest name, in characters, requested from getName.
constexpr int parameterNameLength = 100;

/** The name shown for a parameter; one without a name still gets a choice. */
juce::String choiceText (const juce::AudioProcessorParameter& parameter, int index)
{
    const auto name = parameter.getName (parameterNameLength);
    // For example, an unnamed parameter at index 4 is offered as "Parameter 5".
    return name.isNotEmpty() ? name : "Parameter " + juce::String (index + 1);
}
} // namespace

//==============================================================================
InternalContent::InternalContent (ForwardingSlots* slots, const juce::Array<juce::AudioProcessorParameter*>& instanceParameters)
    : forwarding (slots)
    , parameters (instanceParameters)
{
    // Only automatable parameters are offered: the host can automate nothing else.
    std::vector<std::pair<int, juce::String>> choices;

    // Item ids are index + 1 because a ComboBox reserves id 0 for "nothing selected". Skipped
    // parameters leave gaps, so ids need not be contiguous, but each id still maps straight back
    // to its index.
    for (int i = 0; i < parameters.size(); ++i)
        if (auto* parameter = parameters.getUnchecked (i); parameter != nullptr && parameter->isAutomatable())
            choices.emplace_back (i + 1, choiceText (*parameter, i));

    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
    {
        // Captions count from 1, so slot 0 reads "Synth Param 1".
        auto row = std::make_unique<LinkingComp> (slot, "Synth Param " + juce::String (slot + 1), forwarding);
        auto& box = row->getParameterBox();

        for (const auto& [id, text] : choices)
            box.addItem (text, id);

        // This must follow addItem, because setSelectedId selects nothing when no item has that id
        // yet.
        row->refreshRow();
        // refreshRow selects with dontSendNotification, so only user choices reach this handler
        // and relink the slot.
        box.onChange = [this, slot] { linkChosenParameter (slot); };
        // The list's own onLearnToggled is looked up at call time, since the owning component
        // assigns it after this constructor.
        row->onLearnToggled = [this] {
            if (onLearnToggled != nullptr)
                onLearnToggled();
        };
        addAndMakeVisible (*row);
        // getRow dereferences these entries unchecked, so each slot index from 0 to numSlots - 1
        // must be filled here.
        rows[(size_t) slot] = std::move (row);
    }

    setSize (listWidth, listHeight);
}

InternalContent::~InternalContent() = default;

void InternalContent::resized()
{
    // Rows stack at y = 40 * i; for example, slot 3 sits at y = 120.
    for (int i = 0; i < (int) rows.size(); ++i)
        rows[(size_t) i]->setBounds (0, LinkingComp::rowHeight * i, listWidth, LinkingComp::rowHeight);
}

void InternalContent::linkChosenParameter (int slot)
{
    const auto id = rows[(size_t) slot]->getParameterBox().getSelectedId();
    // Id 0 (nothing chosen) gives a null parameter, which unlinks the slot. Id 7 picks
    // parameters[6].
    auto* parameter = id > 0 ? parameters[id - 1] : nullptr;

    // Unlinks the parameter from any other slot first; that row then shows no choice.
    ForwardingParameter::linkSlot (*forwarding, parameter, slot);
}

//==============================================================================
LinkParametersComp::LinkParametersComp (ForwardingSlots* slots, const juce::Array<juce::AudioProcessorParameter*>& parameters)
    : forwarding (slots)
    , clearAllButton (
          "Clear All", [this] { clearAll(); }, LinkParametersStyle::textHeightFactor, true,
          LinkParametersStyle::getFont(), LinkParametersStyle::grey, juce::Colours::white, juce::Colours::white,
          LinkParametersStyle::cornerFactor, LinkParametersStyle::hoverAlpha, LinkParametersStyle::pressedAlpha)
    , learnAllButton (
          "Learn All", [this] (bool on) { return toggleLearnAll (on); }, LinkParametersStyle::textHeightFactor,
          LinkParametersStyle::getFont(), juce::Colours::white, LinkParametersStyle::red,
          LinkParametersStyle::red, juce::Colours::white,
          LinkParametersStyle::cornerFactor, LinkParametersStyle::hoverAlpha, LinkParametersStyle::pressedAlpha)
    , list (slots, parameters)
    , learnSlotWatcher (&slots->learnSlot, [this] { refreshLearnState(); })
{
    // The initial state is read straight from the atomic, without notification, so no toggle
    // callback runs.
    learnAllButton.setToggleState (forwarding->learnAll.load(), false);
    list.onLearnToggled = [this] { learnStateChangedHere(); };
    // Passing false means the viewport does not own the list, which is a member of this component.
    viewport.setViewedComponent (&list, false);

    addAndMakeVisible (clearAllButton);
    addAndMakeVisible (learnAllButton);
    addAndMakeVisible (viewport);
    setSize (contentWidth, contentHeight);
}

LinkParametersComp::~LinkParametersComp()
{
    // Detaches the member list from the viewport before the members are destroyed.
    viewport.setViewedComponent (nullptr, false);
}

void LinkParametersComp::paint (juce::Graphics& g)
{
    g.fillAll (LinkParametersStyle::background);
}

void LinkParametersComp::resized()
{
    clearAllButton.setBounds (350, 10, 85, 30);
    learnAllButton.setBounds (450, 10, 85, 30);
    // The viewport starts below the buttons: 50 + 560 = 610, exactly contentHeight.
    viewport.setBounds (0, 50, contentWidth, 560);
}

void LinkParametersComp::refreshLearnState()
{
    // -1 means no slot is armed. Each switch is lit only when its slot equals this value, so at
    // most one row shows as learning.
    const auto armed = forwarding->learnSlot.load();

    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
        list.getRow (slot).getLearnButton().setToggleState (slot == armed, false);

    learnAllButton.setToggleState (forwarding->learnAll.load(), false);
}

void LinkParametersComp::clearAll()
{
    // Null slot entries are skipped. Each remaining slot is unlinked.
    for (auto* slot : forwarding->slots)
        if (slot != nullptr)
            slot->setLinkedParameter (nullptr);
}

bool LinkParametersComp::toggleLearnAll (bool on)
{
    if (on)
    {
        // A slot already armed by its row stays the first one learned.
        auto idle = -1;
        // The exchange succeeds only when nothing is armed. If learnSlot is -1 it becomes 0; if it
        // is 5 it stays 5.
        forwarding->learnSlot.compare_exchange_strong (idle, 0);
        forwarding->learnAll = true;
    }
    else
    {
        // Turning off clears all three values, so a later "Learn" starts afresh.
        forwarding->learnAll = false;
        forwarding->learnSlot = -1;
        forwarding->lastLearnedIndex = -1;
    }

    learnStateChangedHere();
    return on;
}

void LinkParametersComp::learnStateChangedHere()
{
    // Seen at once rather than at the next tick: an instrument that reports a
    // change straight away could otherwise end the learn before the watcher
    // saw it begin, and the switch would stay lit.
    learnSlotWatcher.poll();
}
