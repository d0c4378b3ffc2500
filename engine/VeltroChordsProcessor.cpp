#include "VeltroChordsProcessor.h"

VeltroChordsProcessor::VeltroChordsProcessor()
    : Zel::Audio::ProcessorBase (defaultBuses()),
      wrapperTypeName (juce::AudioProcessor::getWrapperTypeDescription (wrapperType)),
      state (nullptr),
      namer (state.chords.getLive(), &state.duplicateNotesNearby, {},
             [this] { updateHostDisplay (ChangeDetails().withNonParameterStateChanged (true)); }),
      voiceLeader (&state.duplicateNotesNearby),
      router (&learn),
      engine (state, &voiceLeader),
      bendRangeParameter (state.params.bendRange.getParameter())
{
    // The block's buffers rotate between the processor, the router and the
    // engine; all three start with room enough for a busy block.
    blockMidi.ensureSize ((size_t) ChordEngine::outputBufferBytes);
    router.getEngineInput().ensureSize ((size_t) ChordEngine::outputBufferBytes);

    // The 14 own parameters, in the order in which the host sees them.
    state.params.addParametersTo (this);

    testSynth.enableLegacyMode (bendRangeParameter->getCurrentValue(), juce::Range<int> (1, 17));
}

VeltroChordsProcessor::~VeltroChordsProcessor() = default;

void VeltroChordsProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    // Without this the wheel would never bend.
    engine.resetBendFollowing();

    // Whatever sounds after a (re)start must learn the bend range again.
    requestBendRangeAnnouncement();

    testSynth.prepare (getTotalNumOutputChannels(), sampleRate, maximumExpectedSamplesPerBlock);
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

    audio.clear();
}

void VeltroChordsProcessor::announceBendRange (juce::MidiBuffer& midi)
{
    const int range = bendRangeParameter->getCurrentValue();

    if (lastBendRange.exchange (range) == range)
        return;

    // Registered parameter 0 (pitch-bend sensitivity): range semitones, 0 cents.
    const juce::uint8 messages[4][3] { { 0xb0, 100, 0 },
                                       { 0xb0, 101, 0 },
                                       { 0xb0, 6, (juce::uint8) (range & 0x7f) },
                                       { 0xb0, 38, 0 } };

    for (auto& message : messages)
        midi.addEvent (message, 3, 0);

    testSynth.applyBendRange (range);
}

juce::AudioProcessorParameter* VeltroChordsProcessor::getBypassParameter() const
{
    return state.params.bypass.getParameter();
}

void VeltroChordsProcessor::setNonRealtime (bool isNonRealtime) noexcept
{
    juce::AudioProcessor::setNonRealtime (isNonRealtime);
}

void VeltroChordsProcessor::getStateInformation (juce::MemoryBlock&)
{
}

void VeltroChordsProcessor::setStateInformation (const void*, int)
{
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
