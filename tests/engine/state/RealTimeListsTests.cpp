/*
 * Tests the copy-out calls of RealTimeLists. A copy replaces the whole destination and leaves it
 * room for the full capacity. After one copy, later filling, copying and clearing allocate
 * nothing, as an allocation counter shows.
 */
#include "common/AllocationCounter.h"
#include "engine/state/RealTimeLists.h"

#include <gtest/gtest.h>

TEST (RealTimeLists, CopyIntoReplacesTheWholeListAndKeepsItsRoom)
{
    RealTimeLists lists;
    lists.setSoundingChord ({ { 60, 2, 0 }, { 64, 3, 1 }, { 67, 4, -2 } });
    lists.setCollectedChord ({ { 62, 2, 0 } });

    // Stale content longer than the list must not survive the copy.
    ChordNoteList home (5, ChordNote (40, 9, 9));
    ChordNoteList target;
    // The five stale notes are gone afterwards, not merged with the copied ones.
    lists.copySoundingChordInto (home);
    lists.copyCollectedChordInto (target);

    EXPECT_EQ (home, (ChordNoteList { { 60, 2, 0 }, { 64, 3, 1 }, { 67, 4, -2 } }));
    EXPECT_EQ (target, (ChordNoteList { { 62, 2, 0 } }));
    EXPECT_GE ((int) target.capacity(), RealTimeLists::capacity);

    lists.clearCollectedChord();
    lists.copyCollectedChordInto (target);
    EXPECT_TRUE (target.empty());
}

TEST (RealTimeLists, CopyIntoAKeptListAllocatesNothingAfterTheFirstCopy)
{
    RealTimeLists lists;
    ChordNoteList home, target;
    // These first copies give home and target their room before counting starts.
    lists.copySoundingChordInto (home);
    lists.copyCollectedChordInto (target);

    ChordNoteList full, none;

    // Exactly capacity notes, on channels 2 to 16.
    for (int i = 0; i < RealTimeLists::capacity; ++i)
        full.push_back ({ 40 + i, 2 + i % 15, 0 });

    AllocationCounter counter;

    for (int round = 0; round < 4; ++round)
    {
        lists.setSoundingChord (full);
        lists.setCollectedChord (none);
        lists.copySoundingChordInto (home);
        lists.copyCollectedChordInto (target);
        lists.clearSoundingChord();
        lists.copySoundingChordInto (home);
    }

    // Four rounds of set, copy and clear must not allocate at all.
    EXPECT_EQ (counter.getCount(), 0);
    EXPECT_TRUE (home.empty());
}
