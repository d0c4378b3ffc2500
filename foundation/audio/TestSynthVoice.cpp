/*
 * Renders a voice as a sine or square tone whose phase step comes from the note's pitch and the
 * sample rate, scaled by the note-on velocity. Rendering runs in two passes over one buffer. First
 * advance() writes each sample's phase into it, then shape() overwrites those phases in place with
 * waveform values, so shape must follow advance on the same buffer. renderVoices steps up to 16
 * voices' accumulators in groups of four, and a group falls back to one oscillator at a time when
 * any increment is outside [0, pi). A pending pitch change is applied just before a voice renders.
 */
#include "TestSynthVoice.h"

#include <array>
#include <cmath>

namespace Zel::Audio
{

namespace
{
    constexpr auto pi = juce::MathConstants<float>::pi;
    constexpr auto twoPi = juce::MathConstants<float>::twoPi;

    // getGain multiplies one of these by the velocity, e.g. a sine at velocity 0.5 peaks at
    // 0.0575.
    constexpr auto sineLevel = 0.115f;
    constexpr auto squareLevel = 0.05f;

    // sin (pi + x) = x * P (x^2) for x in [-pi, pi): a near-minimax fit of degree 11,
    // signs folded in; in single precision within 7e-7 of sin over the whole range.
    constexpr float sineCoefficients[] = { 2.069410953708939e-08f, -2.7087316993856803e-06f, 0.00019817544671241194f,
                                           -0.00833278801292181f, 0.1666662096977234f, -0.9999999403953552f };
} // namespace

float TestSynthVoice::sine (float phase) noexcept
{
    // Shifting by pi centres the input on [-pi, pi), and the folded signs make the result
    // sin(phase): phase pi/2 gives x = -pi/2, and x * P(x^2) comes to 1.
    const auto x = phase - pi;
    const auto x2 = x * x;
    auto p = sineCoefficients[0];

    // Horner's scheme in x^2 starts from the highest coefficient and, at each step, multiplies by
    // x^2 and adds the next coefficient; the final multiply by x gives the odd degree-11
    // polynomial.
    for (size_t i = 1; i < std::size (sineCoefficients); ++i)
        p = p * x2 + sineCoefficients[i];

    return x * p;
}

namespace
{
    // At most one wrap per step, done by one exact subtraction (the sum stays below 3 pi).
    bool wrapsBySubtraction (float increment) noexcept
    {
        // With the angle in [0, 2 pi) and the increment in [0, pi), the sum stays below 3 pi, so
        // subtracting 2 pi once lands it back in range.
        return increment >= 0.0f && increment < pi;
    }

    /** Up to four phase accumulators in step: independent chains of adds that the
        processor overlaps, each one the same arithmetic as a single accumulator.
    */
    template <int count>
    void advanceTogether (TestSynthVoice::Oscillator* const* oscillators, float* const* phases, int numSamples) noexcept
    {
        // Each oscillator's state is read into locals once and written back once, after all
        // samples.
        float angle[count], increment[count];
        float* out[count];

        for (int k = 0; k < count; ++k)
        {
            angle[k] = oscillators[k]->angle;
            increment[k] = oscillators[k]->phaseIncrement;
            out[k] = phases[k];
        }

        for (int i = 0; i < numSamples; ++i)
        {
            for (int k = 0; k < count; ++k)
            {
                // The phase is stored before stepping, so a block's first sample uses the angle
                // the previous block left.
                out[k][i] = angle[k];
                angle[k] += increment[k];

                // E.g. angle 6.2 plus increment 0.2 gives 6.4, which is at least 2 pi (about
                // 6.283), so it becomes about 0.117.
                if (angle[k] >= twoPi)
                    angle[k] -= twoPi;
            }
        }

        for (int k = 0; k < count; ++k)
            oscillators[k]->angle = angle[k];
    }

