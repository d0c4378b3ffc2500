/*
 * Checks the voice's sine function and its Oscillator phase accumulator against std::sin computed
 * in double. The sine is checked over a whole turn of phase. The oscillator is checked over up to
 * an hour of host-sized blocks at several pitches, one of them above half the sample rate. A last
 * check runs many oscillators through the static advance call together and compares each with
 * running it alone. nextPhase restates the accumulator so the tests can predict the exact float
 * angle.
 */
#include <foundation/audio/TestSynthVoice.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

using Oscillator = Zel::Audio::TestSynthVoice::Oscillator;

namespace
{
constexpr auto twoPi = juce::MathConstants<float>::twoPi;

/** The accumulator as it stands in words: add the increment, wrap with a modulo
    (which leaves a phase below 2 pi as it is, so it is only called beyond).
*/
float nextPhase (float phase, float increment)
{
    // The tests compare angles with exact float equality, so this must follow the accumulator's
    // operations in the same order.
    phase += increment;
    return phase < twoPi ? phase : std::fmod (phase, twoPi);
}
} // namespace

TEST (TestSynthSine, IsWithinAMillionthOfSinOverTheWholeTurn)
{
    constexpr int steps = 4'000'000;
    double largest = 0.0;

    for (int i = 0; i < steps; ++i)
    {
        // i × 2π / steps can round up to 2π in float. The clamp keeps every input in [0, 2π), in
        // steps of about 1.57e-6 rad.
        const auto phase = juce::jmin (std::nextafter (twoPi, 0.0f), (float) (i * (double) twoPi / steps));
        largest = std::max (largest, std::abs ((double) Zel::Audio::TestSynthVoice::sine (phase) - std::sin ((double) phase)));
    }

    EXPECT_LT (largest, 1.0e-6);
}

struct LongRunCase
{
    const char* name;
    float hertz;
    int seconds;
};

class OscillatorOverHours : public ::testing::TestWithParam<LongRunCase>
{
};

TEST_P (OscillatorOverHours, EverySampleIsTheSineOfItsPhaseAndThePhaseRunsAsAModuloWould)
{
    // Up to an hour at 48 kHz in host-sized blocks; every 1000th block is checked
    // sample by sample against std::sin at the phase the modulo accumulator gives.
    constexpr double sampleRate = 48000.0;
    constexpr int blockSize = 480;
    // 3600 s at 48 kHz in 480-sample blocks is 360000 blocks; 600 s is 60000.
    const auto blocks = (int) (GetParam().seconds * sampleRate / blockSize);

    Oscillator oscillator;
    oscillator.phaseIncrement = GetParam().hertz * twoPi / (float) sampleRate;

    std::vector<float> samples (blockSize);
    auto phase = 0.0f;
    double largest = 0.0;

    for (int block = 0; block < blocks; ++block)
    {
        // Checked at the start of every block, so a drift is caught in the block where it first
        // appears.
        ASSERT_EQ (oscillator.angle, phase) << "block " << block;
        oscillator.render (samples.data(), blockSize, 1.0f);

        for (int i = 0; i < blockSize; ++i)
        {
            // Only every 1000th block is compared sample by sample; the phase is still advanced on
            // every sample.
            if (block % 1000 == 0)
                largest = std::max (largest, std::abs ((double) samples[(size_t) i] - std::sin ((double) phase)));

            phase = nextPhase (phase, oscillator.phaseIncrement);
        }
    }

    EXPECT_EQ (oscillator.angle, phase);
    EXPECT_GE (oscillator.angle, 0.0f);
    EXPECT_LT (oscillator.angle, twoPi);
    EXPECT_LT (largest, 1.0e-5);
}

// 31000 Hz at 48 kHz is an increment of about 4.058 rad, so most samples carry the phase past 2π
// and through the fmod path.
INSTANTIATE_TEST_SUITE_P (Pitches, OscillatorOverHours,
                          ::testing::Values (LongRunCase { "LowNote", 41.2f, 3600 },
                                             LongRunCase { "Concert", 440.0f, 3600 },
                                             LongRunCase { "HighNote", 7902.1f, 3600 },
                                             LongRunCase { "AboveHalfTheRate", 31000.0f, 600 }),
                          [] (const auto& info) { return std::string (info.param.name); });

TEST (TestSynthOscillators, RunningSideBySideChangesNoPhase)
{
    // Nine oscillators advanced together equal each advanced alone.
    constexpr int count = 9;
    constexpr int numSamples = 300;
    Oscillator together[count], alone[count];

    for (int k = 0; k < count; ++k)
    {
        together[k].angle = alone[k].angle = (float) k * 0.7f;
        together[k].phaseIncrement = alone[k].phaseIncrement = 0.01f + (float) k * 0.37f;
    }

    // 4.0 rad per sample is more than π, so this oscillator wraps on most samples.
    together[5].phaseIncrement = alone[5].phaseIncrement = 4.0f; // above half the rate

    std::vector<std::vector<float>> sideBySide (count, std::vector<float> (numSamples));
    Oscillator* pointers[count];
    float* rows[count];

    for (int k = 0; k < count; ++k)
    {
        pointers[k] = &together[k];
        rows[k] = sideBySide[(size_t) k].data();
    }

    // Takes parallel arrays: oscillator k writes numSamples samples into rows[k].
    Oscillator::advance (pointers, rows, count, numSamples);

    for (int k = 0; k < count; ++k)
    {
        std::vector<float> own (numSamples);
        Oscillator* one[] = { &alone[k] };
        float* row[] = { own.data() };
        Oscillator::advance (one, row, 1, numSamples);

        // Both samples and final angles must match exactly.
        EXPECT_EQ (own, sideBySide[(size_t) k]) << "oscillator " << k;
        EXPECT_EQ (alone[k].angle, together[k].angle) << "oscillator " << k;
    }
}
