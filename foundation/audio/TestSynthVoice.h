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

    /** A phase accumulator: the phase runs on across blocks and notes, in
        [0, 2 pi), and each sample is the sine of the phase it was taken at.
    */
    struct Oscillator
    {
        float angle = 0.0f;                                                           // radians, [0, 2 pi)
        float phaseIncrement = juce::MathConstants<float>::twoPi * 440.0f / 44100.0f; // radians per sample
        float oscillatorRate = 44100.0f;                                              // Hz
        bool square = false;

        /** Writes numSamples of the waveform times gain, advancing the phase
            by the increment after each sample (the phase wraps by subtraction,
            exactly as a floating-point modulo would wrap it).
        */
        void render (float* samples, int numSamples, float gain) noexcept;

        /** Writes the phase of every sample, advancing it: several oscillators
            run side by side, each phase exactly as it runs alone.
        */
        static void advance (Oscillator* const* oscillators, float* const* phases, int numOscillators, int numSamples) noexcept;

        /** Turns the phases written by advance() into the waveform times gain. */
        void shape (float* samples, int numSamples, float gain) const noexcept;
    };

    /** sin (phase) for a phase in [0, 2 pi), within 1e-6 of std::sin. */
    static float sine (float phase) noexcept;

    void notePitchbendChanged() override;
    void renderRaw (float* samples, int numSamples) override;

    /** All the voices at once: their oscillators advance side by side, which
        keeps the processor busy while each phase waits for the one before it.
    */
    static void renderVoices (TestSynthVoice* const* voices, float* const* samples, int numVoices, int numSamples);
    void prepare (int numChannels, double sampleRate, int blockSize) override;
    void onNoteStart() override;

    /** The oscillator; its increment follows a bend from the next render on. */
    const Oscillator& getOscillator() const noexcept { return oscillator; }

    /** The frequency in Hz that the current note sounds at. */
    float getFrequency() const noexcept;

private:
    void updatePitch() noexcept;
    float getGain() const noexcept;

    Oscillator oscillator;

    // Bends often come in bursts between two renders: the pitch is worked out
    // once, when the voice next renders.
    bool pitchChanged = false;

    // The note-on velocity as a fraction of its largest value (a note keeps it).
    float velocity = 1.0f;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TestSynthVoice)
};

} // namespace Zel::Audio
