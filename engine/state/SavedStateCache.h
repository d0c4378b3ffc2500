#pragma once

#include <juce_events/juce_events.h>
#include <atomic>
#include <functional>

/** The last state block captured on the message thread, for hosts that ask for
    the state from another thread (where the state itself must not be read).

    Changes are counted lock-free from any thread, the audio thread included;
    the message thread re-captures about a second after the last change (at the
    latest a few seconds after the first, so steady automation cannot starve it).
*/
class SavedStateCache : private juce::Timer
{
public:
    /** capture writes the whole state into the block; called on the message thread only. */
    explicit SavedStateCache (std::function<void (juce::MemoryBlock&)> capture);
    ~SavedStateCache() override;

    /** Any thread: something that the state holds has changed. No lock, no allocation. */
    void markChanged() noexcept { changeCounter.fetch_add (1, std::memory_order_relaxed); }

    /** Captures at once: on the message thread, or while nothing else can reach the state. */
    void captureNow();

    /** Message thread: takes a block just written as the latest capture. */
    void store (const juce::MemoryBlock& block);

    /** Any thread except the audio thread: a copy of the latest capture (empty before the first). */
    void copyLatest (juce::MemoryBlock& dest) const;

    /** What the timer runs, with the time in milliseconds (tests pass their own clock). */
    void poll (double nowMs);

    static constexpr int pollIntervalMs = 250;
    static constexpr double quietTimeMs = 1000.0;
    static constexpr double longestDelayMs = 4000.0;

private:
    void timerCallback() override;

    std::function<void (juce::MemoryBlock&)> capture;
    std::atomic<juce::uint32> changeCounter { 0 };
    juce::uint32 seenCounter = 0;
    bool pending = false;
    double lastChangeMs = 0.0, firstPendingMs = 0.0;

    juce::CriticalSection latestLock;
    juce::MemoryBlock latest;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavedStateCache)
};
