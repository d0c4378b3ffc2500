#include "engine/state/SavedStateCache.h"

#include <juce_audio_processors/juce_audio_processors.h>

SavedStateCache::SavedStateCache (Sources s)
    : sources (std::move (s))
    , selfToken (std::make_shared<SavedStateCache*> (this))
{
}

SavedStateCache::~SavedStateCache()
{
    *selfToken = nullptr;
}

//==============================================================================
juce::ValueTree SavedStateCache::captureNow()
{
    const auto loaded = loadWaitingTrees();

    // Every change counted before this point is in the tree saved after it.
    const auto stamp = changeCount.load (std::memory_order_acquire);
    auto tree = sources.captureState();

    {
        const std::lock_guard<std::mutex> l (lock);
        latest = tree;
        latestStamp = stamp;
        captureRequested = false;

        // Tickets rise in queue order, so every tree up to loaded has been applied and is dropped;
        // later ones stay for the next capture.
        if (loaded > loadedTicket)
        {
            loadedTicket = loaded;
            waiting.erase (std::remove_if (waiting.begin(), waiting.end(), [loaded] (auto& w) { return w.ticket <= loaded; }),
                           waiting.end());
        }

        if (waiting.empty())
            standIn = {};
    }

    progress.notify_all();
    return tree;
}

juce::uint64 SavedStateCache::loadWaitingTrees()
{
    // A load may end up asking for the state again on this thread: that capture
    // leaves the loading to the one in progress, which also takes the trees
    // queued meanwhile.
    if (loadingWaitingTrees)
        return 0;

    const juce::ScopedValueSetter<bool> loading (loadingWaitingTrees, true);
    juce::uint64 last = 0;

    // Repeats until a pass finds nothing new, so trees restored while loadState runs are loaded
    // too. loadState runs outside the lock, so restoring threads can still queue.
    for (;;)
    {
        std::vector<WaitingTree> batch;

        {
            const std::lock_guard<std::mutex> l (lock);

            for (auto& w : waiting)
                if (w.ticket > last)
                    batch.push_back (w);
        }

        if (batch.empty())
            return last;

        for (auto& w : batch)
            sources.loadState (w.tree);

        last = batch.back().ticket;
    }
}

// Example: latestStamp 2 and wanted 0xFFFFFFFF differ by 3 after wrapping, a positive distance, so
// the capture counts.
bool SavedStateCache::isCapturedLocked (juce::uint32 wanted) const noexcept
{
    // Counts wrap around: compare by distance.
    return (juce::int32) (latestStamp - wanted) >= 0;
}

void SavedStateCache::requestCaptureLocked()
{
    if (captureRequested)
        return;

    std::weak_ptr<SavedStateCache*> token = selfToken;

    // If the post fails, captureRequested stays false: the waiter gives up at once, and a later
    // call may try again.
    captureRequested = juce::MessageManager::callAsync ([token] {
        if (auto alive = token.lock())
            if (auto* self = *alive)
                self->captureNow();
    });

    if (captureRequested)
        ++captureRequests;
}

bool SavedStateCache::waitForProgressLocked (std::unique_lock<std::mutex>& l, Clock::time_point until)
{
    requestCaptureLocked();

    if (! captureRequested)
        return false;

    // wait_until releases the mutex while blocked, so captureNow can take it. Any wake returns
    // true, and the caller's loop rechecks its condition.
    if (progress.wait_until (l, until) == std::cv_status::timeout)
    {
        ++expiredWaits;
        return false;
    }

    return true;
}

SavedStateCache::Clock::time_point SavedStateCache::deadline() const
{
    return Clock::now() + std::chrono::milliseconds (longestWaitMs.load());
}

//==============================================================================
bool SavedStateCache::mayUseStateHere()
{
    auto* mm = juce::MessageManager::getInstanceWithoutCreating();
    return mm != nullptr && mm->currentThreadHasLockedMessageManager();
}

bool SavedStateCache::copyCurrent (juce::MemoryBlock& dest)
{
    auto current = true;

    if (mayUseStateHere())
    {
        captureNow();
    }
    else
    {
        const auto wanted = changeCount.load (std::memory_order_acquire);
        const auto until = deadline();
        std::unique_lock<std::mutex> l (lock);

        while (! standIn.isValid() && ! isCapturedLocked (wanted))
            if (! waitForProgressLocked (l, until))
                break;

        current = standIn.isValid() || isCapturedLocked (wanted);
    }

    if (! current)
        ++fallbacks;

    juce::ValueTree base, parameters;

    {
        // parameterLock spans choosing the base and reading the parameters, so a restore lands
        // wholly before or wholly after both.
        const juce::ScopedLock pl (parameterLock);

        {
            const std::lock_guard<std::mutex> l (lock);
            base = standIn.isValid() ? standIn : latest;
        }

        parameters = sources.captureParameters();
    }

    writeBlock (base, parameters, dest);
    return current;
}

void SavedStateCache::writeBlock (const juce::ValueTree& base, juce::ValueTree parameters, juce::MemoryBlock& dest) const
{
    dest.reset();
    auto xml = base.createXml();

    if (xml == nullptr)
        return;

    if (parameters.isValid())
        if (auto* old = xml->getChildByName (parameters.getType().toString()))
            xml->replaceChildElement (old, parameters.createXml().release());

    juce::AudioProcessor::copyXmlToBinary (*xml, dest);
}

//==============================================================================
bool SavedStateCache::restore (const juce::ValueTree& restored)
{
    juce::uint64 ticket = 0;

    {
        const juce::ScopedLock pl (parameterLock);
        // The parameters are set before the tree is queued, so copies show them before the rest
        // loads.
        sources.loadParameters (restored);

        const std::lock_guard<std::mutex> l (lock);
        standIn = sources.mergeRestored (standIn.isValid() ? standIn : latest, restored);
        ticket = nextTicket++;
        waiting.push_back ({ ticket, restored });
    }

    if (mayUseStateHere())
    {
        captureNow();
        return true;
    }

    const auto until = deadline();
    std::unique_lock<std::mutex> l (lock);

    while (loadedTicket < ticket)
        if (! waitForProgressLocked (l, until))
            break;

    return loadedTicket >= ticket;
}
