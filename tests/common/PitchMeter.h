#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

#include <algorithm>
#include <cmath>
#include <vector>

/** The fundamental frequency of a steady tone (Hz), from the autocorrelation of
    the samples: the first strong peak gives the period roughly, peaks many
    periods later refine it, so that one sample of error is spread over all of
    them. 0 when no period between 1/minHz and 1/maxHz stands out.
*/
inline double measureFrequency (const float* samples, int numSamples, double sampleRate, double minHz = 50.0, double maxHz = 2000.0)
{
    const auto correlation = [&] (int lag) {
        double sum = 0.0, energyA = 0.0, energyB = 0.0;

        for (int i = 0; i + lag < numSamples; ++i)
        {
            sum += (double) samples[i] * samples[i + lag];
            energyA += (double) samples[i] * samples[i];
            energyB += (double) samples[i + lag] * samples[i + lag];
        }

        return energyA > 0.0 && energyB > 0.0 ? sum / std::sqrt (energyA * energyB) : 0.0;
    };

    const auto peakNear = [&] (int from, int to) {
        auto best = from;
        auto bestValue = -2.0;

        for (int lag = from; lag <= to; ++lag)
        {
            const auto value = correlation (lag);

            if (value > bestValue)
            {
                bestValue = value;
                best = lag;
            }
        }

        // A parabola through the peak and its neighbours places it between samples.
        const auto left = correlation (best - 1), right = correlation (best + 1);
        const auto denominator = left - 2.0 * bestValue + right;
        const auto offset = denominator != 0.0 ? 0.5 * (left - right) / denominator : 0.0;
        return (double) best + juce::jlimit (-0.5, 0.5, offset);
    };

    const auto shortest = juce::jmax (2, (int) (sampleRate / maxHz));
    const auto longest = (int) (sampleRate / minHz);

    if (numSamples < 4 * longest)
        return 0.0;

    // The first lag whose correlation is close to the best one is the period,
    // not one of its multiples.
    std::vector<double> values;

    for (int lag = shortest; lag <= longest; ++lag)
        values.push_back (correlation (lag));

    const auto best = *std::max_element (values.begin(), values.end());

    if (best < 0.5)
        return 0.0;

    auto coarse = 0;

    for (size_t i = 0; i < values.size(); ++i)
    {
        if (values[i] >= 0.9 * best)
        {
            while (i + 1 < values.size() && values[i + 1] > values[i])
                ++i;

            coarse = shortest + (int) i;
            break;
        }
    }

    // Refine on ever longer multiples of the period, up to one that still leaves
    // half the samples to compare: each step looks only close to where the
    // estimate so far puts that multiple.
    auto period = (double) coarse;

    for (int periods = 2; (double) periods * period * 2.0 < numSamples; periods *= 2)
    {
        const auto expected = juce::roundToInt (period * periods);
        period = peakNear (expected - 3, expected + 3) / periods;
    }

    return sampleRate / period;
}
