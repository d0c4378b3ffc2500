/*
 * Tests ChordDisplayModel, which on each refresh reads the published play mode and performance and
 * exposes slot indices, note pointers, chord names and flags for the display. The first group
 * drives it through a ModelFixture whose play, store and setMode calls set that published state
 * directly. It covers FIXED neighbours, VELTRO bend targets, REAL TIME lists, unknown mode
 * numbers, the change counter and allocation-free refreshes. The second group builds the model
 * over a ProcessorHarness, so the processor's engine produces the state from MIDI, including
 * triggers on keys 0 and 127. Note pointers are compared by address, which pins down where each
 * mode's notes come from.
 */
#include "common/AllocationCounter.h"
#include "common/ProcessorHarness.h"
#include "editor/DisplayTestKit.h"

#include <gtest/gtest.h>

using DisplayTest::ModelFixture;
using DisplayTest::notes;

//==============================================================================
TEST (ChordDisplayModel, LooksUpSlotsOnlyForTriggersWithChords)
{
    ModelFixture f;
    f.store (3, {}); // slot 3 keeps its trigger 41 but has no chord

    // A trigger maps to a slot only while that slot holds a chord: 38 and 40 do, 41 lost its chord
    // above, and 36, -1, 128 and 1000 reach no slot with a chord.
    const struct
    {
        int trigger, slot;
    } cases[] = { { 38, 1 }, { 40, 2 }, { 41, -1 }, { 36, -1 }, { -1, -1 }, { 128, -1 }, { 1000, -1 } };

    for (auto& c : cases)
        EXPECT_EQ (f.model.slotIndexOf (c.trigger), c.slot) << c.trigger;

    EXPECT_EQ (f.model.nameOfSlot (1), f.slot (1).chordName);
    // Indices -1 and 8 both give an empty name rather than failing.
    EXPECT_TRUE (f.model.nameOfSlot (-1).isEmpty());
    EXPECT_TRUE (f.model.nameOfSlot (8).isEmpty());
}

TEST (ChordDisplayModel, FixedShowsTheSoundingChordWithBothNeighboursAndKeepsItsNameAfterRelease)
{
    ModelFixture f;
    // Slot 2 lies between 38 below and 41 above. play takes the sounding, up and down triggers in
    // that order.
    ASSERT_EQ (f.slot (2).upNeighbour, 41);
    ASSERT_EQ (f.slot (2).downNeighbour, 38);

    f.play (40, 41, 38);
    f.model.refresh();

    EXPECT_EQ (f.model.getMode(), PlayMode::fixed);
    EXPECT_EQ (f.model.getCurrentSlot(), 2);
    EXPECT_EQ (f.model.getUpSlot(), 3);
    EXPECT_EQ (f.model.getDownSlot(), 1);
    // FIXED points the current notes at the slot's played voicing and the up and down notes at the
    // targets stored in that same slot.
    EXPECT_EQ (f.model.getCurrentNotes(), &f.slot (2).playedVoicing);
    EXPECT_EQ (f.model.getUpNotes(), &f.slot (2).upTarget);
    EXPECT_EQ (f.model.getDownNotes(), &f.slot (2).downTarget);
    EXPECT_EQ (f.model.getCurrentName(), f.slot (2).chordName);
    EXPECT_EQ (f.model.getUpName(), f.slot (3).chordName);
    EXPECT_EQ (f.model.getDownName(), f.slot (1).chordName);
    EXPECT_TRUE (f.model.getCurrentName().isNotEmpty());
    EXPECT_NE (f.model.getUpName(), f.model.getDownName());

    // Release: the targets go, the last chord's name and colour stay.
    f.play (-1, -1, -1);
    f.model.refresh();

    // After release the slot and name stay, but every note pointer and both target slots are
    // cleared.
    EXPECT_EQ (f.model.getCurrentSlot(), 2);
    EXPECT_EQ (f.model.getCurrentName(), f.slot (2).chordName);
    EXPECT_EQ (f.model.getUpSlot(), -1);
    EXPECT_EQ (f.model.getDownSlot(), -1);
    EXPECT_EQ (f.model.getCurrentNotes(), nullptr);
    EXPECT_EQ (f.model.getUpNotes(), nullptr);
    EXPECT_EQ (f.model.getDownNotes(), nullptr);
    EXPECT_TRUE (f.model.getUpName().isEmpty());
    EXPECT_TRUE (f.model.getDownName().isEmpty());
    EXPECT_FALSE (f.model.isChordSounding());
}

