#pragma once

#include <juce_data_structures/juce_data_structures.h>

#include <atomic>
#include <condition_variable>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

/** The processor's state as hosts see it from any thread (on Linux no host
    call ever arrives on a plug-in's own message thread).

    The state belongs to the message thread, which captures the whole tree here
    whenever it saves or loads. Changes beyond the own parameters are counted
    lock-free from any thread, the audio thread included. A thread that asks
    for the state gets the latest capture with the own parameters written
    fresh from their atomics; when a counted change is not in that capture yet,
    the message thread is asked to capture again and the caller waits for it,
    at most getLongestWaitMs(), before it takes the last capture (a fallback,
    counted).

    A state restored from another thread waits in a queue for the message
    thread, which loads the queue in order; until it has, the restored state
    stands in for the state.

    Audio thread: markChanged() only. The waits never hold a lock that the
    message thread needs.
*/
class SavedStateCache
{
public:
    struct Sources
    {
        /** Message thread: the whole state tree. */
        std::function<juce::ValueTree()> captureState;

        /** Any thread: the live values of the parameters, as the child of the
            state tree that holds them (it replaces that child in every copy served).
        */
        std::function<juce::ValueTree()> captureParameters;

        /** Any thread: sets the parameters from a restored state tree, at once. */
        std::function<void (const juce::ValueTree&)> loadParameters;

        /** Message thread: loads a restored tree but for its parameters, which
            were set when it arrived.
        */
        std::function<void (const juce::ValueTree&)> loadState;

        /** The stand-in for the state while restored trees wait: the state
            given as it was, with the restored one laid over it.
        */
        std::function<juce::ValueTree (const juce::ValueTree& current, const juce::ValueTree& restored)> mergeRestored;
    };

    explicit SavedStateCache (Sources sources);
    ~SavedStateCache();

    /** Any thread, the audio thread included: something the state holds beyond
        the own parameters has changed. No lock, no allocation.
    */
    void markChanged() noexcept { changeCount.fetch_add (1, std::memory_order_acq_rel); }

    //==============================================================================
    /** Message thread: loads the restored trees still waiting, then captures the
        whole state, which it returns.
    */
    juce::ValueTree captureNow();

    /** Any thread: the current state as a host block. The message thread (or a
        thread that has locked it) captures first; any other thread waits at
        most getLongestWaitMs() for the message thread when the last capture
        misses a change. False when it had to fall back to that capture.
    */
    bool copyCurrent (juce::MemoryBlock& dest);

    /** True on the message thread and on a thread that holds its lock: there
        the state may be used directly.
    */
    static bool mayUseStateHere();

    //==============================================================================
    /** Any thread: sets the parameters of a restored tree at once, makes the
        tree the stand-in and queues the rest of it for the message thread. On
        the message thread it is loaded at once; elsewhere this waits at most
        getLongestWaitMs() for that. True when the tree has been loaded.
    */
    bool restore (const juce::ValueTree& restored);

    //==============================================================================
    /** How many requests took the last capture because the message thread did
        not answer in time.
    */
    int getFallbackCount() const noexcept { return fallbacks.load(); }

    /** How many captures have been asked of the message thread (one at a time). */
    int getCaptureRequestCount() const noexcept { return captureRequests.load(); }

    /** How many waits of other threads, for a copy or a restore, ran to the
        longest wait before the message thread answered.
    */
    int getExpiredWaitCount() const noexcept { return expiredWaits.load(); }

    static constexpr int defaultLongestWaitMs = 500;

    int getLongestWaitMs() const noexcept { return longestWaitMs.load(); }
    void setLongestWaitMs (int milliseconds) noexcept { longestWaitMs = juce::jmax (0, milliseconds); }

private:
    using Clock = std::chrono::steady_clock;

    struct WaitingTree
    {
        juce::uint64 ticket;
        juce::ValueTree tree;
    };

    bool isCapturedLocked (juce::uint32 wanted) const noexcept;
    void requestCaptureLocked();

    /** Asks for a capture (once) and waits for progress until the deadline;
        false when there is nothing to wait for or the time ran out.
    */
    bool waitForProgressLocked (std::unique_lock<std::mutex>& l, Clock::time_point until);
    juce::uint64 loadWaitingTrees();
    void writeBlock (const juce::ValueTree& base, juce::ValueTree parameters, juce::MemoryBlock& dest) const;
    Clock::time_point deadline() const;

    const Sources sources;
    std::atomic<juce::uint32> changeCount { 0 };
    std::atomic<int> fallbacks { 0 }, captureRequests { 0 }, expiredWaits { 0 };
    std::atomic<int> longestWaitMs { defaultLongestWaitMs };

    // Held while the parameters are set from a restored tree and while they
    // are read for a copy, so that a copy sees a restore whole or not at all.
    // Taken before lock, never while waiting.
    juce::CriticalSection parameterLock;

    mutable std::mutex lock;
    std::condition_variable progress; // a capture or a load has finished
    juce::ValueTree latest;           // never changed once stored: readers share it
    juce::uint32 latestStamp = 0;
    bool captureRequested = false;
    std::vector<WaitingTree> waiting;
    juce::ValueTree standIn;
    juce::uint64 nextTicket = 1, loadedTicket = 0;
    bool loadingWaitingTrees = false; // message thread only

    // Lets a posted request find out that this cache is gone.
    std::shared_ptr<SavedStateCache*> selfToken;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SavedStateCache)
};
