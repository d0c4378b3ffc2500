#pragma once

#include "ForwardingParameter.h"
#include "ForwardingSlots.h"
#include "SavedSound.h"
#include "foundation/audio/ForwardingProcessor.h"

#include <array>
#include <atomic>

/** Links the hosted instrument's parameters to the 32 forwarding parameters:
    the first 32 automatable ones when an instrument is installed, the saved
    links when a sound is restored, and, while the linking window has armed a
    slot, the parameter that the user moves next (learning).

    Threads: linking and unlinking run on the message thread. parameterChanged
    runs on whichever thread the instrument reports from, the audio thread
    included: it only claims the armed slot with atomics; the link itself is
    made on the message thread, by a posted job or by a 10 ms timer that
    collects claims made off the message thread while collection is on.
*/
class ParameterLinker : private juce::AsyncUpdater,
                        private juce::Timer
{
public:
    /** slots: the forwarding parameters and the learn state. owner: the
        processor that publishes the slots (its host is told of link changes).
        forwarder: holds the instrument. All three outlive this object.
    */
    ParameterLinker (ForwardingSlots& slots, juce::AudioProcessor& owner, Zel::Audio::ForwardingProcessor& forwarder);
    ~ParameterLinker() override;

    /** Message thread. Links the instrument's automatable parameters, in index
        order, to slots 0 to 31; non-automatable ones take no slot.
    */
    void linkAutomatableParameters();

    /** Message thread. Unlinks every slot. tellHost false: quietly, the slots
        forget their owner first (used while the processor is being destroyed).
    */
    void unlinkAll (bool tellHost);

    /** Message thread. Sets every slot as the saved sound says (a missing or
        out-of-range index unlinks the slot).
    */
    void restoreLinks (const SavedSound& saved);

    /** Writes "index_" and the slot number, with the linked parameter's index
        as decimal text, for every linked slot; unlinked slots write nothing.
    */
    void saveLinks (Zel::Reflector& links) const;

    /** What a reported change of an instrument parameter was. */
    enum class Change
    {
        ignored,       ///< the parameter learned last, still moving
        carriedBySlot, ///< a linked slot passes it on to the host itself
        learned,       ///< claimed for the armed slot
        unlinkedChange ///< a change of the project that no slot carries
    };

    /** Any thread; never allocates or waits. Called for every parameter change
        that the instrument reports (not while a state loads).
    */
    Change parameterChanged (int parameterIndex);

    /** Message thread (or the owner's destructor). Switches the collection of
        learn claims made off the message thread on (while an instrument is
        installed) or off.
    */
    void setCollectingOffThreadClaims (bool shouldCollect);

    /** Message thread. Drops claimed links not yet made: they belong to an
        instrument that is being removed.
    */
    void dropPendingLinks();

private:
    void handleAsyncUpdate() override;
    void timerCallback() override;
    void makePendingLinks();
    static constexpr int noClaim = -1;

    ForwardingSlots& forwarding;
    juce::AudioProcessor& owner;
    Zel::Audio::ForwardingProcessor& forwarder;

    // Per slot, the parameter index claimed for it, noClaim when none.
    std::array<std::atomic<int>, ForwardingSlots::numSlots> pendingLinks;
    std::atomic<bool> linksPending { false };
    std::atomic<bool> collecting { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterLinker)
};
