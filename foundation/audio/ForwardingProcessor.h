#pragma once

#include "../events/CallbackList.h"

#include <juce_audio_processors/juce_audio_processors.h>
#include <atomic>

namespace Zel::Audio
{

/** Wraps another processor (the hosted instrument), which it owns and can swap
    at run time. Every call is passed on under one lock, except the audio
    callbacks, which only try the lock and render silence while it is busy, so
    the audio thread never waits for a swap or a slow editor call. The MIDI of
    such a block is held and reaches the instance first in the next block it
    renders: a note-off lost there would leave the note hanging.
*/
class ForwardingProcessor : public juce::AudioProcessor
{
public:
    ForwardingProcessor();
    ~ForwardingProcessor() override;

    /** Message thread. Removes the old instance (firing instanceRemoved), installs
        the new one (may be empty), prepares it with the last rate and block size
        and fires instanceInstalled. Both lists fire while the lock is held.
    */
    void setInstance (std::unique_ptr<juce::AudioProcessor> newInstance,
                      juce::AudioProcessorListener* listener);

    juce::AudioProcessor* getInstance() const;
    bool hasInstance() const;

    /** The processor that reports the instance's latency to the host; not owned. */
    void setOwner (juce::AudioProcessor* newOwner) { owner = newOwner; }

    /** Any thread: prepares as prepareToPlay does, unless the instance is a
        VST3 one and the caller does not hold the message thread (JUCE's VST3
        hosting prepares holding it): then nothing is done and it returns false,
        and the caller takes the message thread before it prepares. The message
        thread takes this lock as it swaps instances, so the lock is never held
        while the message thread is awaited.
    */
    bool prepareUnlessMessageThreadNeeded (double rate, int block);

    /** The lock that guards the instance; the audio thread only ever tries it. */
    juce::CriticalSection& getLock() noexcept { return lock; }

    Events::CallbackList instanceRemoved;
    Events::CallbackList instanceInstalled;

    //==============================================================================
    const juce::String getName() const override;
    juce::StringArray getAlternateDisplayNames() const override;
    void prepareToPlay (double rate, int block) override;
    void releaseResources() override;
    void memoryWarningReceived() override;
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlock (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<float>&, juce::MidiBuffer&) override;
    void processBlockBypassed (juce::AudioBuffer<double>&, juce::MidiBuffer&) override;
    bool canAddBus (bool isInput) const override;
    bool canRemoveBus (bool isInput) const override;
    bool supportsDoublePrecisionProcessing() const override;
    double getTailLengthSeconds() const override;
    bool acceptsMidi() const override;
    bool producesMidi() const override;
    bool supportsMPE() const override;
    bool isMidiEffect() const override;
    void reset() override;
    juce::AudioProcessorParameter* getBypassParameter() const override;

    /** Called by some hosts on the audio thread for every block: only stores the
        flag, which the next rendered block passes on while it holds the lock.
    */
    void setNonRealtime (bool isNonRealtime) noexcept override;

    juce::AudioProcessorEditor* createEditor() override;
    bool hasEditor() const override;
    void refreshParameterList() override;
    int getNumPrograms() override;
    int getCurrentProgram() override;
    void setCurrentProgram (int index) override;
    const juce::String getProgramName (int index) override;
    void changeProgramName (int index, const juce::String& newName) override;
    void getStateInformation (juce::MemoryBlock& destData) override;
    void getCurrentProgramStateInformation (juce::MemoryBlock& destData) override;
    void setStateInformation (const void* data, int sizeInBytes) override;
    void setCurrentProgramStateInformation (const void* data, int sizeInBytes) override;
    void numChannelsChanged() override;
    void numBusesChanged() override;
    void processorLayoutsChanged() override;
    void addListener (juce::AudioProcessorListener* newListener) override;
    void removeListener (juce::AudioProcessorListener* listenerToRemove) override;
    void setPlayHead (juce::AudioPlayHead* newPlayHead) override;
    CurveData getResponseCurve (CurveData::Type curveType) const override;
    void updateTrackProperties (const TrackProperties& properties) override;

private:
    template <typename Sample>
    void render (juce::AudioBuffer<Sample>& hostBuffer, juce::MidiBuffer& midi,
                 juce::AudioBuffer<Sample>& scratch, bool bypassed);

    void holdMidi (juce::MidiBuffer& midi) noexcept;
    juce::MidiBuffer& combineWithHeld (const juce::MidiBuffer& midi) noexcept;
    void handBack (juce::MidiBuffer& midi) noexcept;

    void prepareLocked (double rate, int block);
    void removeInstanceLocked();

    std::unique_ptr<juce::AudioProcessor> instance;
    juce::AudioProcessor* owner = nullptr;

    juce::AudioBuffer<float> floatScratch { 2, 2048 };
    juce::AudioBuffer<double> doubleScratch { 2, 2048 };

    double sampleRate = 44100.0;
    int blockSize = 2048;
    int instanceOutputs = 0; // the instance's output channels as last prepared; under the lock

    std::atomic<int> requestedNonRealtime { -1 };

    // Audio thread only: MIDI of blocks that found the lock busy, and the
    // held MIDI followed by the block's own. Reserved up front; what would
    // not fit is dropped rather than allocated.
    static constexpr int heldMidiBytes = 16384;
    juce::MidiBuffer heldMidi, combinedMidi;
    int heldBytes = 0;

    juce::CriticalSection lock;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ForwardingProcessor)
};

} // namespace Zel::Audio
