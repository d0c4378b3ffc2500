#include "VeltroChordsProcessor.h"

VeltroChordsProcessor::VeltroChordsProcessor()
    : Zel::Audio::ProcessorBase (defaultBuses()),
      wrapperTypeName (juce::AudioProcessor::getWrapperTypeDescription (wrapperType)),
      state (nullptr),
      router (&learn),
      bendRangeParameter (state.params.bendRange.getParameter())
{
    // The 14 own parameters, in the order in which the host sees them.
    state.params.addParametersTo (this);

    testSynth.enableLegacyMode (bendRangeParameter->getCurrentValue(), juce::Range<int> (1, 17));
}

VeltroChordsProcessor::~VeltroChordsProcessor() = default;

void VeltroChordsProcessor::prepareToPlay (double sampleRate, int maximumExpectedSamplesPerBlock)
{
    testSynth.prepare (getTotalNumOutputChannels(), sampleRate, maximumExpectedSamplesPerBlock);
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

    audio.clear();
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
