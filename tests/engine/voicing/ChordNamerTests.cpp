/*
 * Checks that a ChordNamer wired to the live chord table of a snapshot buffer names each chord,
 * finds its neighbours by trigger note, voices it against them, and then publishes and reports.
 * The fixture builds that wiring: the table's change hook publishes the buffer and counts
 * publishes, and the namer holds the table, a nearby-voicing flag, a preset state and a report
 * counter. Each test writes notes into slots through slotOn, then calls notifyChanged or update
 * with a flag that decides whether the preset is marked dirty. It reads the results from the slots
 * or from a published copy.
 */
#include "engine/voicing/ChordNamer.h"
#include "common/ChordNotes.h"
#include "engine/chords/ChordSnapshotBuffer.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
// Wraps a braced list of {note, channel, offset} triples so expected voicings can be written
// inline.
ChordNoteList voiced (std::initializer_list<ChordNote> notes)
{
    return ChordNoteList (notes);
}

/** A snapshot buffer whose live table publishes into it, a preset state and a
    namer on them, as the processor wires them.
*/
class ChordNamerTest : public ::testing::Test
{
protected:
    ChordNamerTest()
    {
        // The hook is set in the body, once buffer and table exist, and each call publishes the
        // live table and counts one publish. The destroyed-namer test shows publishes stays at
        // zero without a namer, so the hook is reached through the namer and not straight from
        // notifyChanged.
        table.setOnChanged ([this] { buffer.publish(); ++publishes; });
    }

    // Looks up the slot holding a trigger note; tests write chords into it and read the namer's
    // results back from the same slot.
    ChordSlot& slotOn (int trigger) { return *table.findSlot (trigger); }

    ChordSnapshotBuffer buffer;
    // A reference into the buffer, so it must be declared after buffer to bind to a built object.
    ChordTable& table = buffer.getLive();
    // Read by the namer on each run. When true, doubled voices move to nearby keys with an offset
    // instead of repeating the same key.
    std::atomic<bool> nearby { false };
    Zel::Presets::PresetState preset;
    int publishes = 0;
    int reports = 0;
    // Declared last so it is built after, and destroyed before, everything it points to; the
    // unique_ptr lets a test destroy it early.
    std::unique_ptr<ChordNamer> namer = std::make_unique<ChordNamer> (table, &nearby, &preset, [this] { ++reports; });
};
} // namespace

// A lone chord is its own up and down neighbour, so all four voicings equal the chord itself. Each
// voice gets its own member channel from 2 upward in note order: 60 on 2, 64 on 3, 67 on 4.
TEST_F (ChordNamerTest, OneChordIsItsOwnNeighbour)
{
    slotOn (36).setNotes ({ 60, 64, 67 });
    table.notifyChanged (true);

    const auto& c = slotOn (36);
    const auto expected = voiced ({ { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 } });
    EXPECT_EQ (c.chordName, "Cmaj");
    EXPECT_EQ (c.upNeighbour, 36);
    EXPECT_EQ (c.downNeighbour, 36);
    EXPECT_EQ (c.playedVoicing, expected);
    EXPECT_EQ (c.downTarget, expected);
    EXPECT_EQ (c.upTarget, expected);
    EXPECT_EQ (c.tableVoicing, expected);
    // slotNotes is read by slot index; the chord on trigger 36 is expected in slot 0, carrying its
    // table voicing.
    EXPECT_EQ (table.slotNotes[0], expected);
    EXPECT_EQ (c.notes, voiced ({ { 60, 1, 0 }, { 64, 1, 0 }, { 67, 1, 0 } })) << "the entered notes stay as they are";
}

