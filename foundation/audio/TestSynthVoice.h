#pragma once

#include "MPEVoiceWithADSR.h"

namespace Zel::Audio
{

/** The test synthesiser's voice: a sine tone at level 0.115 times the note-on
    velocity, pitched by the note's initial note plus its total pitch bend.
*/
class TestSynthVoice : public MPEVoiceWithADSR
{
public:
    TestSynthVoice() = default;
    ~TestSynthVoice() override = default;

    struct Oscillator
    {
        float angle = 0.0f;                                                           // radians
        float phaseIncrement = juce::MathConstants<float>::twoPi * 440.0f / 44100.0f; // radians per sample
        float oscillatorRate = 44100.0f;                                              // Hz
        bool square = false;
    };

    void notePitchbendChanged() override;
    void renderRaw (juce::AudioBuffer<float>& view) override;
    void prepare (int numChannels, double sampleRate, int blockSize) override;
    void onNoteStart() override;

    const Oscillator& getOscillator() const noexcept { return oscillator; }

    /** The frequency in Hz that the current note sounds at. */
    float getFrequency() const noexcept;

private:
    void updatePitch() noexcept;

    Oscillator oscillator;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestSynthVoice)
};

} // namespace Zel::Audio
