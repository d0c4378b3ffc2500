// Built with ThreadSanitizer: a writer publishes numbered tables while a reader
// acquires them. Every copy the reader sees must be whole (all fields from one
// publish), the numbers must never go back, and the last publish must arrive.
#include "engine/chords/ChordSnapshotBuffer.h"

#include <gtest/gtest.h>
#include <atomic>
#include <thread>

namespace
{
// The number goes into every field that isWhole checks, and the sizes follow from it. For example,
// 17 gives each slot 3 notes (17 % 15 + 1) of note 17, and slotNotes[0] 1 note (17 % 16).
void stamp (ChordTable& table, int number)
{
    table.globalTransposeCount = number;

    for (auto& slot : table.getSlots())
    {
        slot.transposeCount = number;
        slot.notes.assign ((size_t) (number % 15 + 1), ChordNote (number % 128, 1, 0));
    }

    table.slotNotes[0].assign ((size_t) (number % 16), ChordNote (number % 128, 2, 0));
}

bool isWhole (const ChordTable& table)
{
    const auto number = table.globalTransposeCount;

    // Publishes start at 1, so a table holding 0 is one the writer has not stamped yet.
    if (number == 0)
        return true; // not yet stamped

    if (table.slotNotes[0].size() != (size_t) (number % 16))
        return false;

    for (auto& note : table.slotNotes[0])
        if (note.noteNumber != number % 128)
            return false;

    for (auto& slot : table.getSlots())
    {
        if (slot.transposeCount != number || slot.notes.size() != (size_t) (number % 15 + 1))
            return false;

        for (auto& note : slot.notes)
            if (note.noteNumber != number % 128)
                return false;
    }

    return true;
}
}

TEST (ChordSnapshotBufferStress, ReaderSeesWholeCopiesInOrderAndTheLastOne)
{
    constexpr int publishes = 20000;

    ChordSnapshotBuffer buffer;
    std::atomic<bool> writerDone { false };
    std::atomic<int> brokenCopies { 0 };
    std::atomic<int> wentBack { 0 };
    int lastSeen = 0;

    std::thread reader ([&] {
        for (;;)
        {
            // The flag is read before the table is acquired. So when it is already set, this
            // acquire comes after the final publish.
            const auto done = writerDone.load (std::memory_order_acquire);
            auto* table = buffer.acquireLatest();
            const auto number = table->globalTransposeCount;

            if (! isWhole (*table))
                ++brokenCopies;

            // lastSeen is touched only by the reader until the join, so it needs no atomic.
            if (number < lastSeen)
                ++wentBack;

            lastSeen = number;

            // The loop leaves only when the writer had finished before this acquire and nothing
            // newer is waiting. The copy just checked is then the last publish.
            if (done && ! buffer.hasNewData())
                break;
        }
    });

    for (int i = 1; i <= publishes; ++i)
    {
        stamp (buffer.getLive(), i);
        buffer.publish();
    }

    writerDone.store (true, std::memory_order_release);
    reader.join();

    EXPECT_EQ (brokenCopies.load(), 0);
    EXPECT_EQ (wentBack.load(), 0);
    // The join makes the reader's last write to lastSeen visible here.
    EXPECT_EQ (lastSeen, publishes);
}