namespace
{
// One row: two chords, the nearby setting and the four voicings expected for the chord on 36.
struct PairCase
{
    const char* what;
    std::vector<int> first, second; // chords on triggers 36 and 38
    bool nearby;
    // Played and table voicings are the chord on 36 stretched to the larger size; down and up
    // targets are the neighbour at that size. With only two chords the neighbour on each side is
    // the same chord, so down and up agree.
    ChordNoteList played, down, up, table; // of the chord on 36
};

// Chord pairs and the voicings of the first chord, with channels and offsets.
const PairCase pairCases[] = {
    { "major to minor seventh", { 60, 64, 67 }, { 60, 63, 67, 70 }, false, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 67, 5, 0 } }, { { 60, 2, 0 }, { 63, 3, 0 }, { 67, 4, 0 }, { 70, 5, 0 } }, { { 60, 2, 0 }, { 63, 3, 0 }, { 67, 4, 0 }, { 70, 5, 0 } }, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 67, 5, 0 } } },
    { "major to minor seventh, distributed", { 60, 64, 67 }, { 60, 63, 67, 70 }, true, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 68, 5, -1 } }, { { 60, 2, 0 }, { 63, 3, 0 }, { 67, 4, 0 }, { 70, 5, 0 } }, { { 60, 2, 0 }, { 63, 3, 0 }, { 67, 4, 0 }, { 70, 5, 0 } }, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 68, 5, -1 } } },
    { "the larger chord plays itself", { 60, 63, 67, 70 }, { 60, 64, 67 }, false, { { 60, 2, 0 }, { 63, 3, 0 }, { 67, 4, 0 }, { 70, 5, 0 } }, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 67, 5, 0 } }, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 67, 5, 0 } }, { { 60, 2, 0 }, { 63, 3, 0 }, { 67, 4, 0 }, { 70, 5, 0 } } },
    { "one note to a triad, distributed", { 60 }, { 48, 52, 55 }, true, { { 60, 2, 0 }, { 61, 3, -1 }, { 59, 4, 1 } }, { { 48, 2, 0 }, { 52, 3, 0 }, { 55, 4, 0 } }, { { 48, 2, 0 }, { 52, 3, 0 }, { 55, 4, 0 } }, { { 60, 2, 0 }, { 61, 3, -1 }, { 59, 4, 1 } } },
    { "equal sizes", { 60, 64, 67 }, { 59, 62, 67 }, false, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 } }, { { 59, 2, 0 }, { 62, 3, 0 }, { 67, 4, 0 } }, { { 59, 2, 0 }, { 62, 3, 0 }, { 67, 4, 0 } }, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 } } },
};
} // namespace

// With two chords, each is the other's neighbour in both directions across the wrap. The loop
// reuses one fixture and overwrites both slots before each run. It sets nearby first because the
// namer reads it during the run. In the distributed row, the doubled 67 of the triad becomes key
// 68 with offset -1, still sounding 67.
TEST_F (ChordNamerTest, VoicesTheTableOfChordPairs)
{
    for (const auto& c : pairCases)
    {
        nearby = c.nearby;
        slotOn (36).setNotes (c.first);
        slotOn (38).setNotes (c.second);
        table.notifyChanged (true);

        const auto& slot = slotOn (36);
        EXPECT_EQ (slot.upNeighbour, 38) << c.what;
        EXPECT_EQ (slot.downNeighbour, 38) << c.what;
        EXPECT_EQ (slot.playedVoicing, c.played) << c.what << ": " << describeNotes (slot.playedVoicing);
        EXPECT_EQ (slot.downTarget, c.down) << c.what << ": " << describeNotes (slot.downTarget);
        EXPECT_EQ (slot.upTarget, c.up) << c.what << ": " << describeNotes (slot.upTarget);
        EXPECT_EQ (slot.tableVoicing, c.table) << c.what << ": " << describeNotes (slot.tableVoicing);
        EXPECT_EQ (table.slotNotes[0], c.table) << c.what;
    }
}