TEST (ChordDisplayModel, FixedWithOneChordHasNoTargets)
{
    ModelFixture f;
    // Once slots 1 and 3 are cleared, slot 2's neighbour is its own trigger 40, so there is no
    // distinct target on either side.
    f.store (1, {});
    f.store (3, {});
    ASSERT_EQ (f.slot (2).upNeighbour, 40);

    f.play (40, 40, 40);
    f.model.refresh();

    EXPECT_EQ (f.model.getCurrentSlot(), 2);
    EXPECT_EQ (f.model.getCurrentNotes(), &f.slot (2).playedVoicing);
    EXPECT_EQ (f.model.getUpNotes(), nullptr);
    EXPECT_EQ (f.model.getDownNotes(), nullptr);
    EXPECT_EQ (f.model.getUpSlot(), -1);
    EXPECT_EQ (f.model.getDownSlot(), -1);
    EXPECT_TRUE (f.model.getUpName().isEmpty());
    EXPECT_TRUE (f.model.getDownName().isEmpty());
}

TEST (ChordDisplayModel, VeltroShowsTheOneBendTargetOnBothSides)
{
    ModelFixture f;
    f.play (40, 41, 38);
    f.model.refresh();
    // Kept so the VELTRO refresh can be shown to leave the down pointer as FIXED set it.
    const auto* fixedDown = f.model.getDownNotes();

    // Sounding voices of 40, bending to 41, representing the home chord 38.
    f.setMode (PlayMode::veltro);
    // The fourth argument is the home trigger. The sounding slot (2) and the current slot (the
    // home, 1) differ, and the single target slot 3 fills both the up and down slots and names.
    f.play (40, 41, -1, 38);
    f.perf().bendEnded = true;
    f.model.refresh();

    EXPECT_EQ (f.model.getMode(), PlayMode::veltro);
    EXPECT_EQ (f.model.getSoundingSlot(), 2);
    // VELTRO takes notes from the table's slotNotes, not from a slot's played voicing.
    EXPECT_EQ (f.model.getCurrentNotes(), &f.table.slotNotes[2]);
    EXPECT_EQ (f.model.getUpNotes(), &f.table.slotNotes[3]);
    EXPECT_EQ (f.model.getUpSlot(), 3);
    EXPECT_EQ (f.model.getDownSlot(), 3);
    EXPECT_EQ (f.model.getCurrentSlot(), 1);
    EXPECT_EQ (f.model.getCurrentName(), f.slot (1).chordName);
    EXPECT_EQ (f.model.getUpName(), f.slot (3).chordName);
    EXPECT_EQ (f.model.getDownName(), f.slot (3).chordName);
    EXPECT_EQ (f.model.getDownNotes(), fixedDown); // only FIXED views read it
    EXPECT_TRUE (f.model.hasBendEnded());

    // No target chosen yet: no target at all.
    f.play (40, -1, -1, 40);
    f.model.refresh();
    // The home trigger is 40 here, so the current slot is 2.
    EXPECT_EQ (f.model.getCurrentSlot(), 2);
    EXPECT_EQ (f.model.getUpNotes(), nullptr);
    EXPECT_EQ (f.model.getUpSlot(), -1);
    EXPECT_TRUE (f.model.getUpName().isEmpty());
    EXPECT_TRUE (f.model.getDownName().isEmpty());

    // Nothing sounds: no notes, but the home name follows the home trigger.
    f.play (-1, -1, -1, -1);
    f.model.refresh();
    // With home -1 the current slot is -1 and the name is empty.
    EXPECT_EQ (f.model.getCurrentNotes(), nullptr);
    EXPECT_EQ (f.model.getSoundingSlot(), -1);
    EXPECT_EQ (f.model.getCurrentSlot(), -1);
    EXPECT_TRUE (f.model.getCurrentName().isEmpty());
}

