#include "VeltroChordsProcessor.h"

VeltroChordsProcessor::VeltroChordsProcessor()
    : Zel::Audio::ProcessorBase (defaultBuses()),
      wrapperTypeName (juce::AudioProcessor::getWrapperTypeDescription (wrapperType)),
      state (&hostManager),
      router (&learn),
      bendRangeParameter (state.params.bendRange.getParameter()),
      hostManager (*this, forwarder, testSynth, state.params.stateChange, state.params.forwarding)
{
    // The 14 own parameters, in the order in which the host sees them, then the 32 forwarding ones.
    state.params.addParametersTo (this);
    createForwardingParameters (state.params.forwarding, *this);
    forwarder.setOwner (this);

    state.setStateChangeReport ([this]
    {
        hostManager.reportChange (juce::AudioProcessorListener::ChangeDetails().withNonParameterStateChanged (true));
    });

    testSynth.enableLegacyMode (bendRangeParameter->getCurrentValue(), juce::Range<int> (1, 17));

    initialiseSavedState();
}

VeltroChordsProcessor::~VeltroChordsProcessor()
{
    *aliveToken = nullptr;
    removeListener (&changeCounter);
    state.setStateChangeReport (nullptr);
}

void VeltroChordsProcessor::initialiseSavedState()
{
    aliveToken = std::make_shared<VeltroChordsProcessor*> (this);
    addListener (&changeCounter);

    auto count = [this] { savedState.markChanged(); };
    auto& live = state.chords.getLive();
    chordsEditedCount.callback = count;
    chordsReplacedCount.callback = count;
    noReturnBendCount.callback = count;
    noLastBendCount.callback = count;
    live.chordsEdited.add (chordsEditedCount);
    live.chordsReplaced.add (chordsReplacedCount);
    state.noReturnBend.listeners.add (noReturnBendCount);
    state.noLastBend.listeners.add (noLastBendCount);

    // Nothing else can reach the state while the processor is being built, so
    // the first copy is taken here on whatever thread the host constructs on.
    savedState.captureNow();
}

void VeltroChordsProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    hostManager.prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void VeltroChordsProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    const auto monitoring = monitorEnabled.load();

    if (monitoring)
        inputLog.process (midi);

    // midi keeps the engine input; the pass-through events follow it.
    router.process (midi);
    router.appendPassThrough (midi);

    if (monitoring)
        outputLog.process (midi);

    // Last: the sound source. With a hosted instrument, midi comes back holding its output.
    hostManager.processBlock (audio, midi);
}

juce::AudioProcessorParameter* VeltroChordsProcessor::getBypassParameter() const
{
    return state.params.bypass.getParameter();
}

void VeltroChordsProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
    hostManager.setNonRealtime (isNonRealtime);
}

void VeltroChordsProcessor::getStateInformation (juce::MemoryBlock& destData)
{
    // A thread that holds the message manager's lock has the state to itself too.
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    const bool mayReadState = mm != nullptr && (mm->isThisTheMessageThread() || mm->currentThreadHasLockedMessageManager());

    if (! mayReadState)
    {
        savedState.copyLatest (destData);
        return;
    }

    destData.reset();
    saveStateToBinary (state, destData, "VeltroChordsState");
    savedState.store (destData);
}

void VeltroChordsProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    if (data == nullptr || sizeInBytes <= 0)
        return;

    if (juce::MessageManager::existsAndIsCurrentThread())
    {
        if (loadStateFromBinary (state, data, sizeInBytes))
            savedState.captureNow();

        return;
    }

    // The caller may free its data as soon as this returns.
    juce::MemoryBlock copy (data, (size_t) sizeInBytes);
    std::weak_ptr<VeltroChordsProcessor*> token = aliveToken;

    juce::MessageManager::callAsync ([token, copy]
    {
        if (auto alive = token.lock())
            if (auto* self = *alive)
                self->setStateInformation (copy.getData(), (int) copy.getSize());
    });
}

bool VeltroChordsProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto stereoOrDisabled = [] (const juce::AudioChannelSet& set)
    {
        return set == juce::AudioChannelSet::stereo() || set.isDisabled();
    };

    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (! stereoOrDisabled (in) || ! stereoOrDisabled (out))
        return false;

    const auto mainMax = juce::jmax (in.size(), out.size());
    const auto total = [] (const juce::Array<juce::AudioChannelSet>& buses)
    {
        int sum = 0;

        for (auto& set : buses)
            sum += set.size();

        return sum;
    };

    const auto totalMax = juce::jmax (total (layouts.inputBuses), total (layouts.outputBuses));
    return mainMax == totalMax;
}
