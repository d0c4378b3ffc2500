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
#if ! VELTRO_MFX_EDITION
    , state (&hostManager)
#endif
    , namer (state.chords.getLive(), &state.duplicateNotesNearby, &state.chordPreset.state,
             [this] { reportProjectChange(); })
    , voiceLeader (&state.duplicateNotesNearby)
    , router (&learn)
    , engine (state, &voiceLeader)
    , bendRangeParameter (state.params.bendRange.getParameter())
#if ! VELTRO_MFX_EDITION
    , hostManager (*this, forwarder, testSynth, state.params.stateChange, state.params.forwarding)
#endif
{
    // The block's buffers rotate between the processor, the router and the
    // engine; all three start with room enough for a busy block.
    blockMidi.ensureSize ((size_t) ChordEngine::outputBufferBytes);
    router.getEngineInput().ensureSize ((size_t) ChordEngine::outputBufferBytes);
    bendRangeMergeScratch.ensureSize ((size_t) (ChordEngine::outputBufferBytes + bendRangeOutputBytes));

    // The 14 own parameters, in the order in which the host sees them.
    state.params.addParametersTo (this);
#if ! VELTRO_MFX_EDITION
    connectSoundSource();
#endif
    connectState();
    forwarder.setOwner (this);

    testSynth.enableLegacyMode (bendRangeParameter->getCurrentValue(), juce::Range<int> (1, 17));

    initialiseSavedState();
}

const char* const VeltroChordsProcessor::stateRootType = "VeltroChordsState";

VeltroChordsProcessor::~VeltroChordsProcessor()
{
    removeListener (&changeCounter);
    state.setStateChangeReport (nullptr);
    state.setEditorShowingCheck (nullptr);
}

void VeltroChordsProcessor::reportProjectChange()
{
    // A state the host is restoring is no change to report back to it.
    if (restoringState)
        return;

    const auto details = ChangeDetails().withNonParameterStateChanged (true);
#if VELTRO_MFX_EDITION
    projectChangeReport.report (this, details);
#else
    hostManager.reportChange (details);
#endif
}

void VeltroChordsProcessor::projectChanged()
{
    savedState.markChanged();
    reportProjectChange();
}

void VeltroChordsProcessor::connectState()
{
    // A toggled per-mode switch is saved with the state, and the host is told.
    state.setStateChangeReport ([this] { projectChanged(); });

#if ! VELTRO_MFX_EDITION
    // The editor registers itself with the host manager, which knows whether it
    // shows; the edition's editor installs the check itself.
    state.setEditorShowingCheck ([this] { return hostManager.isEditorShowing(); });
#endif
}

#if VELTRO_MFX_EDITION
const juce::String VeltroChordsProcessor::getName() const
{
    return "Veltro Chords MFX";
}
#else
void VeltroChordsProcessor::connectSoundSource()
{
    // The 32 forwarding parameters follow the own 14.
    createForwardingParameters (state.params.forwarding, *this);

    // A new sound source has to learn the bend range, and the next save holds
    // it even when the host is not told of the swap.
    hostManager.setOnSourceChanged ([this] {
        requestBendRangeAnnouncement();
        savedState.markChanged();
    });
}
#endif

SavedStateCache::Sources VeltroChordsProcessor::savedStateSources()
{
    SavedStateCache::Sources sources;

    sources.captureState = [this] { return saveStateToTree (state, stateRootType); };

    // The parameters are atomics: any thread reads and sets them.
    sources.captureParameters = [this] {
        Zel::Serializing::TreeSaver saver (Parameters::treeName);
        state.params.reflect (saver);
        return saver.tree;
    };

    sources.loadParameters = [this] (const juce::ValueTree& tree) {
        const auto params = tree.getChildWithName (Parameters::treeName);

        if (params.isValid())
        {
            Zel::Serializing::TreeLoader loader (params);
            state.params.reflect (loader);
        }
    };

    sources.loadState = [this] (const juce::ValueTree& tree) {
        auto rest = tree.createCopy();
        rest.removeChild (rest.getChildWithName (Parameters::treeName), nullptr);

        const juce::ScopedValueSetter<bool> restoring (restoringState, true);
        loadStateFromTree (state, rest);
    };

    sources.mergeRestored = mergeRestoredState;
    return sources;
}

void VeltroChordsProcessor::initialiseSavedState()
{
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

    editedSlotCount.callback = count;
    state.currentEditorKeyboardIdx.changed.add (editedSlotCount);

    // Every change of a preset's name, file or flags, whichever menu or load
    // makes it, is saved and makes the host offer to save the project.
    auto presetChanged = [this] { projectChanged(); };

    chordPresetCount.callback = presetChanged;
    state.chordPreset.state.changes.add (chordPresetCount);
#if ! VELTRO_MFX_EDITION
    soundPresetCount.callback = presetChanged;

    if (state.soundPreset != nullptr)
        state.soundPreset->state.changes.add (soundPresetCount);
#endif

    // Nothing else can reach the state while the processor is being built, so
    // the first copy is taken here on whatever thread the host constructs on.
    const ProcessorState::ExclusiveUse building (state);
    savedState.captureNow();
}

void VeltroChordsProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Without this the wheel would never bend.
    engine.resetBendFollowing();

    // Whatever sounds after a (re)start must learn the bend range again.
    requestBendRangeAnnouncement();

#if ! VELTRO_MFX_EDITION
    hostManager.prepareToPlay (sampleRate, maximumExpectedSamplesPerBlock);
#endif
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

#if VELTRO_MFX_EDITION
    // No sound source: the output is silent whatever the host left in the buffer.
    audio.clear();
#else
    // Last: the sound source. With a hosted instrument, midi comes back holding its output.
    hostManager.processBlock (audio, midi);
#endif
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
#if ! VELTRO_MFX_EDITION
    hostManager.setNonRealtime (isNonRealtime);
#endif
}

void VeltroChordsProcessor::getStateInformation (juce::MemoryBlock& destData)
{
#if ! VELTRO_MFX_EDITION
    // A hosted instrument may change its own state without telling anyone.
    if (hostManager.getHostType() == HostType::hostedPlugin)
        savedState.markChanged();
#endif

    savedState.copyCurrent (destData);
}

void VeltroChordsProcessor::setStateInformation (const void* data, int sizeInBytes)
{
    // Checked here, on the caller's thread, which may free its data on return.
    const auto tree = Zel::Serializing::readTreeFromBinary (data, sizeInBytes);

    if (tree.isValid())
        savedState.restore (tree);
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