// Triggers 36, 40 and 48 form a ring in trigger order: 36 goes down to 48, and 48 goes up to 36.
TEST_F (ChordNamerTest, FindsNeighboursAcrossTheWrap)
{
    slotOn (36).setNotes ({ 60, 64, 67 });
    slotOn (40).setNotes ({ 57, 60, 64 });
    slotOn (48).setNotes ({ 62, 65, 69, 72 });
    table.notifyChanged (true);

    EXPECT_EQ (slotOn (36).downNeighbour, 48);
    EXPECT_EQ (slotOn (36).upNeighbour, 40);
    EXPECT_EQ (slotOn (40).downNeighbour, 36);
    EXPECT_EQ (slotOn (40).upNeighbour, 48);
    EXPECT_EQ (slotOn (48).downNeighbour, 40);
    EXPECT_EQ (slotOn (48).upNeighbour, 36);

    EXPECT_EQ (slotOn (36).chordName, "Cmaj");
    EXPECT_EQ (slotOn (40).chordName, "Amin");
    EXPECT_EQ (slotOn (48).chordName, "Dmin^7");

    // Every voicing of a chord takes the size of the largest of it and its neighbours.
    for (int trigger : { 36, 40, 48 })
    {
        // 36 and 40 each have 48 as a neighbour, and 48 is the four-note chord, so the size is 4
        // for all three.
        const auto& s = slotOn (trigger);
        EXPECT_EQ (s.playedVoicing.size(), 4u) << trigger;
        EXPECT_EQ (s.downTarget.size(), 4u) << trigger;
        EXPECT_EQ (s.upTarget.size(), 4u) << trigger;
        EXPECT_EQ (s.tableVoicing.size(), 4u) << trigger;
    }

    // Empty slots are not mapped and keep no name.
    EXPECT_EQ (table.triggerToSlot[38], -1);
    EXPECT_EQ (slotOn (38).chordName, "");
}

// Fifteen notes, 50 to 64, fill the fifteen member channels 2 to 16 in order, voice i on channel 2
// + i.
TEST_F (ChordNamerTest, FifteenVoicesTakeEveryMemberChannel)
{
    std::vector<int> notes;

    for (int i = 0; i < 15; ++i)
        notes.push_back (50 + i);

    slotOn (36).setNotes (notes);
    table.notifyChanged (true);

    const auto& played = slotOn (36).playedVoicing;
    ASSERT_EQ (played.size(), 15u);

    for (int i = 0; i < 15; ++i)
        EXPECT_EQ (played[(size_t) i].channel, 2 + i);

    // A sixteenth voice (only from a longer list) starts again on channel 2.
    ChordNoteList sixteen (16, ChordNote { 60, 1, 0 });
    // Static and callable on any list. Index 14 ends on channel 16, the last member channel, and
    // index 15 wraps.
    ChordNamer::assignMpeChannels (sixteen);
    EXPECT_EQ (sixteen[14].channel, 16);
    EXPECT_EQ (sixteen[15].channel, 2);
}

// Transposing 120, 124, 127 up by one is expected to store 121, 125 and 0, in that order. The
// namer must therefore voice from a sorted copy: every voicing rises in sounding pitch, has four
// voices from the chord on 38, and starts at note 0.
TEST_F (ChordNamerTest, VoicesATransposedChordFromASortedCopy)
{
    slotOn (36).setNotes ({ 120, 124, 127 });
    slotOn (38).setNotes ({ 60, 63, 67, 70 });
    slotOn (36).transpose (1);
    table.notifyChanged (true);

    const auto& s = slotOn (36);
    EXPECT_EQ (s.notes, voiced ({ { 121, 1, 0 }, { 125, 1, 0 }, { 0, 1, 0 } })) << "the stored order is kept";

    for (const auto* list : { &s.playedVoicing, &s.downTarget, &s.upTarget, &s.tableVoicing })
    {
        ASSERT_EQ (list->size(), 4u);

        for (size_t i = 1; i < list->size(); ++i)
            EXPECT_LE ((*list)[i - 1].getSoundingPitch(), (*list)[i].getSoundingPitch()) << describeNotes (*list);
    }

    EXPECT_EQ (s.playedVoicing.front().noteNumber, 0);
}

