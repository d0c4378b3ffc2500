/*
 * Hosts one swappable processor and passes every call on to it under a single critical section.
 * setInstance releases and destroys the old instance, then prepares the new one with the last
 * stored rate and block size. It fires instanceRemoved before the old one is destroyed and
 * instanceInstalled after the new one is prepared. Each audio callback goes through render, which
 * only tries the lock and renders the instance into a scratch buffer sized at prepare time before
 * copying it to the host channels. MIDI from a block that found the lock busy is kept in heldMidi
 * and merged at position zero into the next block that renders. The instance's MIDI output is then
 * copied back into the host's buffer.
 */
#include "ForwardingProcessor.h"

namespace Zel::Audio
{

ForwardingProcessor::ForwardingProcessor()
{
    floatScratch.clear();
    doubleScratch.clear();
    // Room is reserved up front so the audio thread can add events without growing the buffers
    // while heldBytes stays within heldMidiBytes. combinedMidi gets twice that room because it
    // carries the held events followed by a block's own.
    heldMidi.ensureSize (heldMidiBytes);
    combinedMidi.ensureSize (2 * heldMidiBytes);
}

ForwardingProcessor::~ForwardingProcessor()
{
    // The lock is held while the instance is removed, so a render that tries it meanwhile produces
    // silence. The lists are detached only after instanceRemoved has fired, so no callback runs
    // once the object is gone.
    const juce::ScopedLock sl (lock);
    removeInstanceLocked();
    instanceRemoved.detachAll();
    instanceInstalled.detachAll();
}

void ForwardingProcessor::removeInstanceLocked()
{
    if (instance == nullptr)
        return;

    // Resources are released and instanceRemoved fires while the instance still exists. Callbacks
    // can still reach it through getInstance, because the lock is taken again on the same thread.
    instance->releaseResources();
    instanceRemoved.callAll();
    instance.reset();
}

void ForwardingProcessor::setInstance (std::unique_ptr<juce::AudioProcessor> newInstance,
                                       juce::AudioProcessorListener* listener)
{
    const juce::ScopedLock sl (lock);

    if (instance != nullptr)
    {
        // The listener is detached from the old instance before that instance is destroyed.
        // Callers pass the same listener on every swap, so it moves to the new instance.
        if (listener != nullptr)
            instance->removeListener (listener);

        removeInstanceLocked();
    }

    instance = std::move (newInstance);

    if (instance != nullptr && listener != nullptr)
        instance->addListener (listener);

    // This runs even when the new instance is empty. In that case instanceOutputs drops to 0 and
    // the owner's latency is reset to 0.
    prepareLocked (sampleRate, blockSize);

    if (instance != nullptr)
        instanceInstalled.callAll();
}

juce::AudioProcessor* ForwardingProcessor::getInstance() const
{
    const juce::ScopedLock sl (lock);
    return instance.get();
}

bool ForwardingProcessor::hasInstance() const
{
    const juce::ScopedLock sl (lock);
    return instance != nullptr;
}

void ForwardingProcessor::prepareToPlay (double rate, int block)
{
    const juce::ScopedLock sl (lock);
    prepareLocked (rate, block);
}

bool ForwardingProcessor::prepareUnlessMessageThreadNeeded (double rate, int block)
{
    const juce::ScopedLock sl (lock);

    // Only VST3 instances are checked. Without a message manager the check is skipped and
    // preparation goes ahead on this thread.
    if (instance != nullptr && instance->wrapperType == juce::AudioProcessor::wrapperType_VST3)
    {
        auto* messageManager = juce::MessageManager::getInstanceWithoutCreating();

        if (messageManager != nullptr && ! messageManager->currentThreadHasLockedMessageManager())
            return false;
    }

    prepareLocked (rate, block);
    return true;
}

void ForwardingProcessor::prepareLocked (double rate, int block)
{
    sampleRate = rate;
    blockSize = block;
    // Without an owner the method stops after this line. The instance is then neither laid out nor
    // prepared, and the scratch buffers keep their size.
    instanceOutputs = instance != nullptr ? instance->getTotalNumOutputChannels() : 0;

    if (owner == nullptr)
        return;

    if (instance == nullptr)
    {
        owner->setLatencySamples (0);
        return;
    }

    // An instance that reports no output channels gets every bus enabled so that it has something
    // to render into.
    if (instance->getTotalNumOutputChannels() == 0)
        instance->enableAllBuses();

    if (instance->getTotalNumInputChannels() > 0)
    {
        // setCurrentLayout returns false when the instance refuses a layout. The input is disabled
        // if allowed, otherwise set to stereo, and mono as a last resort.
        if (auto* in = instance->getBus (true, 0))
            if (! in->setCurrentLayout (juce::AudioChannelSet::disabled()))
                if (! in->setCurrentLayout (juce::AudioChannelSet::stereo()))
                    in->setCurrentLayout (juce::AudioChannelSet::mono());
    }

    // Stereo output is preferred. A mono result is spread to every host channel in render.
    if (auto* out = instance->getBus (false, 0))
        if (! out->setCurrentLayout (juce::AudioChannelSet::stereo()))
            out->setCurrentLayout (juce::AudioChannelSet::mono());

    instance->prepareToPlay (rate, block);
    owner->setLatencySamples (instance->getLatencySamples());

    // Output count is read again after preparing, since the bus layout set above can change it.
    // For example, 2 inputs and 2 outputs with a 512-sample block give 2x512 scratch buffers. jmax
    // keeps at least one sample when the block size is 0.
    instanceOutputs = instance->getTotalNumOutputChannels();
    const auto channels = juce::jmax (instance->getTotalNumInputChannels(), instanceOutputs);
    floatScratch.setSize (channels, juce::jmax (1, block));
    doubleScratch.setSize (channels, juce::jmax (1, block));
    floatScratch.clear();
    doubleScratch.clear();
}

template <typename Sample>
void ForwardingProcessor::render (juce::AudioBuffer<Sample>& hostBuffer, juce::MidiBuffer& midi,
                                  juce::AudioBuffer<Sample>& scratch, bool bypassed)
{
    const juce::ScopedTryLock stl (lock);
    const auto numSamples = hostBuffer.getNumSamples();

    // Busy lock, no instance, or a block larger than the host promised (the
    // scratch holds exactly the prepared size): one block of silence.
    if (! stl.isLocked())
    {
        // holdMidi also empties the host's buffer, so this block passes on neither audio nor MIDI.
        holdMidi (midi);
        hostBuffer.clear();
        return;
    }

    // In this case the block's MIDI is neither held nor given to the instance. It stays in the
    // host's buffer unchanged.
    if (instance == nullptr || numSamples > scratch.getNumSamples())
    {
        hostBuffer.clear();
        return;
    }

    // -1 means setNonRealtime was never called. The instance is told only when its flag differs,
    // not on every block.
    const auto wantedNonRealtime = requestedNonRealtime.load (std::memory_order_relaxed);

    if (wantedNonRealtime >= 0 && instance->isNonRealtime() != (wantedNonRealtime != 0))
        instance->setNonRealtime (wantedNonRealtime != 0);

    // The view reuses the scratch's channel pointers, cut to this block's length, so nothing is
    // allocated. For example, 2x512 scratch and a 256-sample block give a 2x256 view.
    juce::AudioBuffer<Sample> view (scratch.getArrayOfWritePointers(), scratch.getNumChannels(), numSamples);
    view.clear();

    // Held MIDI first, at the block's start, then the block's own.
    auto& toInstance = heldMidi.isEmpty() ? midi : combineWithHeld (midi);

    if (bypassed)
        instance->processBlockBypassed (view, toInstance);
    else
        instance->processBlock (view, toInstance);

    // When held MIDI was merged, the instance processed combinedMidi in place, so its output must
    // be copied back to the caller.
    if (&toInstance != &midi)
        handBack (midi);

    // A mono instrument is heard in both ears: its one channel goes to every host channel.
    if (instanceOutputs == 1)
    {
        for (int ch = 0; ch < hostBuffer.getNumChannels(); ++ch)
            hostBuffer.copyFrom (ch, 0, view, 0, 0, numSamples);

        return;
    }

    // For example, 2 scratch channels, 2 instance outputs and 6 host channels: channels 0 to 1 are
    // copied and 2 to 5 are cleared.
    const auto common = juce::jmin (view.getNumChannels(), instanceOutputs, hostBuffer.getNumChannels());

    for (int ch = 0; ch < common; ++ch)
        hostBuffer.copyFrom (ch, 0, view, ch, 0, numSamples);

    for (int ch = common; ch < hostBuffer.getNumChannels(); ++ch)
        hostBuffer.clear (ch, 0, numSamples);
}

void ForwardingProcessor::holdMidi (juce::MidiBuffer& midi) noexcept
{
    // The instance takes this MIDI in later and gives nothing out for it now.
    for (const auto metadata : midi)
    {
        // A MIDI buffer stores an event as its position, its size and its bytes.
        const auto bytes = (int) (sizeof (juce::int32) + sizeof (juce::uint16)) + metadata.numBytes;

        // Once the reserve is full, the rest of this block's events are dropped. Events already
        // held stay and are delivered later.
        if (heldBytes + bytes > heldMidiBytes)
            break;

        // Every held event goes to position 0, because it is played at the start of the next
        // rendered block.
        heldMidi.addEvent (metadata.data, metadata.numBytes, 0);
        heldBytes += bytes;
    }

    midi.clear();
}

juce::MidiBuffer& ForwardingProcessor::combineWithHeld (const juce::MidiBuffer& midi) noexcept
{
    // Events at one position keep their order, so the held ones stay first.
    combinedMidi.clear();
    // A count of -1 copies every held event, with no time shift.
    combinedMidi.addEvents (heldMidi, 0, -1, 0);

    for (const auto metadata : midi)
        combinedMidi.addEvent (metadata.data, metadata.numBytes, metadata.samplePosition);

    // Once merged, the held events are cleared so they are delivered only once.
    heldMidi.clear();
    heldBytes = 0;
    return combinedMidi;
}

void ForwardingProcessor::handBack (juce::MidiBuffer& midi) noexcept
{
    // The instance's output, in the caller's buffer as with an ordinary block.
    midi.clear();
    // Copies every event the instance left in combinedMidi, at its own sample position.
    midi.addEvents (combinedMidi, 0, -1, 0);
}

void ForwardingProcessor::processBlock (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { render (b, m, floatScratch, false); }
void ForwardingProcessor::processBlock (juce::AudioBuffer<double>& b, juce::MidiBuffer& m) { render (b, m, doubleScratch, false); }
void ForwardingProcessor::processBlockBypassed (juce::AudioBuffer<float>& b, juce::MidiBuffer& m) { render (b, m, floatScratch, true); }
void ForwardingProcessor::processBlockBypassed (juce::AudioBuffer<double>& b, juce::MidiBuffer& m) { render (b, m, doubleScratch, true); }

void ForwardingProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    // The stored value replaces -1. The next render that gets the lock compares it with the
    // instance's flag.
    requestedNonRealtime.store (isNonRealtime ? 1 : 0, std::memory_order_relaxed);
}

//==============================================================================
// Every other call: under the lock, passed on to the instance; without an
// instance, juce::AudioProcessor's neutral answer.
#define VELTRO_FORWARD(defaultValue, call) \
    const juce::ScopedLock sl (lock);      \
    if (instance == nullptr)               \
        return defaultValue;               \
    return instance->call;

const juce::String ForwardingProcessor::getName() const { VELTRO_FORWARD (juce::String(), getName()) } juce::StringArray ForwardingProcessor::getAlternateDisplayNames() const
{
    VELTRO_FORWARD (juce::StringArray(), getAlternateDisplayNames())
}
void ForwardingProcessor::releaseResources() { VELTRO_FORWARD (, releaseResources()) }
void ForwardingProcessor::memoryWarningReceived() { VELTRO_FORWARD (, memoryWarningReceived()) }
bool ForwardingProcessor::canAddBus (bool isInput) const { VELTRO_FORWARD (false, canAddBus (isInput)) }
bool ForwardingProcessor::canRemoveBus (bool isInput) const { VELTRO_FORWARD (false, canRemoveBus (isInput)) }
bool ForwardingProcessor::supportsDoublePrecisionProcessing() const { VELTRO_FORWARD (false, supportsDoublePrecisionProcessing()) }
double ForwardingProcessor::getTailLengthSeconds() const { VELTRO_FORWARD (0.0, getTailLengthSeconds()) }
bool ForwardingProcessor::acceptsMidi() const { VELTRO_FORWARD (false, acceptsMidi()) }
bool ForwardingProcessor::producesMidi() const { VELTRO_FORWARD (false, producesMidi()) }
bool ForwardingProcessor::supportsMPE() const { VELTRO_FORWARD (false, supportsMPE()) }
bool ForwardingProcessor::isMidiEffect() const { VELTRO_FORWARD (false, isMidiEffect()) }
void ForwardingProcessor::reset() { VELTRO_FORWARD (, reset()) } juce::AudioProcessorParameter* ForwardingProcessor::getBypassParameter() const { VELTRO_FORWARD (nullptr, getBypassParameter()) } juce::AudioProcessorEditor* ForwardingProcessor::createEditor() { VELTRO_FORWARD (nullptr, createEditor()) }
bool ForwardingProcessor::hasEditor() const { VELTRO_FORWARD (false, hasEditor()) }
void ForwardingProcessor::refreshParameterList() { VELTRO_FORWARD (, refreshParameterList()) }
// Without an instance this reports one program at index 0, not zero programs.
int ForwardingProcessor::getNumPrograms() { VELTRO_FORWARD (1, getNumPrograms()) }
int ForwardingProcessor::getCurrentProgram() { VELTRO_FORWARD (0, getCurrentProgram()) }
void ForwardingProcessor::setCurrentProgram (int index) { VELTRO_FORWARD (, setCurrentProgram (index)) }
const juce::String ForwardingProcessor::getProgramName (int index) { VELTRO_FORWARD (juce::String(), getProgramName (index)) }
void ForwardingProcessor::changeProgramName (int index, const juce::String& newName) { VELTRO_FORWARD (, changeProgramName (index, newName)) }
void ForwardingProcessor::getStateInformation (juce::MemoryBlock& destData) { VELTRO_FORWARD (, getStateInformation (destData)) }
void ForwardingProcessor::getCurrentProgramStateInformation (juce::MemoryBlock& destData) { VELTRO_FORWARD (, getCurrentProgramStateInformation (destData)) }
void ForwardingProcessor::setStateInformation (const void* data, int sizeInBytes) { VELTRO_FORWARD (, setStateInformation (data, sizeInBytes)) }
void ForwardingProcessor::setCurrentProgramStateInformation (const void* data, int sizeInBytes) { VELTRO_FORWARD (, setCurrentProgramStateInformation (data, sizeInBytes)) }
void ForwardingProcessor::numChannelsChanged() { VELTRO_FORWARD (, numChannelsChanged()) }
void ForwardingProcessor::numBusesChanged() { VELTRO_FORWARD (, numBusesChanged()) }
void ForwardingProcessor::processorLayoutsChanged() { VELTRO_FORWARD (, processorLayoutsChanged()) }
// Listeners are added to the current instance only. Without an instance the call does nothing, and
// listeners are not carried over by setInstance except the one it is given.
void ForwardingProcessor::addListener (juce::AudioProcessorListener* l) { VELTRO_FORWARD (, addListener (l)) }
void ForwardingProcessor::removeListener (juce::AudioProcessorListener* l) { VELTRO_FORWARD (, removeListener (l)) }
// The play head goes to the current instance only and is not stored here, so an instance installed
// later does not receive it from this call.
void ForwardingProcessor::setPlayHead (juce::AudioPlayHead* p) { VELTRO_FORWARD (, setPlayHead (p)) } juce::AudioProcessor::CurveData ForwardingProcessor::getResponseCurve (CurveData::Type t) const { VELTRO_FORWARD (CurveData(), getResponseCurve (t)) }
void ForwardingProcessor::updateTrackProperties (const TrackProperties& p) { VELTRO_FORWARD (, updateTrackProperties (p)) }

#undef VELTRO_FORWARD

} // namespace Zel::Audio
