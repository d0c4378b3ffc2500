/*
 * Gives ProcessorBase its default stereo output bus, its product name, a generic editor and its
 * channel-layout rules.
 */
#include "ProcessorBase.h"

#include "../resources/ProductInfo.h"

namespace Zel::Audio
{

ProcessorBase::BusesProperties ProcessorBase::defaultBuses()
{
    // The final argument enables the bus by default.
    return BusesProperties().withOutput ("Output", juce::AudioChannelSet::stereo(), true);
}

ProcessorBase::ProcessorBase()
    : ProcessorBase (defaultBuses())
{
}

ProcessorBase::ProcessorBase (const BusesProperties& buses)
    : juce::AudioProcessor (buses)
{
}

const juce::String ProcessorBase::getName() const
{
    // The name comes from the product resources, so every derived processor reports it unless it
    // overrides this.
    return getProductName();
}

juce::AudioProcessorEditor* ProcessorBase::createEditor()
{
    // The caller owns the returned editor, which shows the processor's parameters in JUCE's
    // generic controls.
    return new juce::GenericAudioProcessorEditor (*this);
}

bool ProcessorBase::isBusesLayoutSupported (const BusesLayout& layouts) const
{
    const auto in = layouts.getMainInputChannelSet();
    const auto out = layouts.getMainOutputChannelSet();

    const auto monoOrStereo = [] (const juce::AudioChannelSet& set) {
        return set == juce::AudioChannelSet::mono() || set == juce::AudioChannelSet::stereo();
    };

    if (! monoOrStereo (in) || ! monoOrStereo (out))
        return false;

    // Mono to stereo, mono to mono and stereo to stereo pass; stereo in with mono out is refused.
    return ! (in == juce::AudioChannelSet::stereo() && out == juce::AudioChannelSet::mono());
}

} // namespace Zel::Audio
