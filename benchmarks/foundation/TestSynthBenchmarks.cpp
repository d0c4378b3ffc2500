#include "common/AllocationCounter.h"

#include <foundation/audio/TestSynth.h>

#include <benchmark/benchmark.h>

// Sixteen held voices, every channel bent once per block: the load of a chord
// glide. Reports time per block, as "rt_share_%" the share of the block's
// real-time duration that rendering takes, and the heap allocations per block.
namespace
{
constexpr double sampleRate = 48000.0;

/** spreadBends: the bends lie at their own positions within the block (the
    sub-blocks that they cause included); otherwise all of them at its start.
*/
void runSixteenBentVoices (benchmark::State& state, bool spreadBends)
{
    const auto blockSize = (int) state.range (0);

    Zel::Audio::TestSynth synth;
    synth.enableLegacyMode (48, juce::Range<int> (1, 17));
    synth.prepare (2, sampleRate, blockSize);

    juce::AudioBuffer<float> buffer (2, blockSize);
    juce::MidiBuffer midi;
    midi.ensureSize (4096);

    for (int channel = 1; channel <= 16; ++channel)
        midi.addEvent (juce::MidiMessage::noteOn (channel, 40 + channel, (juce::uint8) 100), 0);

    synth.renderNextBlock (buffer, midi);

    int block = 0;
    long allocations = 0;

    for (auto _ : state)
    {
        midi.clear();

        for (int channel = 1; channel <= 16; ++channel)
            midi.addEvent (juce::MidiMessage::pitchWheel (channel, 8192 + (block * 37 + channel * 101) % 4000),
                           spreadBends ? (channel * 3) % blockSize : 0);

        buffer.clear();

        {
            const AllocationCounter counter;
            synth.renderNextBlock (buffer, midi);
            allocations += counter.getCount();
        }

        benchmark::DoNotOptimize (buffer.getReadPointer (0));
        ++block;
    }

    const auto blockSeconds = blockSize / sampleRate;
    state.counters["rt_share_%"] = benchmark::Counter ((double) state.iterations() * blockSeconds / 100.0,
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["allocations"] = benchmark::Counter ((double) allocations, benchmark::Counter::kAvgIterations);
}

void BM_TestSynthSixteenBentVoices (benchmark::State& state) { runSixteenBentVoices (state, true); }

/** The same work in one piece: the difference to the above is what splitting the block costs. */
void BM_TestSynthSixteenVoicesBentAtBlockStart (benchmark::State& state) { runSixteenBentVoices (state, false); }
} // namespace

BENCHMARK (BM_TestSynthSixteenBentVoices)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_TestSynthSixteenVoicesBentAtBlockStart)->Arg (64)->Arg (512)->Unit (benchmark::kMicrosecond);
