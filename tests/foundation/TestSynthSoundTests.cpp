#include "ReferenceTestSynth.h"

#include <foundation/audio/TestSynth.h>

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

// The synthesiser's sound, held against the reference copy of its first form:
// a chord that starts, glides with a bend on every channel every 16 samples,
// partly ends and restarts on released voices, changes its bend range and fades,
// rendered in host blocks of uneven sizes.
namespace
{
constexpr double sampleRate = 48000.0;
constexpr int preparedBlockSize = 512;
constexpr int glideLength = 72000;
constexpr int totalLength = 84000;

// -90 dBFS.
const float tolerance = std::pow (10.0f, -90.0f / 20.0f);

struct TimedMessage
{
    int sample;
    juce::MidiMessage message;
};

int bendAt (int voice, int sample)
{
    // Each voice glides to its own offset and back, as a chord glides between chords.
    const auto progress = 1.0 - std::abs (1.0 - 2.0 * sample / glideLength);
    const auto target = ((voice * 7) % 11 - 5) * 700;
    return juce::jlimit (0, 16383, 8192 + (int) std::lround (target * progress));
}

std::vector<TimedMessage> chordGlideScript()
{
    std::vector<TimedMessage> script;
    const auto note = [] (int voice) { return 40 + voice * 3; };

    for (int voice = 0; voice < 15; ++voice)
        script.push_back ({ 5 + voice, juce::MidiMessage::noteOn (voice + 2, note (voice), (juce::uint8) (60 + voice * 4)) });

    for (int sample = 200; sample < glideLength; sample += 16)
        for (int voice = 0; voice < 15; ++voice)
            script.push_back ({ sample + (voice == 3 ? 5 : 0), juce::MidiMessage::pitchWheel (voice + 2, bendAt (voice, sample)) });

    for (int voice = 0; voice < 5; ++voice)
        script.push_back ({ 30000 + voice * 40, juce::MidiMessage::noteOff (voice + 2, note (voice)) });

    // Into releasing voices (one voice is free, the rest of these stay silent), then into freed ones.
    for (int voice = 0; voice < 3; ++voice)
        script.push_back ({ 31000 + voice, juce::MidiMessage::noteOn (voice + 2, 70 + voice, (juce::uint8) 100) });

    for (int voice = 0; voice < 3; ++voice)
        script.push_back ({ 40001 + voice * 333, juce::MidiMessage::noteOn (voice + 2, 75 + voice, (juce::uint8) 90) });

    // A new bend range releases everything that sounds; new notes start under it.
    script.push_back ({ 60000, juce::MidiMessage::controllerEvent (1, 101, 0) });
    script.push_back ({ 60000, juce::MidiMessage::controllerEvent (1, 100, 0) });
    script.push_back ({ 60000, juce::MidiMessage::controllerEvent (1, 6, 24) });
    script.push_back ({ 60000, juce::MidiMessage::controllerEvent (1, 38, 0) });

    for (int voice = 5; voice < 15; ++voice)
        script.push_back ({ 60100 + voice, juce::MidiMessage::noteOn (voice + 2, note (voice) + 1, (juce::uint8) 110) });

    for (int voice = 5; voice < 15; ++voice)
        script.push_back ({ 76000, juce::MidiMessage::noteOff (voice + 2, note (voice) + 1) });

    std::stable_sort (script.begin(), script.end(), [] (auto& a, auto& b) { return a.sample < b.sample; });
    return script;
}

/** Renders the script in host blocks of uneven sizes (one longer than prepared); both channels. */
template <typename Synth>
std::vector<std::vector<float>> render (Synth& synth, const std::vector<TimedMessage>& script)
{
    synth.enableLegacyMode (48, juce::Range<int> (1, 17));
    synth.prepare (2, sampleRate, preparedBlockSize);

    const int blockSizes[] = { 64, 512, 100, 37, 256, 1000, 1, 480 };
    std::vector<std::vector<float>> out (2);
    juce::AudioBuffer<float> buffer (2, 1000);
    juce::MidiBuffer midi;
    size_t next = 0;

    for (int start = 0, block = 0; start < totalLength; ++block)
    {
        const auto length = juce::jmin (blockSizes[block % std::size (blockSizes)], totalLength - start);
        midi.clear();

        for (; next < script.size() && script[next].sample < start + length; ++next)
            midi.addEvent (script[next].message, script[next].sample - start);

        buffer.setSize (2, length, false, false, true);
        buffer.clear();
        synth.renderNextBlock (buffer, midi);

        for (int channel = 0; channel < 2; ++channel)
            out[(size_t) channel].insert (out[(size_t) channel].end(), buffer.getReadPointer (channel),
                                          buffer.getReadPointer (channel) + length);

        start += length;
    }

    return out;
}
} // namespace

TEST (TestSynthSound, ChordGlideMatchesTheReferenceSampleBySample)
{
    const auto script = chordGlideScript();

    Zel::Audio::TestSynth synth;
    ReferenceTestSynth::Synth reference;
    const auto rendered = render (synth, script);
    const auto expected = render (reference, script);

    float peak = 0.0f;

    for (size_t channel = 0; channel < 2; ++channel)
    {
        float largest = 0.0f;
        size_t where = 0;

        for (size_t i = 0; i < expected[channel].size(); ++i)
        {
            peak = juce::jmax (peak, std::abs (expected[channel][i]));
            const auto difference = std::abs (rendered[channel][i] - expected[channel][i]);

            if (difference > largest)
            {
                largest = difference;
                where = i;
            }
        }

        EXPECT_LT (largest, tolerance) << "channel " << channel << " at sample " << where;
    }

    // The comparison means something: the chord sounds loud and ends in silence.
    EXPECT_GT (peak, 0.5f);
    EXPECT_EQ (expected[0].back(), 0.0f);
}
