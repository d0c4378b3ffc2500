#include "engine/state/SavedStateCache.h"

SavedStateCache::SavedStateCache (std::function<void (juce::MemoryBlock&)> captureFunction)
    : capture (std::move (captureFunction))
{
    startTimer (pollIntervalMs);
}

SavedStateCache::~SavedStateCache()
{
    stopTimer();
}

void SavedStateCache::captureNow()
{
    seenCounter = changeCounter.load (std::memory_order_relaxed);
    pending = false;

    juce::MemoryBlock block;
    capture (block);
    store (block);
}

void SavedStateCache::store (const juce::MemoryBlock& block)
{
    const juce::ScopedLock sl (latestLock);
    latest = block;
}

void SavedStateCache::copyLatest (juce::MemoryBlock& dest) const
{
    const juce::ScopedLock sl (latestLock);
    dest = latest;
}

void SavedStateCache::timerCallback()
{
    poll (juce::Time::getMillisecondCounterHiRes());
}

void SavedStateCache::poll (double now)
{
    const auto counter = changeCounter.load (std::memory_order_relaxed);

    if (counter != seenCounter)
    {
        seenCounter = counter;
        lastChangeMs = now;

        if (! pending)
            firstPendingMs = now;

        pending = true;
    }

    if (pending && (now - lastChangeMs >= quietTimeMs || now - firstPendingMs >= longestDelayMs))
        captureNow();
}
