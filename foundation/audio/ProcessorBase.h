#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

namespace Zel::Audio
{

/** Fills every pure operation of juce::AudioProcessor with a neutral answer, so
    that a product processor overrides only what it needs. Default-constructed,
    it has one stereo output bus "Output" and no input.
*/
class ProcessorBase : public juce::AudioProcessor
{
public:
    ProcessorBase();
    explicit ProcessorBase (const BusesProperties& buses);
    ~ProcessorBase() override = default;

    const juce::String getName() const override;

    void prepareToPlay (double, int) override {}
    void releaseResources() override {}
    void reset() override {}
    void processBlock (juce::AudioBuffer<float>&, juce::MidiBuffer&) override {}
    using juce::AudioProcessor::processBlock;

    double getTailLengthSeconds() const override { return 0.0; }
    bool acceptsMidi() const override { return true; }
    bool producesMidi() const override { return false; }

    bool hasEditor() const override { return true; }
    juce::AudioProcessorEditor* createEditor() override;

    int getNumPrograms() override { return 1; }
    int getCurrentProgram() override { return 0; }
    void setCurrentProgram (int) override {}
    const juce::String getProgramName (int) override { return {}; }
    void changeProgramName (int, const juce::String&) override {}

    void getStateInformation (juce::MemoryBlock&) override {}
    void setStateInformation (const void*, int) override {}

    void numChannelsChanged() override {}
    void numBusesChanged() override {}
    void processorLayoutsChanged() override {}

    /** Mono or stereo in, mono or stereo out, never stereo in to mono out;
        a layout without a main input is refused.
    */
    bool isBusesLayoutSupported (const BusesLayout& layouts) const override;

    static BusesProperties defaultBuses();

private:
    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ProcessorBase)
};

} // namespace Zel::Audio