TEST (ChordDisplayModel, RealTimeNamesTheListsAndKeepsTheHomeNameAfterTheChordEnds)
{
    ModelFixture f;
    f.play (40, 41, 38);
    f.model.refresh();

    ChordNameDictionary dictionary;
    const auto home = notes ({ 60, 64, 67 });
    const auto target = notes ({ 62, 65, 69 }, 1);

    f.setMode (PlayMode::realTime);
    // Held by reference, so each later change to the lists is seen by the next refresh.
    auto& lists = f.perf().rtLists;
    lists.setSoundingChord (home);
    lists.setCollectedChord (target);
    lists.collectingHome = false;
    f.model.refresh();

    EXPECT_EQ (f.model.getMode(), PlayMode::realTime);
    EXPECT_EQ (f.model.getHomeNotes(), home);
    EXPECT_EQ (f.model.getTargetNotes(), target);
    // In REAL TIME the current and up pointers point at the model's own home and target lists.
    EXPECT_EQ (f.model.getCurrentNotes(), &f.model.getHomeNotes());
    EXPECT_EQ (f.model.getUpNotes(), &f.model.getTargetNotes());
    EXPECT_FALSE (f.model.isCollectingHome());
    EXPECT_EQ (f.model.getCurrentName(), dictionary.nameChord (home));
    EXPECT_EQ (f.model.getUpName(), dictionary.nameChord (target));
    // The one collected chord names both sides.
    EXPECT_EQ (f.model.getDownName(), f.model.getUpName());
    EXPECT_NE (f.model.getCurrentName(), f.model.getUpName());

    // The slot indices stay those of the last FIXED refresh (the names' colours).
    EXPECT_EQ (f.model.getCurrentSlot(), 2);
    EXPECT_EQ (f.model.getUpSlot(), 3);
    EXPECT_EQ (f.model.getDownSlot(), 1);

    // A changed collected chord is named again.
    lists.setCollectedChord (notes ({ 65, 69, 72 }));
    f.model.refresh();
    EXPECT_EQ (f.model.getUpName(), dictionary.nameChord (notes ({ 65, 69, 72 })));

    // Clearing the collected chord removes the target's notes and both names.
    lists.clearCollectedChord();
    f.model.refresh();
    EXPECT_EQ (f.model.getUpNotes(), nullptr);
    EXPECT_TRUE (f.model.getUpName().isEmpty());
    EXPECT_TRUE (f.model.getDownName().isEmpty());

    lists.clearSoundingChord();
    lists.collectingHome = true;
    f.model.refresh();
    EXPECT_TRUE (f.model.getHomeNotes().empty());
    // The home notes are empty, yet the name of the last home stays.
    EXPECT_EQ (f.model.getCurrentName(), dictionary.nameChord (home));
    EXPECT_TRUE (f.model.isCollectingHome());
}

TEST (ChordDisplayModel, RealTimeShowsNoTargetBeforeAnyHomeChordWasNamed)
{
    ModelFixture f;
    f.setMode (PlayMode::realTime);
    // A collected chord with no home ever named is stored (three notes) but shown neither as notes
    // nor as a name.
    f.perf().rtLists.setCollectedChord (notes ({ 62, 65, 69 }));
    f.model.refresh();

    EXPECT_TRUE (f.model.getCurrentName().isEmpty());
    EXPECT_EQ (f.model.getUpNotes(), nullptr);
    EXPECT_TRUE (f.model.getUpName().isEmpty());
    EXPECT_EQ (f.model.getTargetNotes().size(), 3u);
}

TEST (ChordDisplayModel, AModeOutsideTheKnownOnesOnlyCopiesTheFlagsAndCounts)
{
    // Mode numbers that the model does not treat as FIXED, VELTRO or REAL TIME.
    for (int modeNumber : { 0, 4, -1 })
    {
        ModelFixture f;
        f.play (40, 41, 38);
        f.model.refresh();
        const auto counter = f.model.getChangeCounter();

        f.play (38, 40, 41);
        f.perf().targetHeld = true;
        f.perf().targetTapped = true;
        f.perf().targetTrigger = 41;
        f.perf().bendEnded = true;
        // refreshInMode uses the given number instead of the published mode.
        f.model.refreshInMode (modeNumber);

        EXPECT_EQ (f.model.getChangeCounter(), counter + 1);
        EXPECT_TRUE (f.model.isChordSounding());
        EXPECT_TRUE (f.model.isTargetHeld());
        EXPECT_TRUE (f.model.isTargetTapped());
        EXPECT_EQ (f.model.getTargetTrigger(), 41);

        // Everything else is as the FIXED refresh left it.
        EXPECT_FALSE (f.model.hasBendEnded());
        EXPECT_EQ (f.model.getSoundingTrigger(), 40);
        EXPECT_EQ (f.model.getCurrentSlot(), 2);
        EXPECT_EQ (f.model.getUpSlot(), 3);
        EXPECT_EQ (f.model.getCurrentNotes(), &f.slot (2).playedVoicing);
        EXPECT_EQ (f.model.getCurrentName(), f.slot (2).chordName);
    }
}

