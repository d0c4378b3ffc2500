// processBlock without a sound source and with the internal synthesiser: 15-note
// chords, a wheel event every 16 samples, 48 kHz, in FIXED, VELTRO and REAL TIME,
// with the MIDI monitor closed (third argument 0) or open (1: the block records
// its MIDI, and the records are drained every 32 blocks outside the timing, as
// the monitor's 33 ms timer would). Reports microseconds per block ("Time"), the
// share of the block's real-time duration ("realtime_percent") and the heap
// allocations per block once the chord sounds ("allocations").
//
// The MIDI-effect edition's benchmark program compiles this file for its own
// processor (VELTRO_MFX_EDITION): there only processBlock runs, since the
// edition has no sound source and clears its audio.

#include "engine/VeltroChordsProcessor.h"
#include "common/AllocationCounter.h"
#include "common/FifteenNoteChords.h"

#include <benchmark/benchmark.h>

namespace
{
constexpr double sampleRate = 48000.0;

void runBlock (VeltroChordsProcessor& p, juce::AudioBuffer<float>& audio, juce::MidiBuffer& midi,
               std::initializer_list<juce::MidiMessage> messages)
{
    midi.clear();

    for (auto& m : messages)
        midi.addEvent (m, 0);

    p.processBlock (audio, midi);
}

enum class Source
{
    none,
    internalSynth
};

void runGlide (benchmark::State& st, Source source)
{
    const int mode = (int) st.range (0);
    const int blockSize = (int) st.range (1);
    const bool monitorOpen = st.range (2) != 0;

    // Chord edits are announced on the message thread only: this thread is it.
    juce::MessageManager::getInstance();

    VeltroChordsProcessor p;
#if ! VELTRO_MFX_EDITION
    p.hostManager.setHostType (source == Source::internalSynth ? HostType::internalSynth : HostType::silence, false);
#else
    juce::ignoreUnused (source);
#endif
    p.prepareToPlay (sampleRate, blockSize);
    storeFifteenNoteChords (p.state.chords.getLive());
    p.state.params.mode->setMode (mode);

    juce::AudioBuffer<float> audio (2, blockSize);
    juce::MidiBuffer midi;
    runBlock (p, audio, midi, {});

    // The glide follows the wheel both ways (no no-return stops), so every
    // wheel event bends all fifteen voices.
    if (p.state.noReturnBend.getForCurrentMode())
        p.state.noReturnBend.toggleForCurrentMode();

    if (mode == 3)
    {
        // Fifteen sounding notes captured by the pedal, a fifteen-note target collected.
        for (int i = 0; i < 15; ++i)
            runBlock (p, audio, midi, { juce::MidiMessage::noteOn (1, 40 + i * 3, (juce::uint8) 100) });

        runBlock (p, audio, midi, { juce::MidiMessage::controllerEvent (1, 64, 127) });

        for (int i = 0; i < 15; ++i)
            runBlock (p, audio, midi, { juce::MidiMessage::noteOn (1, 41 + i * 3, (juce::uint8) 100) });
    }
    else
    {
        runBlock (p, audio, midi, { juce::MidiMessage::noteOn (1, 36, (juce::uint8) 100) });

        if (mode == 2)
            runBlock (p, audio, midi, { juce::MidiMessage::noteOn (1, 38, (juce::uint8) 100) });
    }

    // Inputs made beforehand; copying one into the host's buffer is part of the
    // timed block, as a host fills its buffer too.
    std::vector<juce::MidiBuffer> inputs (16);
    int phase = 0;

    for (auto& input : inputs)
    {
        for (int s = 0; s < blockSize; s += 16)
        {
            phase = (phase + 733) % 16384;
            input.addEvent (juce::MidiMessage::pitchWheel (1, phase), s);
        }
    }

    // One round untimed: every buffer on the way has met its largest block.
    for (auto& input : inputs)
    {
        midi.clear();
        midi.data.addArray (input.data.begin(), input.data.size());
        p.processBlock (audio, midi);
    }

    p.monitorEnabled = monitorOpen;
    juce::String inputText, engineText, outputText;
    constexpr size_t blocksPerDrain = 32;
    size_t next = 0, blocksSinceDrain = 0;
    long allocations = 0;

    for (auto _ : st)
    {
        if (monitorOpen && ++blocksSinceDrain == blocksPerDrain)
        {
            st.PauseTiming();
            p.inputLog.drainTo (inputText);
            p.engine.getLog().drainTo (engineText);
            p.outputLog.drainTo (outputText);
            blocksSinceDrain = 0;
            st.ResumeTiming();
        }

        const auto& input = inputs[next];
        next = (next + 1) % inputs.size();

        midi.clear();
        midi.data.addArray (input.data.begin(), input.data.size());

        {
            const AllocationCounter counter;
            p.processBlock (audio, midi);
            allocations += counter.getCount();
        }

        benchmark::DoNotOptimize (midi.data.begin());
        benchmark::DoNotOptimize (audio.getReadPointer (0));
    }

    st.counters["allocations"] = benchmark::Counter ((double) allocations, benchmark::Counter::kAvgIterations);

    // Elapsed time as a share of the real-time length of the blocks processed.
    const double blockMicroseconds = 1.0e6 * blockSize / sampleRate;
    st.counters["realtime_percent"] = benchmark::Counter ((double) st.iterations() * blockMicroseconds / 1.0e8,
                                                          benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    const std::string modeName = mode == 1 ? "FIXED" : mode == 2 ? "VELTRO"
                                                                 : "REAL TIME";
    st.SetLabel (monitorOpen ? modeName + ", monitor open" : modeName);
}

/** The MIDI pipeline alone: no sound source renders. */
void processBlock (benchmark::State& st) { runGlide (st, Source::none); }

#if ! VELTRO_MFX_EDITION
/** The whole processor with the internal synthesiser sounding the gliding chord. */
void processBlockWithInternalSynth (benchmark::State& st) { runGlide (st, Source::internalSynth); }
#endif
} // namespace

BENCHMARK (processBlock)
    ->ArgsProduct ({ { 1, 2, 3 }, { 64, 512 }, { 0, 1 } })
    ->Unit (benchmark::kMicrosecond);

#if ! VELTRO_MFX_EDITION
BENCHMARK (processBlockWithInternalSynth)
    ->ArgsProduct ({ { 1, 2, 3 }, { 64, 512 }, { 0 } })
    ->Unit (benchmark::kMicrosecond);
#endif