TEST_F (ChordNamerTest, PublishesIntoTheSnapshotBuffer)
{
    // Taken first, so that new data seen afterwards comes from this run.
    buffer.acquireLatest();
    slotOn (38).setNotes ({ 60, 64, 67, 71 });
    table.notifyChanged (true);

    ASSERT_TRUE (buffer.hasNewData());
    const auto* copy = buffer.acquireLatest();
    ASSERT_NE (copy, nullptr);
    ASSERT_NE (copy->triggerToSlot[38], -1);

    // The published copy is read through its own lookup. Its table voicing must match the live
    // slot, with the fourth voice on channel 5.
    const auto& s = copy->slotForTrigger (38);
    EXPECT_EQ (s.chordName, "Cmaj^7");
    EXPECT_EQ (s.playedVoicing.size(), 4u);
    EXPECT_EQ (s.playedVoicing.back().channel, 5);
    EXPECT_EQ (copy->voicedNotesForTrigger (38), slotOn (38).tableVoicing);
}

// The first user edit marks the preset dirty and raises the change count by one. The second finds
// it dirty already and leaves the count. Each run reports and publishes once, so after two runs
// both counters read 2.
TEST_F (ChordNamerTest, UserEditsMarkTheChordPresetModifiedOnce)
{
    ASSERT_FALSE (preset.isDirty());
    const auto before = preset.getChangeCount();

    slotOn (36).setNotes ({ 60, 64, 67 });
    table.notifyChanged (true);
    EXPECT_TRUE (preset.isDirty());
    EXPECT_EQ (preset.getChangeCount(), before + 1);
    EXPECT_EQ (reports, 1);
    EXPECT_EQ (publishes, 1);

    slotOn (36).toggleNote (71);
    table.notifyChanged (true);
    EXPECT_EQ (preset.getChangeCount(), before + 1) << "an already dirty preset is left alone";
    EXPECT_EQ (reports, 2);
    EXPECT_EQ (publishes, 2);
}

// A false flag leaves the dirty state as it was, clean or dirty, and adds no change, yet the chord
// is still named. Direct update calls follow the same flag.
TEST_F (ChordNamerTest, ReplacedTablesLeaveTheDirtyFlagAsTheLoadSetIt)
{
    slotOn (36).setNotes ({ 60, 64, 67 });
    table.notifyChanged (false);
    EXPECT_FALSE (preset.isDirty());
    EXPECT_EQ (slotOn (36).chordName, "Cmaj");

    preset.setDirty (true);
    const auto count = preset.getChangeCount();
    table.notifyChanged (false);
    EXPECT_TRUE (preset.isDirty());
    EXPECT_EQ (preset.getChangeCount(), count);

    // The learn button and the setting call update directly.
    preset.setDirty (false);
    namer->update (false);
    EXPECT_FALSE (preset.isDirty());
    namer->update (true);
    EXPECT_TRUE (preset.isDirty());
}

// A run over a table with no notes still publishes and reports once, and leaves every slot without
// a voicing or name.
TEST_F (ChordNamerTest, AnEmptyTableStillPublishesAndReports)
{
    namer->update (false);
    EXPECT_EQ (publishes, 1);
    EXPECT_EQ (reports, 1);

    for (const auto& slot : table.getSlots())
    {
        EXPECT_TRUE (slot.playedVoicing.empty());
        EXPECT_EQ (slot.chordName, "");
    }
}

// Clearing 38 removes its name and its trigger mapping. That leaves 36 alone, so it becomes its
// own up neighbour again.
TEST_F (ChordNamerTest, ClearingAChordDropsItsNameAndMapping)
{
    slotOn (36).setNotes ({ 60, 64, 67 });
    slotOn (38).setNotes ({ 62, 65, 69 });
    table.notifyChanged (true);
    ASSERT_EQ (slotOn (38).chordName, "Dmin");

    slotOn (38).clearNotes();
    table.notifyChanged (true);
    EXPECT_EQ (slotOn (38).chordName, "");
    EXPECT_EQ (table.triggerToSlot[38], -1);
    EXPECT_EQ (slotOn (36).upNeighbour, 36);
}