TEST (ChordDisplayModel, EveryRefreshCountsAndTheModelStartsEmpty)
{
    ModelFixture f;
    // The counter starts at -1, so the first refresh makes it 0 and three refreshes make it 2.
    EXPECT_EQ (f.model.getChangeCounter(), -1);
    EXPECT_EQ (f.model.getCurrentSlot(), -1);
    EXPECT_EQ (f.model.getCurrentNotes(), nullptr);
    EXPECT_TRUE (f.model.isCollectingHome());

    for (auto m : { PlayMode::fixed, PlayMode::veltro, PlayMode::realTime })
    {
        f.setMode (m);
        f.model.refresh();
    }

    EXPECT_EQ (f.model.getChangeCounter(), 2);
}

TEST (ChordDisplayModel, RefreshAllocatesNothingAfterWarmUpWhileTheChordsStayTheSame)
{
    ModelFixture f;
    auto& lists = f.perf().rtLists;
    const auto home = notes ({ 48, 52, 55, 59, 62, 65, 69, 72, 76, 79, 83, 86, 89, 93, 96 });
    const auto target = notes ({ 50, 53, 57, 60, 64, 67, 71, 74, 77, 81, 84, 88, 91, 95, 98 });
    const auto bentTarget = notes ({ 50, 53, 57, 60, 64, 67, 71, 74, 77, 81, 84, 88, 91, 95, 98 }, 2);
    lists.setSoundingChord (home);
    lists.setCollectedChord (target);

    const auto refreshEveryMode = [&f] {
        f.setMode (PlayMode::fixed);
        f.play (40, 41, 38);
        f.model.refresh();
        f.setMode (PlayMode::veltro);
        f.play (40, 41, 38, 38);
        f.model.refresh();
        f.setMode (PlayMode::realTime);
        f.model.refresh();
    };

    refreshEveryMode(); // warm-up: names the REAL TIME lists once

    // Counting starts here, so allocations made during the warm-up do not count.
    AllocationCounter counter;

    for (int i = 0; i < 10; ++i)
    {
        // The engine re-publishes the same notes with new bends and channels.
        lists.setCollectedChord (i % 2 == 0 ? bentTarget : target);
        refreshEveryMode();
        f.play (-1, -1, -1);
        // Refreshing the released state through the mode number is also part of the checked loop.
        f.model.refreshInMode (toModeNumber (PlayMode::fixed));
    }

    EXPECT_EQ (counter.getCount(), 0);
    // The FIXED refresh after release still shows the last chord's name.
    EXPECT_TRUE (f.model.getCurrentName().isNotEmpty());
}

//==============================================================================
// The model reads what the engine publishes: the processor's engine plays,
// the model follows.
namespace
{
// h is declared before model, so the processor exists before the model takes pointers into it.
struct EngineFixture
{
    ProcessorHarness h;
    ChordDisplayModel model { &h.processor.state.params, &h.live(), &h.processor.engine.getPedalDownFlag() };
};
} // namespace

TEST (ChordDisplayModel, FollowsTheEngineInEveryMode)
{
    EngineFixture f;
    using H = ProcessorHarness;
    f.h.setChord (1, { 62, 65, 69 });
    f.h.setChord (2, { 57, 60, 64 });
    f.h.setChord (3, { 53, 57, 60, 64 });
    // An empty run processes a block before any notes are played.
    f.h.run();
    const auto& live = f.h.live();

    // FIXED: 40 sounds between 38 and 41.
    f.h.run ({ { 0, H::on (40) } });
    f.model.refresh();
    EXPECT_EQ (f.model.getCurrentSlot(), 2);
    EXPECT_EQ (f.model.getDownSlot(), 1);
    EXPECT_EQ (f.model.getUpSlot(), 3);
    EXPECT_EQ (f.model.getCurrentName(), live.slotAt (2).chordName);
    f.h.run ({ { 0, H::off (40) } });

    // VELTRO: hold 40, tap 41 as the target.
    f.h.setMode (2);
    f.h.run();
    // Events at sample offsets 0, 10 and 20: 40 is held while 41 is pressed and released, which
    // counts as a tap on the target.
    f.h.run ({ { 0, H::on (40) }, { 10, H::on (41) }, { 20, H::off (41) } });
    f.model.refresh();
    EXPECT_EQ (f.model.getMode(), PlayMode::veltro);
    EXPECT_EQ (f.model.getCurrentSlot(), 2);
    EXPECT_EQ (f.model.getUpSlot(), 3);
    // As in the fixture test, the one target slot (3) also names the down side.
    EXPECT_EQ (f.model.getDownName(), live.slotAt (3).chordName);
    EXPECT_TRUE (f.model.isTargetTapped());
    f.h.run ({ { 0, H::off (40) } });

    // REAL TIME: play a home chord, lock it with the pedal, collect a target.
    f.h.setMode (3);
    f.h.run();
    // Three notes at offsets 0, 1 and 2 form the home chord; with the pedal up, the model is still
    // collecting the home.
    f.h.run ({ { 0, H::on (60) }, { 1, H::on (64) }, { 2, H::on (67) } });
    f.model.refresh();
    EXPECT_EQ (f.model.getHomeNotes().size(), 3u);
    EXPECT_TRUE (f.model.isCollectingHome());
    EXPECT_FALSE (f.model.isSustainPedalDown());

    f.h.run ({ { 0, H::pedal (true) } });
    // After the pedal goes down, a new chord no longer replaces the home and is collected as the
    // target.
    f.h.run ({ { 0, H::on (62) }, { 1, H::on (65) }, { 2, H::on (69) } });
    f.model.refresh();
    ChordNameDictionary dictionary;
    EXPECT_TRUE (f.model.isSustainPedalDown());
    EXPECT_FALSE (f.model.isCollectingHome());
    EXPECT_EQ (f.model.getCurrentName(), dictionary.nameChord (notes ({ 60, 64, 67 })));
    EXPECT_EQ (f.model.getUpName(), dictionary.nameChord (notes ({ 62, 65, 69 })));
    EXPECT_NE (f.model.getUpNotes(), nullptr);
}

