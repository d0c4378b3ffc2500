/*
 * Host calls on a forwarding parameter are passed to whichever instrument parameter is linked at
 * that moment, and fall back to a stored value and placeholder properties while none is linked.
 * Each forwarded call holds an Access, which reads the pointer and counts itself in the current
 * epoch, both under linkLock. setLinkedParameter swaps the pointer and flips the epoch under that
 * lock, then spins until the old epoch's count reaches zero before it finishes with the old
 * parameter. The listener callbacks carry the instrument's own value changes and gestures back to
 * the host. linkSlot keeps any one instrument parameter in at most one slot.
 */
#include "ForwardingParameter.h"
#include "hosting/ForwardingSlots.h"

#include <cmath>
#include <thread>

ForwardingParameter::ForwardingParameter (int slotIndex)
    : juce::AudioProcessorParameter (1)
    , index (slotIndex)
{
}

ForwardingParameter::~ForwardingParameter() = default;

ForwardingParameter::Access::Access (const ForwardingParameter& p)
    : owner (p)
{
    // Counting and reading under the same lock as the swap means a call either counts in the old
    // epoch before the swap, so the unlink waits for it, or sees the new pointer.
    const juce::ScopedLock sl (p.linkLock);
    epoch = p.currentEpoch;
    p.callsInside[epoch].fetch_add (1);
    parameter = p.linked.load();
}

ForwardingParameter::Access::~Access()
{
    // Decrements the epoch it was counted in, even if the epoch has flipped since, because that
    // old count is the one an unlink is waiting on.
    owner.callsInside[epoch].fetch_sub (1);
}

//==============================================================================
void ForwardingParameter::setLinkedParameter (juce::AudioProcessorParameter* parameter)
{
    jassert (juce::MessageManager::existsAndIsCurrentThread());

    juce::AudioProcessorParameter* old = nullptr;
    int oldEpoch = 0;

    {
        const juce::ScopedLock sl (linkLock);
        old = linked.exchange (parameter);
        linkedIndex = parameter != nullptr ? parameter->getParameterIndex() : -1;

        // Calls from now on count in the other epoch, so the old one drains.
        oldEpoch = currentEpoch;
        currentEpoch ^= 1;
    }

    // Relinking the same parameter keeps its listener and does not wait.
    if (old != nullptr && old != parameter)
    {
        // Removed before the wait so that no new report from the old parameter arrives while the
        // wait runs.
        old->removeListener (this);

        // Calls that copied the old pointer before the swap finish first.
        while (callsInside[oldEpoch].load() > 0)
            std::this_thread::yield();

        // A gesture begun through the old parameter is ended here, so the host is not left inside
        // it.
        if (gestureActive.exchange (false))
            endChangeGesture();
    }

    if (parameter != nullptr)
    {
        if (old != parameter)
            parameter->addListener (this);

        const auto v = parameter->getValue();
        // The value equals the instrument's, so setValue only stores it; the host listeners are
        // then told the new value.
        setValue (v);
        sendValueChangedMessageToListeners (v);
    }

    if (auto* o = owner.load())
        o->updateHostDisplay();

    if (onChange != nullptr)
        onChange();
}

void ForwardingParameter::linkSlot (ForwardingParameter* const* slots, int numSlots,
                                    juce::AudioProcessorParameter* parameter, int slot)
{
    // An index out of range, or a slot with no parameter, links nothing.
    if (! juce::isPositiveAndBelow (slot, numSlots) || slots[slot] == nullptr)
        return;

    if (slots[slot]->linked.load() == parameter)
        return;

    // Example: if slot 3 holds P, linking P to slot 5 unlinks slot 3 first. Null is not
    // deduplicated, since any number of slots may be unlinked.
    if (parameter != nullptr)
        for (int i = 0; i < numSlots; ++i)
            if (i != slot && slots[i] != nullptr && slots[i]->linked.load() == parameter)
                slots[i]->setLinkedParameter (nullptr);

    slots[slot]->setLinkedParameter (parameter);
}

//==============================================================================
float ForwardingParameter::getValue() const
{
    const Access a (*this);
    return a.get() != nullptr ? a.get()->getValue() : storedValue.load();
}

void ForwardingParameter::setValue (float newValue)
{
    // Stored even while linked, so that getValue still answers with the host's last value once the
    // slot is unlinked.
    storedValue = newValue;

    const Access a (*this);
    auto* parameter = a.get();

    // A value the instrument holds already, as near as a host's project text
    // keeps it, is not set again: hosts such as Qtractor set every value of a
    // reopened project after its state, and some instruments sound otherwise
    // after any set (Nekobi's defaults are not what its parameters give).
    if (parameter != nullptr && std::abs (parameter->getValue() - newValue) > sameValueTolerance)
        parameter->setValue (newValue);
}

