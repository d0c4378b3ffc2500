/*
 * Drives LearnState through its whole learn cycle and checks the results. Starting a chord or
 * trigger learn on a slot sets the target and clears notes collected before. Advancing or
 * finishing a chord either moves on to the next slot (with learn-all) or ends the learn. Toggled
 * notes form a bounded list of the newest notes. Finished chords are kept with their slot and a
 * rising sequence number, and the editor reads them back by the last sequence it has already seen.
 */
#include "engine/chords/LearnState.h"

#include <gtest/gtest.h>

TEST (LearnState, StartsIdle)
{
    LearnState s;
    // A target of -1 means nothing is being learned.
    EXPECT_EQ (s.getLearnTarget(), -1);
    EXPECT_FALSE (s.isLearning());
    EXPECT_FALSE (s.isChordLearn());
    EXPECT_FALSE (s.isTriggerLearn());
    EXPECT_TRUE (s.copyLearnedNotes().empty());
    EXPECT_TRUE (s.skipRename);
    EXPECT_EQ (s.getFinishedChordCount(), 0);
}

TEST (LearnState, StartAndStop)
{
    LearnState s;
    s.toggleLearnedNote (60);
    // Starting a chord learn drops the 60 toggled before it, so each learn begins with no notes.
    s.startChordLearn (3);
    EXPECT_TRUE (s.copyLearnedNotes().empty());
    EXPECT_TRUE (s.isChordLearn());
    EXPECT_TRUE (s.isLearningChord (3));
    EXPECT_FALSE (s.isLearningChord (2));

    s.setLearnAll();
    // Starting a trigger learn clears the learn-all flag set just before it.
    s.startTriggerLearn (5);
    EXPECT_FALSE (s.isLearnAll());
    EXPECT_TRUE (s.isTriggerLearn());
    EXPECT_TRUE (s.isLearningTrigger (5));
    EXPECT_EQ (s.getTriggerLearnSlot(), 5);

    // Stopping returns this value for a trigger learn on slot 5, and then the target goes back to
    // -1.
    EXPECT_EQ (s.stopLearn(), 1005);
    EXPECT_FALSE (s.isLearning());
    EXPECT_EQ (s.getLearnTarget(), -1);
}

TEST (LearnState, AdvanceWalksTheSlotsWithLearnAll)
{
    LearnState s;
    s.startChordLearn (6);
    s.setLearnAll();
    s.toggleLearnedNote (60);
    // With learn-all, advancing moves from slot 6 to 7 and empties the collected notes for the
    // next slot.
    s.advanceLearn();
    EXPECT_EQ (s.getLearnTarget(), 7);
    EXPECT_TRUE (s.copyLearnedNotes().empty());

    // Advancing from slot 7 ends the learn instead of moving on, so the walk stops there.
    s.advanceLearn();
    EXPECT_EQ (s.getLearnTarget(), -1);
    EXPECT_FALSE (s.isLearning());

    s.startChordLearn (2); // without learn-all one advance ends the learn
    s.advanceLearn();
    EXPECT_FALSE (s.isLearning());
}

TEST (LearnState, ToggleKeepsTheFifteenMostRecent)
{
    LearnState s;
    s.toggleLearnedNote (60);
    s.toggleLearnedNote (64);
    // Toggling 60 a second time removes it, which leaves only 64. The event count still counts all
    // three toggles.
    s.toggleLearnedNote (60);
    EXPECT_EQ (s.copyLearnedNotes(), std::vector<int> { 64 });
    EXPECT_EQ (s.learnEventCount.load(), 3);

    for (int n = 70; n < 86; ++n)
        s.toggleLearnedNote (n);

    // The list held 64, and 16 more notes (70 to 85) were toggled, 17 in all. Only the newest 15
    // remain: 64 and 70 drop out, so the list runs from 71 to 85.
    const auto notes = s.copyLearnedNotes();
    ASSERT_EQ (notes.size(), 15u);
    EXPECT_EQ (notes.front(), 71);
    EXPECT_EQ (notes.back(), 85);
}

TEST (LearnState, FinishedChordsKeepTheirSlotAndOrder)
{
    LearnState s;
    s.startChordLearn (0);
    s.setLearnAll();

    for (int slot = 0; slot < 3; ++slot)
    {
        s.toggleLearnedNote (60 + slot);
        s.toggleLearnedNote (64 + slot);
        s.finishChord();
    }

    // Each of the three finishChord calls stored the notes and, with learn-all on, advanced the
    // target: 0 to 1, 1 to 2, 2 to 3.
    EXPECT_EQ (s.getLearnTarget(), 3);
    EXPECT_TRUE (s.copyLearnedNotes().empty());
    EXPECT_EQ (s.getFinishedChordCount(), 3);

    const auto all = s.copyFinishedChordsSince (0);
    ASSERT_EQ (all.size(), 3u);

    for (int i = 0; i < 3; ++i)
    {
        EXPECT_EQ (all[(size_t) i].slot, i);
        // Sequence numbers start at 1, so the chord for slot i has sequence i + 1.
        EXPECT_EQ (all[(size_t) i].sequence, i + 1);
        EXPECT_EQ (all[(size_t) i].notes, (std::vector<int> { 60 + i, 64 + i }));
    }

    // copyFinishedChordsSince returns only chords whose sequence is above the argument. Since 2
    // leaves just sequence 3, and since 3 leaves nothing.
    EXPECT_EQ (s.copyFinishedChordsSince (2).size(), 1u);
    EXPECT_TRUE (s.copyFinishedChordsSince (3).empty());

    // Only the newest ones are kept when the editor falls far behind.
    for (int i = 0; i < 40; ++i)
    {
        s.startChordLearn (1);
        s.toggleLearnedNote (i);
        s.finishChord();
    }

    // Forty more chords take sequences 4 to 43. Only finishedCapacity of them are kept, and the
    // newest comes last.
    const auto newest = s.copyFinishedChordsSince (0);
    ASSERT_EQ ((int) newest.size(), LearnState::finishedCapacity);
    EXPECT_EQ (newest.back().sequence, 43);
    EXPECT_EQ (newest.back().notes, std::vector<int> { 39 });
}