TEST (ChordDisplayModel, ChordsOnTheLowestAndHighestKeysShowAsPlaying)
{
    // Keys 0 and 127 are trigger notes like any other: nothing may take them for "none".
    using H = ProcessorHarness;

    for (const auto& c : DisplayTest::edgeTriggerCases)
    {
        SCOPED_TRACE (c.what);
        EngineFixture f;
        auto& live = f.h.live();
        f.h.setChord (1, { 62, 65, 69 }); // on 38
        f.h.setChord (2, { 57, 60, 64 });
        // Slot 2's trigger moves to the edge key, while slot 1 stays on 38.
        setTriggerNote (live, 2, c.trigger);
        f.h.setMode (c.mode);
        f.h.run();

        // As a target, 38 sounds first and the edge key is pressed as the target.
        if (c.asTarget)
            f.h.run ({ { 0, H::on (38) }, { 1, H::on (c.trigger) } });
        else
            f.h.run ({ { 0, H::on (c.trigger) } });

        f.model.refresh();
        ASSERT_TRUE (f.model.isChordSounding());

        if (c.mode == 1)
        {
            // The only other chord is both neighbours.
            EXPECT_EQ (f.model.getSoundingTrigger(), c.trigger);
            // Slot 1 on 38 is the only other chord, so it is both the up and the down neighbour.
            EXPECT_EQ (f.model.getCurrentSlot(), 2);
            EXPECT_EQ (f.model.getCurrentNotes(), &live.slotAt (2).playedVoicing);
            EXPECT_EQ (f.model.getCurrentName(), live.slotAt (2).chordName);
            EXPECT_EQ (f.model.getUpSlot(), 1);
            EXPECT_EQ (f.model.getDownSlot(), 1);
        }
        else if (! c.asTarget)
        {
            // The next chord above 127 (and above 0) is the one on 38.
            EXPECT_EQ (f.model.getSoundingSlot(), 2);
            EXPECT_EQ (f.model.getCurrentSlot(), 2);
            EXPECT_EQ (f.model.getCurrentNotes(), &live.slotNotes[2]);
            EXPECT_EQ (f.model.getUpSlot(), 1);
        }
        else
        {
            EXPECT_EQ (f.model.getSoundingSlot(), 1);
            EXPECT_EQ (f.model.getUpSlot(), 2);
            EXPECT_EQ (f.model.getUpNotes(), &live.slotNotes[2]);
            EXPECT_EQ (f.model.getUpName(), live.slotAt (2).chordName);
            // The target trigger equals the edge key (0 or 127), so neither value may act as a "no
            // target" marker.
            EXPECT_EQ (f.model.getTargetTrigger(), c.trigger);
            EXPECT_TRUE (f.model.isTargetHeld());
        }

        // Releasing the keys ends it.
        f.h.run ({ { 0, H::off (c.trigger) }, { 1, H::off (38) } });
        f.model.refresh();
        EXPECT_FALSE (f.model.isChordSounding());
        EXPECT_EQ (f.model.getCurrentNotes(), nullptr);
    }
}
