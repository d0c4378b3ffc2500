#pragma once

#include "engine/chords/ChordTable.h"

#include <atomic>

/** Carries the chords from the message thread, where the live table is edited,
    to the audio thread, which must never wait.

    A triple buffer: the writer fills its own copy and swaps it with the shared
    "latest" index in one atomic exchange; the reader, when a new copy is
    flagged, swaps its copy with the latest in one atomic exchange. So the reader
    never sees a copy that is being written, never misses the newest publish and
    never waits.
*/
class ChordSnapshotBuffer
{
public:
    ChordSnapshotBuffer();
    ~ChordSnapshotBuffer() = default;

    /** Message thread only: copies the live table into the writer's copy and
        makes it the newest. Allocates (vector copies).
    */
    void publish();

    /** Audio thread only: takes the newest published copy when there is one and
        returns the copy now being read. Wait-free, allocation-free.
    */
    ChordTable* acquireLatest() noexcept;

    /** True while a publish has not been taken by acquireLatest. */
    bool hasNewData() const noexcept;

    /** The table that the message thread edits. */
    ChordTable& getLive() noexcept { return live; }
    const ChordTable& getLive() const noexcept { return live; }

    /** The copy the reader holds; null before the first acquire. Audio thread. */
    ChordTable* getReadSlot() const noexcept { return readSlot; }

    /** Indices of the three copies, for tests and diagnostics. */
    int getReadIndex() const noexcept { return readIndex; }
    int getWriteIndex() const noexcept { return writeIndex; }
    int getLatestIndex() const noexcept { return latest.load (std::memory_order_acquire) & indexMask; }

private:
    static constexpr int newDataFlag = 4;
    static constexpr int indexMask = 3;

    /** Index of the newest copy, plus newDataFlag until the reader takes it. */
    std::atomic<int> latest { 2 };
    ChordTable* readSlot = nullptr; // reader's own
    ChordTable live;
    int writeIndex = 1; // writer's own
    int readIndex = 0;  // reader's own
    ChordTable copies[3];

    static_assert (std::atomic<int>::is_always_lock_free, "the audio thread must not wait");

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordSnapshotBuffer)
};
