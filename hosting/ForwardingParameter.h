#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

#include <atomic>
#include <functional>

struct ForwardingSlots;

/** One of the 32 host parameters through which the host automates a hosted
    instrument. While linked it shows the instrument parameter's name, value
    and properties, passes the host's changes on (not a value the instrument
    holds already) and mirrors the instrument's changes and gestures back;
    while unlinked it is "Synth Param <n>".

    Threads: the host calls it on any thread, the audio thread included.
    linkLock is held only to read or replace the pointer, never while calling
    the instrument, the host or a listener: the instrument's own locks are
    taken around its reports, so calling it under linkLock could deadlock.
    Unlinking waits until calls already inside the old parameter have returned
    (they never wait for anything), so the host manager can then delete the
    instance safely. Linking runs on the message thread only (one link change at a time).
*/
class ForwardingParameter : public juce::AudioProcessorParameter,
                            private juce::AudioProcessorParameter::Listener
{
public:
    /** slotIndex: 0 to 31. */
    explicit ForwardingParameter (int slotIndex);
    ~ForwardingParameter() override;

    /** Links (or with null unlinks) the instrument parameter; tells the owner's
        host to re-read parameter names and calls onChange. Message thread.
    */
    void setLinkedParameter (juce::AudioProcessorParameter* parameter);

    /** Links a slot, first unlinking every other slot that holds the same
        parameter; nothing when the slot already holds it.
    */
    static void linkSlot (ForwardingSlots& forwarding, juce::AudioProcessorParameter* parameter, int slot);

    /** The same for a plain array of slots. */
    static void linkSlot (ForwardingParameter* const* slots, int numSlots,
                          juce::AudioProcessorParameter* parameter, int slot);

    /** The linked parameter's index in its instance, -1 while unlinked. Any thread, lock-free. */
    int getLinkedIndex() const noexcept { return linkedIndex.load(); }
    bool isLinked() const noexcept { return linked.load() != nullptr; }

    int getSlotIndex() const noexcept { return index; }

    /** How far apart a host's value and the linked parameter's may be and
        still count as the same value, which is not set again: a value written
        as text of six significant digits (Qtractor's projects) comes back
        within it.
    */
    static constexpr float sameValueTolerance = 1.0e-6f;

    /** The processor whose host is told about link changes; not owned. */
    std::atomic<juce::AudioProcessor*> owner { nullptr };

    /** Called after every link change, on the thread that linked. */
    std::function<void()> onChange = [] {};

    //==============================================================================
    float getValue() const override;
    void setValue (float newValue) override;
    float getDefaultValue() const override;
    juce::String getName (int maximumStringLength) const override;
    juce::String getLabel() const override;
    int getNumSteps() const override;
    bool isDiscrete() const override;
    bool isBoolean() const override;
    juce::String getText (float value, int maximumStringLength) const override;
    float getValueForText (const juce::String& text) const override;
    bool isOrientationInverted() const override;
    bool isMetaParameter() const override;
    Category getCategory() const override;

private:
    /** Holds the linked pointer for one call into it; unlinking waits for these. */
    struct Access
    {
        explicit Access (const ForwardingParameter& p);
        ~Access();
        juce::AudioProcessorParameter* get() const noexcept { return parameter; }
        const ForwardingParameter& owner;
        juce::AudioProcessorParameter* parameter = nullptr;
        int epoch = 0;
    };

    void parameterValueChanged (int parameterIndex, float newValue) override;
    void parameterGestureChanged (int parameterIndex, bool gestureIsStarting) override;

    juce::CriticalSection linkLock;
    std::atomic<float> storedValue { 0.0f };
    std::atomic<juce::AudioProcessorParameter*> linked { nullptr };
    std::atomic<int> linkedIndex { -1 };
    // Calls inside the linked parameter, counted per epoch; each link change
    // starts a new epoch and waits for the previous one to drain.
    mutable std::atomic<int> callsInside[2] { { 0 }, { 0 } };
    int currentEpoch = 0; // guarded by linkLock
    const int index;
    std::atomic<bool> inValueCallback { false };
    std::atomic<bool> gestureActive { false };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForwardingParameter)
};

/** Creates the 32 forwarding parameters, stores them in the slots and adds them
    to the processor, which owns them from then on (after its own parameters).
*/
void createForwardingParameters (ForwardingSlots& forwarding, juce::AudioProcessor& processor);
