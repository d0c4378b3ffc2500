#pragma once

#include <juce_core/juce_core.h>

#include <atomic>
#include <vector>

namespace Zel::Midi
{

/** Records handed from the audio thread to the message thread for the monitor.

    Each record is a tag plus a run of values. The audio side appends into
    vectors whose room is reserved at construction, so it never allocates;
    records that find the room used up are counted and dropped. The message
    thread swaps the pending records out under the lock (all the time the audio
    thread can ever wait for) and reads them after releasing it.
*/
template <typename Tag, typename Value>
class PendingRecords
{
public:
    PendingRecords (int maxRecordsToUse, int maxValuesToUse)
        : maxRecords (maxRecordsToUse)
        , maxValues (maxValuesToUse)
    {
        for (auto* batch : { &pending, &draining })
        {
            batch->records.reserve ((size_t) maxRecords);
            batch->values.reserve ((size_t) maxValues);
        }
    }

    /** The lock the audio side holds while it appends. */
    juce::CriticalSection& getLock() noexcept { return lock; }

    /** Audio thread, with getLock() held: appends one record, or counts it as
        dropped when the reserved room would not hold it.
    */
    void appendLocked (Tag tag, const Value* values, int count) noexcept
    {
        count = values != nullptr ? juce::jmax (0, count) : 0;

        if ((int) pending.records.size() >= maxRecords || (int) pending.values.size() + count > maxValues)
        {
            dropped.fetch_add (1);
            return;
        }

        pending.records.push_back ({ tag, (int) pending.values.size(), count });

        if (count > 0)
            pending.values.insert (pending.values.end(), values, values + count);
    }

    /** Message thread: takes every pending record, in order, and calls
        visit (tag, values, count) for each after the audio side's lock is released.
    */
    template <typename Visitor>
    void drain (Visitor&& visit)
    {
        const juce::ScopedLock dl (drainLock);

        {
            const juce::ScopedLock sl (lock);
            std::swap (pending, draining);
        }

        for (const auto& record : draining.records)
            visit (record.tag, draining.values.data() + record.offset, record.count);

        draining.records.clear();
        draining.values.clear();
    }

    /** Records dropped so far because the room was used up. */
    int getNumDropped() const noexcept { return dropped.load(); }

private:
    struct Record
    {
        Tag tag;
        int offset; // into values
        int count;
    };

    struct Batch
    {
        std::vector<Record> records;
        std::vector<Value> values;
    };

    const int maxRecords, maxValues;
    juce::CriticalSection lock; // shared with the audio thread: held only to append or to swap
    Batch pending;              // guarded by lock
    juce::CriticalSection drainLock;
    Batch draining; // guarded by drainLock; never touched by the audio thread
    std::atomic<int> dropped { 0 };

    JUCE_DECLARE_NON_COPYABLE (PendingRecords)
};

} // namespace Zel::Midi
