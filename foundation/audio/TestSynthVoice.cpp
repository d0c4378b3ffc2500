#include "TestSynthVoice.h"

#include <cmath>

namespace Zel::Audio
{

void TestSynthVoice::notePitchbendChanged()
{
    updatePitch();
}

void TestSynthVoice::onNoteStart()
{
    updatePitch();
}

void TestSynthVoice::prepare (int, double sampleRate, int)
{
    if (sampleRate > 0.0)
        oscillator.oscillatorRate = (float) sampleRate;
}

float TestSynthVoice::getFrequency() const noexcept
{
    const auto note = getCurrentlyPlayingNote();
    return (float) (440.0 * std::pow (2.0, (note.initialNote + note.totalPitchbendInSemitones - 69.0) / 12.0));
}

void TestSynthVoice::updatePitch() noexcept
{
    oscillator.phaseIncrement = getFrequency() * juce::MathConstants<float>::twoPi / oscillator.oscillatorRate;
}

void TestSynthVoice::renderRaw (juce::AudioBuffer<float>& view)
{
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;
    const auto numSamples = view.getNumSamples();
    auto endAngle = oscillator.angle;

    // Every channel carries the same waveform, starting from the same phase.
    for (int channel = 0; channel < view.getNumChannels(); ++channel)
    {
        auto* samples = view.getWritePointer (channel);
        auto angle = oscillator.angle;

        for (int i = 0; i < numSamples; ++i)
        {
            samples[i] = std::sin (angle);
            angle = std::fmod (angle + oscillator.phaseIncrement, twoPi);
        }

        endAngle = angle;
    }

    oscillator.angle = endAngle;

    auto level = 0.115f;

    if (oscillator.square)
    {
        level = 0.05f;

        for (int channel = 0; channel < view.getNumChannels(); ++channel)
        {
            auto* samples = view.getWritePointer (channel);

            for (int i = 0; i < numSamples; ++i)
                samples[i] = samples[i] > 0.0f ? 1.0f : -1.0f;
        }
    }

    const auto velocity = (float) getCurrentlyPlayingNote().noteOnVelocity.as14BitInt() / 16383.0f;
    view.applyGain (level * velocity);
}

} // namespace Zel::Audio