// Without the setting, the lone note 60 is repeated on three voices to match the triad on 38.
// After the flag is set, the next run spreads the doubles to 61 with offset -1 and 59 with offset
// +1, all still sounding 60.
TEST_F (ChordNamerTest, TheSettingRevoicesOnTheNextRun)
{
    slotOn (36).setNotes ({ 60 });
    slotOn (38).setNotes ({ 48, 52, 55 });
    table.notifyChanged (true);
    EXPECT_EQ (slotOn (36).playedVoicing, voiced ({ { 60, 2, 0 }, { 60, 3, 0 }, { 60, 4, 0 } }));

    nearby = true;
    namer->update (true);
    EXPECT_EQ (slotOn (36).playedVoicing, voiced ({ { 60, 2, 0 }, { 61, 3, -1 }, { 59, 4, 1 } }));
}

// With the namer gone, a change reaches no one: no name, no report and no publish.
TEST_F (ChordNamerTest, UnsubscribesWhenDestroyed)
{
    namer.reset();
    slotOn (36).setNotes ({ 60, 64, 67 });
    table.notifyChanged (true);
    EXPECT_EQ (reports, 0);
    EXPECT_EQ (publishes, 0);
    EXPECT_EQ (slotOn (36).chordName, "");
}

namespace
{
// A tie case: the slot index and trigger note of each of two four-note chords, and the triad's
// expected voicing.
struct TieCase
{
    const char* what;
    int firstSlot, firstTrigger;   // a four-note chord ...
    int secondSlot, secondTrigger; // ... and another of the same size
    bool minorSeventhFirst;        // which of the two sits in firstSlot
    ChordNoteList expected;        // the triad's table voicing (what VELTRO plays)
};

// Two largest chords of equal size: the reference is the first in slot order,
// whatever their trigger notes. The triad on slot 2 is voiced to it.
const TieCase tieCases[] = {
    { "minor seventh first", 0, 36, 1, 38, true, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 67, 5, 0 } } },
    { "inversion first", 0, 36, 1, 38, false, { { 60, 2, 0 }, { 60, 3, 0 }, { 64, 4, 0 }, { 67, 5, 0 } } },
    { "slot order, not trigger order", 1, 38, 5, 37, false, { { 60, 2, 0 }, { 60, 3, 0 }, { 64, 4, 0 }, { 67, 5, 0 } } },
    { "slot order, not trigger order, swapped", 1, 38, 5, 37, true, { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 }, { 67, 5, 0 } } },
};
} // namespace

// Each case builds its own buffer, table and namer, so slot layouts from earlier cases cannot
// carry over. In the last two cases slot 1 holds trigger 38 and slot 5 holds trigger 37, yet slot
// 1 still wins. With the inversion as reference the triad becomes 60, 60, 64, 67; with the minor
// seventh it becomes 60, 64, 67, 67.
TEST (ChordNamerReference, TheFirstOfTwoLargestChordsInSlotOrderIsTheReference)
{
    const std::vector<int> minorSeventh { 60, 63, 67, 70 };
    const std::vector<int> inversion { 55, 60, 64, 67 };

    for (const auto& c : tieCases)
    {
        ChordSnapshotBuffer buffer;
        auto& table = buffer.getLive();
        std::atomic<bool> nearby { false };
        Zel::Presets::PresetState preset;
        // The report callback does nothing here; only the voicing is checked.
        ChordNamer namer (table, &nearby, &preset, [] {});

        table.slotAt (c.firstSlot).setTriggerNote (c.firstTrigger);
        table.slotAt (c.secondSlot).setTriggerNote (c.secondTrigger);
        table.slotAt (c.firstSlot).setNotes (c.minorSeventhFirst ? minorSeventh : inversion);
        table.slotAt (c.secondSlot).setNotes (c.minorSeventhFirst ? inversion : minorSeventh);
        table.slotAt (2).setNotes ({ 60, 64, 67 });
        table.notifyChanged (true);

        EXPECT_EQ (table.slotAt (2).tableVoicing, c.expected) << c.what << ": " << describeNotes (table.slotAt (2).tableVoicing);
        // slotNotes mirrors the table voicing by slot index.
        EXPECT_EQ (table.slotNotes[2], c.expected) << c.what;
    }
}