float ForwardingParameter::getDefaultValue() const
{
    const Access a (*this);
    return a.get() != nullptr ? a.get()->getDefaultValue() : 0.5f;
}

juce::String ForwardingParameter::getName (int maximumStringLength) const
{
    const Access a (*this);

    if (a.get() != nullptr)
        return a.get()->getName (maximumStringLength);

    // Slot 4 gives "Synth Param 5". A length of 0 or below gives an empty name.
    return ("Synth Param " + juce::String (index + 1)).substring (0, juce::jmax (0, maximumStringLength));
}

juce::String ForwardingParameter::getLabel() const
{
    const Access a (*this);
    return a.get() != nullptr ? a.get()->getLabel() : juce::String();
}

int ForwardingParameter::getNumSteps() const
{
    const Access a (*this);
    return a.get() != nullptr ? a.get()->getNumSteps() : juce::AudioProcessor::getDefaultNumParameterSteps();
}

bool ForwardingParameter::isDiscrete() const
{
    const Access a (*this);
    return a.get() != nullptr && a.get()->isDiscrete();
}

bool ForwardingParameter::isBoolean() const
{
    const Access a (*this);
    return a.get() != nullptr && a.get()->isBoolean();
}

juce::String ForwardingParameter::getText (float value, int maximumStringLength) const
{
    // Never consults the linked parameter. maximumStringLength is used as the number of decimal
    // places, or 7 when it is below 1.
    return juce::String ((double) value, maximumStringLength < 1 ? 7 : maximumStringLength);
}

float ForwardingParameter::getValueForText (const juce::String& text) const
{
    const Access a (*this);

    if (a.get() != nullptr)
        return a.get()->getValueForText (text);

    // Unlinked, the text is read as a number and clamped, so "1.5" gives 1.0.
    return juce::jlimit (0.0f, 1.0f, text.getFloatValue());
}

bool ForwardingParameter::isOrientationInverted() const
{
    const Access a (*this);
    return a.get() != nullptr && a.get()->isOrientationInverted();
}

bool ForwardingParameter::isMetaParameter() const
{
    const Access a (*this);
    return a.get() != nullptr && a.get()->isMetaParameter();
}

juce::AudioProcessorParameter::Category ForwardingParameter::getCategory() const
{
    const Access a (*this);
    return a.get() != nullptr ? a.get()->getCategory() : genericParameter;
}

//==============================================================================
void ForwardingParameter::parameterValueChanged (int, float)
{
    // Setting the value back on the instrument may make it report again.
    if (inValueCallback.exchange (true))
        return;

    bool isLinkedNow = false;
    float v = 0.0f;

    {
        // The Access ends before the host listeners are called. If a listener unlinked this slot
        // on this thread, the wait for this count would never end.
        const Access a (*this);

        if (a.get() != nullptr)
        {
            isLinkedNow = true;
            v = a.get()->getValue();
        }
    }

    if (isLinkedNow)
    {
        setValue (v);
        sendValueChangedMessageToListeners (v);
    }

    // Cleared only after forwarding, so any report the forwarding itself caused is dropped.
    inValueCallback = false;
}

void ForwardingParameter::parameterGestureChanged (int, bool gestureIsStarting)
{
    if (gestureIsStarting)
    {
        // The flag pairs begin with end. A repeated start sends nothing, and setLinkedParameter
        // may end the gesture on unlink.
        if (! gestureActive.exchange (true))
            beginChangeGesture();
    }
    else if (gestureActive.exchange (false))
    {
        endChangeGesture();
    }
}

void ForwardingParameter::linkSlot (ForwardingSlots& forwarding, juce::AudioProcessorParameter* parameter, int slot)
{
    linkSlot (forwarding.slots.data(), ForwardingSlots::numSlots, parameter, slot);
}

void createForwardingParameters (ForwardingSlots& forwarding, juce::AudioProcessor& processor)
{
    for (int i = 0; i < ForwardingSlots::numSlots; ++i)
    {
        auto* parameter = new ForwardingParameter (i);
        forwarding.slots[(size_t) i] = parameter;
        // Added in slot order after the processor's existing parameters, so the 32 slots take
        // consecutive host indices.
        processor.addParameter (parameter);
    }
}
