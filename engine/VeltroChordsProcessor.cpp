#include "engine/VeltroChordsProcessor.h"

namespace
{
std::atomic<VeltroChordsProcessor::EditorFactory> editorFactory { nullptr };

// The bend range goes out on the zone's master channel as registered parameter 0.
constexpr int bendRangeChannel = 1;
constexpr int rpnLsbController = 100;
constexpr int rpnMsbController = 101;
constexpr int dataEntryMsbController = 6;
constexpr int dataEntryLsbController = 38;
} // namespace

void VeltroChordsProcessor::setEditorFactory (EditorFactory factory) noexcept
{
    editorFactory = factory;
}

bool VeltroChordsProcessor::hasEditor() const
{
    return editorFactory.load() != nullptr;
}

juce::AudioProcessorEditor* VeltroChordsProcessor::createEditor()
{
    auto factory = editorFactory.load();
    return factory != nullptr ? factory (*this) : nullptr;
}

VeltroChordsProcessor::VeltroChordsProcessor()
    : Zel::Audio::ProcessorBase (defaultBuses())
    , wrapperTypeName (juce::AudioProcessor::getWrapperTypeDescription (wrapperType))
    , state (&hostManager)
    , namer (state.chords.getLive(), &state.duplicateNotesNearby, &state.chordPreset.state,
             [this] {
                 // A state the host is restoring is no change to report back to it.
                 if (! restoringState)
                     hostManager.reportChange (ChangeDetails().withNonParameterStateChanged (true));
             })
    , voiceLeader (&state.duplicateNotesNearby)
    , router (&learn)
    , engine (state, &voiceLeader)
    , bendRangeParameter (state.params.bendRange.getParameter())
    , hostManager (*this, forwarder, testSynth, state.params.stateChange, state.params.forwarding)
{
    // The block's buffers rotate between the processor, the router and the
    // engine; all three start with room enough for a busy block.
    blockMidi.ensureSize ((size_t) ChordEngine::outputBufferBytes);
    router.getEngineInput().ensureSize ((size_t) ChordEngine::outputBufferBytes);
    bendRangeMergeScratch.ensureSize ((size_t) (ChordEngine::outputBufferBytes + bendRangeOutputBytes));

    // A new sound source has to learn the bend range.
    hostManager.setOnSourceInstalled ([this] { requestBendRangeAnnouncement(); });

    // The editor registers itself with the host manager, which knows whether it shows.
    state.setEditorShowingCheck ([this] { return hostManager.isEditorShowing(); });

    // The 14 own parameters, in the order in which the host sees them, then the 32 forwarding ones.
    state.params.addParametersTo (this);
    createForwardingParameters (state.params.forwarding, *this);
    forwarder.setOwner (this);

    state.setStateChangeReport ([this] {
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
    state.setEditorShowingCheck (nullptr);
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
    // Without this the wheel would never bend.
    engine.resetBendFollowing();

    // Whatever sounds after a (re)start must learn the bend range again.
    requestBendRangeAnnouncement();

    hostManager.prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
}

void VeltroChordsProcessor::processBlock (juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi)
{
    const juce::ScopedNoDenormals noDenormals;

    // The host's buffer is only read here and written back at the end: a host
    // may hand over a new, unreserved buffer every block, and swapping our
    // reserved storage into it would lose that storage to the host.
    blockMidi.clear();
    blockMidi.data.addArray (midi.data.begin(), midi.data.size());

    announceBendRange (blockMidi);

    const auto monitoring = monitorEnabled.load();

    if (monitoring)
        inputLog.process (blockMidi);

    router.process (blockMidi);

    if (monitoring)
        engine.processBlockLogged (blockMidi);
    else
        engine.processBlock (blockMidi);

    router.appendPassThrough (blockMidi);
    engine.appendBendMessages (blockMidi);

    if (monitoring)
        outputLog.process (blockMidi);

    midi.clear();
    midi.ensureSize ((size_t) blockMidi.data.size());
    midi.data.addArray (blockMidi.data.begin(), blockMidi.data.size());

    // Last: the sound source. With a hosted instrument, midi comes back holding its output.
    hostManager.processBlock (audio, midi);
}

void VeltroChordsProcessor::announceBendRange (juce::MidiBuffer& midi)
{
    const int range = bendRangeParameter->getCurrentValue();

    if (lastBendRange.exchange (range) == range)
        return;

    // Registered parameter 0 (pitch-bend sensitivity): range semitones, 0 cents,
    // after the events the host sent for the block's first sample.
    bendRangeOutput.clear();
    bendRangeOutput.controller (bendRangeChannel, rpnLsbController, 0);
    bendRangeOutput.controller (bendRangeChannel, rpnMsbController, 0);
    bendRangeOutput.controller (bendRangeChannel, dataEntryMsbController, range);
    bendRangeOutput.controller (bendRangeChannel, dataEntryLsbController, 0);

    // The test synthesiser takes the range from these messages when it renders
    // them, under the host manager's lock, so it is not touched here.
    bendRangeOutput.mergeInto (midi, bendRangeMergeScratch);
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
        const juce::ScopedValueSetter<bool> restoring (restoringState, true);

        if (loadStateFromBinary (state, data, sizeInBytes))
            savedState.captureNow();

        return;
    }

    // The caller may free its data as soon as this returns.
    juce::MemoryBlock copy (data, (size_t) sizeInBytes);
    std::weak_ptr<VeltroChordsProcessor*> token = aliveToken;

    juce::MessageManager::callAsync ([token, copy] {
        if (auto alive = token.lock())
            if (auto* self = *alive)
                self->setStateInformation (copy.getData(), (int) copy.getSize());
    });
}

bool VeltroChordsProcessor::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto stereoOrDisabled = [] (const juce::AudioChannelSet& set) {
        return set == juce::AudioChannelSet::stereo() || set.isDisabled();
    };

    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    if (! stereoOrDisabled (in) || ! stereoOrDisabled (out))
        return false;

    const auto mainMax = juce::jmax (in.size(), out.size());
    const auto total = [] (const juce::Array<juce::AudioChannelSet>& buses) {
        int sum = 0;

        for (auto& set : buses)
            sum += set.size();

        return sum;
    };

    const auto totalMax = juce::jmax (total (layouts.inputBuses), total (layouts.outputBuses));
    return mainMax == totalMax;
}
