/*
 * Links a hosted instance's parameters to the owner's forwarding slots: every automatable one in
 * order, the ones a saved sound names, or one learned from the next change the instance reports.
 * parameterChanged may run on any thread, so it only claims the armed slot with atomics and
 * records the parameter in pendingLinks. makePendingLinks turns those claims into links on the
 * message thread. It is reached through an async update when the claim is made there, or through
 * the timer that setCollectingOffThreadClaims runs. The instance is fetched from the forwarder on
 * each call, never kept.
 */
#include "ParameterLinker.h"
#include "foundation/events/MessageThread.h"

namespace
{
constexpr int collectIntervalMs = 10;
} // namespace

ParameterLinker::ParameterLinker (ForwardingSlots& slots, juce::AudioProcessor& ownerToTell, Zel::Audio::ForwardingProcessor& forwarderToUse)
    : forwarding (slots)
    , owner (ownerToTell)
    , forwarder (forwarderToUse)
{
    for (auto& p : pendingLinks)
        p = noClaim;
}

ParameterLinker::~ParameterLinker()
{
    // Stops both callbacks so that neither runs makePendingLinks after destruction.
    stopTimer();
    cancelPendingUpdate();
}

void ParameterLinker::linkAutomatableParameters()
{
    // Only the message thread removes instances, so the pointer stays valid here.
    auto* instance = forwarder.getInstance();

    if (instance == nullptr)
        return;

    // Slots fill with automatable parameters only: if parameter 1 is not automatable, slot 0 gets
    // parameter 0 and slot 1 gets parameter 2.
    int nextSlot = 0;

    for (auto* parameter : instance->getParameters())
    {
        if (nextSlot >= ForwardingSlots::numSlots)
            break;

        if (parameter == nullptr || ! parameter->isAutomatable())
            continue;

        if (auto* slot = forwarding.slots[(size_t) nextSlot])
        {
            slot->owner = &owner;
            slot->setLinkedParameter (parameter);
        }

        ++nextSlot;
    }
}

void ParameterLinker::unlinkAll (bool tellHost)
{
    for (auto* slot : forwarding.slots)
    {
        if (slot == nullptr)
            continue;

        if (! tellHost)
            slot->owner = nullptr;

        slot->setLinkedParameter (nullptr);
    }
}

void ParameterLinker::restoreLinks (const SavedSound& saved)
{
    auto* instance = forwarder.getInstance();

    if (instance == nullptr)
        return;

    const auto& parameters = instance->getParameters();

    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
    {
        const auto index = saved.linkFor (slot, parameters.size());
        // A slot with no valid saved link is unlinked, so no slot keeps a link from the earlier
        // sound.
        ForwardingParameter::linkSlot (forwarding, index != SavedSound::noLink ? parameters[index] : nullptr, slot);
    }
}

void ParameterLinker::saveLinks (Zel::Reflector& links) const
{
    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
    {
        auto* parameter = forwarding.slots[(size_t) slot];
        const auto index = parameter != nullptr ? parameter->getLinkedIndex() : -1;

        if (index != -1)
            links.setProperty ("index_" + juce::String (slot), juce::String (index));
    }
}

//==============================================================================
ParameterLinker::Change ParameterLinker::parameterChanged (int parameterIndex)
{
    // In learn-all mode the parameter just learned is skipped, so a knob still being turned does
    // not fill the following slots as well.
    if (parameterIndex == forwarding.lastLearnedIndex.load())
        return Change::ignored;

    auto slot = forwarding.learnSlot.load();

    if (slot < 0)
    {
        for (auto* s : forwarding.slots)
            if (s != nullptr && s->getLinkedIndex() == parameterIndex)
                return Change::carriedBySlot;

        return Change::unlinkedChange;
    }

    if (slot >= ForwardingSlots::numSlots)
        return Change::ignored;

    // Claim the armed slot here (any thread); the link itself is made on the message thread.
    if (forwarding.learnAll.load())
    {
        const auto next = slot + 1 < ForwardingSlots::numSlots ? slot + 1 : -1;

        // Fails when another change claimed the slot first, so each armed slot takes only one
        // parameter.
        if (! forwarding.learnSlot.compare_exchange_strong (slot, next))
            return Change::ignored;

        if (next < 0)
            forwarding.learnAll = false;

        forwarding.lastLearnedIndex = parameterIndex;
    }
    else
    {
        if (! forwarding.learnSlot.compare_exchange_strong (slot, -1))
            return Change::ignored;

        forwarding.learnAll = false;
        // A single learn forgets the last index, so a later learn may take the same parameter.
        forwarding.lastLearnedIndex = -1;
    }

    pendingLinks[(size_t) slot] = parameterIndex;

    // When no update is posted and claims are not being collected, the claim waits in pendingLinks
    // for the next makePendingLinks or dropPendingLinks.
    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (Zel::canPostMessages())
        {
            linksPending = true;
            triggerAsyncUpdate();
        }
    }
    else if (collecting.load()) // only atomics here: this may be the audio thread
    {
        linksPending = true;
    }

    return Change::learned;
}

void ParameterLinker::setCollectingOffThreadClaims (bool shouldCollect)
{
    collecting = shouldCollect;

    if (shouldCollect)
        startTimer (collectIntervalMs);
    else
        stopTimer();
}

void ParameterLinker::dropPendingLinks()
{
    linksPending = false;

    for (auto& p : pendingLinks)
        p = noClaim;
}

void ParameterLinker::handleAsyncUpdate()
{
    // The exchange lets the async update and the timer share one set of claims, so each set is
    // handled once.
    if (linksPending.exchange (false))
        makePendingLinks();
}

void ParameterLinker::timerCallback()
{
    if (linksPending.exchange (false))
        makePendingLinks();
}

void ParameterLinker::makePendingLinks()
{
    auto* instance = forwarder.getInstance();

    // In slot order: with learn-all, a parameter learned again later sits in a
    // later slot and so ends up there.
    for (int slot = 0; slot < ForwardingSlots::numSlots; ++slot)
    {
        const auto index = pendingLinks[(size_t) slot].exchange (noClaim);

        if (index < 0)
            continue;

        // With no instance, or an index the instance lacks, the slot is unlinked.
        auto* parameter = instance != nullptr ? instance->getParameters()[index] : nullptr;

        if (auto* s = forwarding.slots[(size_t) slot])
            s->owner = &owner;

        ForwardingParameter::linkSlot (forwarding, parameter, slot);
    }
}
