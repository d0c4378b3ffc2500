#include "engine/VeltroChordsProcessor.h"
#include "common/FifteenNoteChords.h"
#include "common/FixtureInstrument.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <thread>

namespace juce
{
// JUCE's own step of the message loop (defined in juce_events for each platform).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
}

// A full save and a full restore of the processor's state: eight 15-note chords
// and a hosted instrument (Kars, from Debian's dpf-plugins-vst) with its own
// block. On the message thread, where the whole state is written or read, and
// from a host's thread, which gets the last capture with the parameters read
// fresh ("bytes": the size of the host block).
namespace
{
const juce::File karsFile ("/usr/lib/vst/Kars-vst.so");

/** A processor with the eight chords and Kars hosted, or null when Kars is missing. */
std::unique_ptr<VeltroChordsProcessor> makeFullState()
{
    auto p = std::make_unique<VeltroChordsProcessor>();
    storeFifteenNoteChords (p->state.chords.getLive());

    const auto d = describePlugin (karsFile, false);

    if (d.fileOrIdentifier.isEmpty())
        return nullptr;

    p->hostManager.getKnownPlugins().addType (d);
    p->hostManager.selectKnownPlugin (createIdentifierString (d));
    p->hostManager.setHostType (HostType::hostedPlugin, false);

    if (p->hostManager.getHostType() != HostType::hostedPlugin)
        return nullptr;

    return p;
}

void BM_SaveStateOnMessageThread (benchmark::State& state)
{
    auto p = makeFullState();

    if (p == nullptr)
    {
        state.SkipWithError ("Kars could not be hosted");
        return;
    }

    juce::MemoryBlock block;

    for (auto _ : state)
    {
        p->getStateInformation (block);
        benchmark::DoNotOptimize (block.getData());
    }

    state.counters["bytes"] = (double) block.getSize();
}

/** A processor to restore into and the block of another one's full state;
    null (the benchmark skipped) when Kars cannot be hosted.
*/
std::unique_ptr<VeltroChordsProcessor> makeRestoreTarget (benchmark::State& state, juce::MemoryBlock& block)
{
    auto source = makeFullState();
    auto p = makeFullState();

    if (source == nullptr || p == nullptr)
    {
        state.SkipWithError ("Kars could not be hosted");
        return nullptr;
    }

    source->getStateInformation (block);
    return p;
}

void BM_RestoreStateOnMessageThread (benchmark::State& state)
{
    juce::MemoryBlock block;
    auto p = makeRestoreTarget (state, block);

    if (p == nullptr)
        return;

    for (auto _ : state)
        p->setStateInformation (block.getData(), (int) block.getSize());

    state.counters["bytes"] = (double) block.getSize();
}

void BM_SaveUnchangedStateFromHostThread (benchmark::State& state)
{
    // Nothing changed since the last capture, as when a host saves twice: no
    // message thread is needed. Without an instrument (whose own state could
    // change unseen, so that every copy asks for a fresh capture).
    auto full = makeFullState();

    if (full == nullptr)
    {
        state.SkipWithError ("Kars could not be hosted");
        return;
    }

    full->hostManager.setHostType (HostType::internalSynth, false);
    juce::MemoryBlock block;
    full->getStateInformation (block);

    std::thread host ([&] {
        for (auto _ : state)
        {
            full->getStateInformation (block);
            benchmark::DoNotOptimize (block.getData());
        }
    });

    host.join();
    state.counters["bytes"] = (double) block.getSize();
}

void BM_RestoreStateFromHostThread (benchmark::State& state)
{
    // A host's thread restores while the message thread waits for messages (a
    // Linux plug-in's own message thread, idle): each call returns as soon as
    // the message thread has loaded the block, far within the longest wait.
    juce::MemoryBlock block;
    auto p = makeRestoreTarget (state, block);

    if (p == nullptr)
        return;

    const auto requestsBefore = p->savedState.getCaptureRequestCount();
    std::atomic<bool> finished { false };
    std::int64_t restores = 0;

    std::thread host ([&] {
        for (auto _ : state)
        {
            p->setStateInformation (block.getData(), (int) block.getSize());
            ++restores;
        }

        finished = true;
        juce::MessageManager::callAsync ([] {}); // wakes the message thread
    });

    while (! finished.load())
        juce::dispatchNextMessageOnSystemQueue (false);

    host.join();
    state.counters["bytes"] = (double) block.getSize();
    state.counters["longestWaitMs"] = (double) p->savedState.getLongestWaitMs();
    state.counters["expiredWaits"] = (double) p->savedState.getExpiredWaitCount();
    state.counters["capturesPerRestore"] = (double) (p->savedState.getCaptureRequestCount() - requestsBefore) / (double) juce::jmax ((std::int64_t) 1, restores);
}
} // namespace

BENCHMARK (BM_SaveStateOnMessageThread)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_RestoreStateOnMessageThread)->Unit (benchmark::kMicrosecond);
BENCHMARK (BM_SaveUnchangedStateFromHostThread)->Unit (benchmark::kMicrosecond)->UseRealTime();
BENCHMARK (BM_RestoreStateFromHostThread)->Unit (benchmark::kMicrosecond)->UseRealTime();