    void advanceAlone (TestSynthVoice::Oscillator& oscillator, float* phases, int numSamples) noexcept
    {
        if (wrapsBySubtraction (oscillator.phaseIncrement))
        {
            TestSynthVoice::Oscillator* const one[] = { &oscillator };
            advanceTogether<1> (one, &phases, numSamples);
            return;
        }

        // Above half the sample rate: the general wrap.
        auto angle = oscillator.angle;

        for (int i = 0; i < numSamples; ++i)
        {
            phases[i] = angle;
            // fmod reduces a sum that exceeds 2 pi by more than one period, e.g. increment 7.0
            // from angle 0 gives about 0.717.
            angle = std::fmod (angle + oscillator.phaseIncrement, twoPi);
        }

        oscillator.angle = angle;
    }
} // namespace

void TestSynthVoice::Oscillator::advance (Oscillator* const* oscillators, float* const* phases, int numOscillators, int numSamples) noexcept
{
    constexpr int groupSize = 4;
    int first = 0;

    // A full group runs together only when all four increments pass wrapsBySubtraction; otherwise
    // its members run one by one. With six oscillators, one group of four runs first and the last
    // two run alone.
    for (; first + groupSize <= numOscillators; first += groupSize)
    {
        auto together = true;

        for (int k = first; k < first + groupSize; ++k)
            together = together && wrapsBySubtraction (oscillators[k]->phaseIncrement);

        if (together)
            advanceTogether<groupSize> (oscillators + first, phases + first, numSamples);
        else
            for (int k = first; k < first + groupSize; ++k)
                advanceAlone (*oscillators[k], phases[k], numSamples);
    }

    for (; first < numOscillators; ++first)
        advanceAlone (*oscillators[first], phases[first], numSamples);
}

void TestSynthVoice::Oscillator::shape (float* samples, int numSamples, float gain) const noexcept
{
    // The buffer holds phases here: phases in (0, pi) give +gain, and everything else, including
    // exactly 0 and pi, gives -gain.
    if (square)
    {
        // The sign of the sine, taken from the phase itself.
        for (int i = 0; i < numSamples; ++i)
            samples[i] = samples[i] > 0.0f && samples[i] < pi ? gain : -gain;

        return;
    }

    for (int i = 0; i < numSamples; ++i)
        samples[i] = sine (samples[i]) * gain;
}

void TestSynthVoice::Oscillator::render (float* samples, int numSamples, float gain) noexcept
{
    // Advances this oscillator as a one-element group, so a single voice goes through the same
    // phase path as renderVoices.
    Oscillator* const self[] = { this };
    advance (self, &samples, 1, numSamples);
    shape (samples, numSamples, gain);
}

void TestSynthVoice::notePitchbendChanged()
{
    pitchChanged = true;
}

void TestSynthVoice::onNoteStart()
{
    // Scales the 14-bit velocity to [0, 1], e.g. 16383 gives 1.0 and 8192 about 0.5; the pitch
    // flag makes the first render compute the increment.
    velocity = (float) getCurrentlyPlayingNote().noteOnVelocity.as14BitInt() / 16383.0f;
    pitchChanged = true;
}

void TestSynthVoice::prepare (int, double sampleRate, int)
{
    // A non-positive rate is ignored, so the increment never divides by zero and the previous rate
    // stays.
    if (sampleRate > 0.0)
        oscillator.oscillatorRate = (float) sampleRate;
}

float TestSynthVoice::getFrequency() const noexcept
{
    // Equal temperament around 440 Hz at note 69: note 81 gives 880 Hz, and note 69 bent up one
    // semitone gives about 466.2 Hz.
    const auto note = getCurrentlyPlayingNote();
    // exp2 rather than pow: the same value, at a fraction of the cost of the general power.
    return (float) (440.0 * std::exp2 ((note.initialNote + note.totalPitchbendInSemitones - 69.0) / 12.0));
}

void TestSynthVoice::updatePitch() noexcept
{
    // Radians per sample: 440 Hz at 44100 Hz gives about 0.0627. A frequency of half the rate or
    // more gives at least pi, which takes the fmod path.
    oscillator.phaseIncrement = getFrequency() * twoPi / oscillator.oscillatorRate;
    pitchChanged = false;
}

float TestSynthVoice::getGain() const noexcept
{
    return (oscillator.square ? squareLevel : sineLevel) * velocity;
}

void TestSynthVoice::renderRaw (float* samples, int numSamples)
{
    if (pitchChanged)
        updatePitch();

    oscillator.render (samples, numSamples, getGain());
}

void TestSynthVoice::renderVoices (TestSynthVoice* const* voices, float* const* samples, int numVoices, int numSamples)
{
    // Room for 16 oscillators; voices beyond the sixteenth are neither updated nor rendered by
    // this call.
    std::array<Oscillator*, 16> oscillators {};
    numVoices = juce::jmin (numVoices, (int) oscillators.size());

    for (int i = 0; i < numVoices; ++i)
    {
        // Pitch is brought up to date before any phase advances, so this block uses the current
        // increments.
        if (voices[i]->pitchChanged)
            voices[i]->updatePitch();

        oscillators[(size_t) i] = &voices[i]->oscillator;
    }

    Oscillator::advance (oscillators.data(), samples, numVoices, numSamples);

    for (int i = 0; i < numVoices; ++i)
    {
        auto& voice = *voices[i];
        // Shaping waits until every voice's phases are written, because advance fills all the
        // buffers first.
        voice.oscillator.shape (samples[i], numSamples, voice.getGain());
        voice.shapeRawSound (samples[i], numSamples);
    }
}

} // namespace Zel::Audio
