/*
 * Times VoiceLeader::voice fitting a chord of 1, 8 or 15 notes against a 15-note reference, with
 * the nearby-distribution flag off or on. Each case builds both chords and the output list once,
 * then repeats only the voice call, keeping the output alive so the work is not optimised away.
 */
#include "engine/voicing/VoiceLeader.h"

#include <benchmark/benchmark.h>

#include <atomic>

namespace
{
// Builds count notes rising from lowest by step, each with fields 1 and 0; spreadChord (15, 40, 4)
// gives 40, 44, ..., 96.
ChordNoteList spreadChord (int count, int lowest, int step)
{
    ChordNoteList list;
    list.reserve ((size_t) VoiceLeader::maxVoices);

    for (int i = 0; i < count; ++i)
        list.push_back ({ lowest + step * i, 1, 0 });

    return list;
}

// The REAL TIME engine voices on the audio thread; these are its extreme sizes.
void voiceChord (benchmark::State& state, int chordSize, bool distribute)
{
    // The leader is given this flag's address, so the flag is declared first and outlives it.
    std::atomic<bool> nearby { distribute };
    VoiceLeader leader { &nearby };
    const auto chord = spreadChord (chordSize, 48, 3);
    const auto reference = spreadChord (15, 40, 4);
    ChordNoteList out;
    // Reserved to maxVoices before timing starts, so the output's first growth is not counted in
    // the first iteration.
    out.reserve ((size_t) VoiceLeader::maxVoices);

    for (auto _ : state)
    {
        leader.voice (chord, reference, out);
        benchmark::DoNotOptimize (out.data());
        benchmark::ClobberMemory();
    }
}

void voice15Against15 (benchmark::State& state) { voiceChord (state, 15, false); }
void voice1Against15 (benchmark::State& state) { voiceChord (state, 1, false); }
void voice1Against15Distributed (benchmark::State& state) { voiceChord (state, 1, true); }
void voice8Against15Distributed (benchmark::State& state) { voiceChord (state, 8, true); }
} // namespace

BENCHMARK (voice15Against15);
BENCHMARK (voice1Against15);
BENCHMARK (voice1Against15Distributed);
BENCHMARK (voice8Against15Distributed);
