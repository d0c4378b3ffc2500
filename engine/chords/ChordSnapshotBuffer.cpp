#include "engine/chords/ChordSnapshotBuffer.h"

ChordSnapshotBuffer::ChordSnapshotBuffer() = default;

void ChordSnapshotBuffer::publish()
{
    copies[writeIndex].copyContentFrom (live);

    // Release makes the copy visible with the index; acquire hands back a copy
    // that the reader has let go of.
    const auto previous = latest.exchange (writeIndex | newDataFlag, std::memory_order_acq_rel);
    writeIndex = previous & indexMask;
}

ChordTable* ChordSnapshotBuffer::acquireLatest() noexcept
{
    if ((latest.load (std::memory_order_relaxed) & newDataFlag) != 0)
    {
        const auto previous = latest.exchange (readIndex, std::memory_order_acq_rel);
        readIndex = previous & indexMask;
    }

    readSlot = &copies[readIndex];
    return readSlot;
}

bool ChordSnapshotBuffer::hasNewData() const noexcept
{
    return (latest.load (std::memory_order_acquire) & newDataFlag) != 0;
}
