/*
 * Covers ChordTable, a table of eight chord slots keyed by trigger note, and ChordSlot, one entry
 * in it. Slot edits bump the slot's own change count and, through a pointer, the table's count,
 * while transposing bumps only the table's. rebuildTriggerMap turns the non-empty slots into the
 * triggerToSlot lookup. The table saves and loads through reflect with a TreeSaver or TreeLoader
 * and repairs damaged data on load; ensureDefaultSlots tops the list back up to eight unique
 * triggers and indices, and notifyChanged only acts on the message thread.
 */
#include "engine/chords/ChordTable.h"
#include "common/ChordNotes.h"

#include <gtest/gtest.h>
#include <set>
#include <thread>

namespace
{
// Default trigger notes of the eight slots, in slot order; several tests compare against this
// list.
const std::vector<int> defaultTriggerList { 36, 38, 40, 41, 43, 45, 47, 48 };

// Serialises the table through the same reflect call that load uses, under a root named
// ChordNoteList.
juce::ValueTree save (ChordTable& table)
{
    Zel::Serializing::TreeSaver saver ("ChordNoteList");
    table.reflect (saver);
    return saver.tree;
}

void load (ChordTable& table, juce::ValueTree tree)
{
    Zel::Serializing::TreeLoader loader (tree);
    table.reflect (loader);
}

// Builds one saved slot by hand in the layout the saver writes: trigger and transpose properties
// on the slot and one child per note holding only its number. This lets tests feed in data that
// the table itself would never save.
juce::ValueTree slotElement (int trigger, std::vector<int> notes, int transposeCount = 0)
{
    juce::ValueTree slot ("ChordNotes");
    slot.setProperty ("triggerNote", trigger, nullptr);
    slot.setProperty ("transposeCount", transposeCount, nullptr);
    juce::ValueTree chord ("chord");

    for (auto n : notes)
    {
        juce::ValueTree note ("notes");
        note.setProperty ("number", n, nullptr);
        chord.appendChild (note, nullptr);
    }

    slot.appendChild (chord, nullptr);
    return slot;
}
}

TEST (ChordTable, NewTableHasEightEmptyDefaultSlots)
{
    ChordTable table;

    // ASSERT stops the test before the loop if the count is wrong, so slotAt is never called past
    // the end.
    ASSERT_EQ (table.getNumSlots(), 8);

    for (int i = 0; i < 8; ++i)
    {
        auto& slot = table.slotAt (i);
        EXPECT_EQ (slot.triggerNote, defaultTriggerList[(size_t) i]);
        EXPECT_EQ (slot.slotIndex, i);
        // Every slot points at the table's own counter, so edits made through a slot also count as
        // table changes.
        EXPECT_EQ (slot.tableChangeCounter, &table.changeCount);
        EXPECT_TRUE (slot.notes.empty());
        EXPECT_EQ (slot.upNeighbour, -1);
        EXPECT_EQ (slot.downNeighbour, -1);
    }

    // Every entry is -1, meaning no slot, because the map lists only slots with notes and none
    // have any yet.
    for (auto entry : table.triggerToSlot)
        EXPECT_EQ (entry, -1);

    EXPECT_EQ (table.sortedTriggers, defaultTriggerList);
    EXPECT_EQ (table.globalTransposeCount, 0);
}

TEST (ChordTable, DefaultSlotIsUnbound)
{
    // A slot outside a table has no counter pointer, and its note list already has room for 16
    // notes before any are added.
    ChordSlot slot;
    EXPECT_EQ (slot.triggerNote, -1);
    EXPECT_EQ (slot.slotIndex, -1);
    EXPECT_EQ (slot.tableChangeCounter, nullptr);
    EXPECT_GE (slot.notes.capacity(), 16u);

    slot.toggleNote (60); // no table counter to bump: must not crash
    EXPECT_EQ (slot.changeCount, 1);
}

TEST (ChordTable, ToggleNoteAddsRemovesAndKeepsFifteen)
{
    ChordTable table;
    auto& slot = table.slotAt (0);
    const auto before = table.changeCount;

    // Toggling inserts a missing note in sorted place, so 64 then 60 gives 60, 64, and each toggle
    // bumps both counters by one.
    slot.toggleNote (64);
    slot.toggleNote (60);
    EXPECT_EQ (noteNumbersOf (slot.notes), (std::vector<int> { 60, 64 }));
    EXPECT_EQ (slot.changeCount, 2);
    EXPECT_EQ (table.changeCount, before + 2);

    slot.toggleNote (64);
    EXPECT_EQ (noteNumbersOf (slot.notes), (std::vector<int> { 60 }));

    // Adding 61 through 74 to the existing 60 brings the slot to fifteen notes, its limit.
    for (int n = 61; n < 75; ++n)
        slot.toggleNote (n);

    ASSERT_EQ (slot.notes.size(), 15u);
    slot.toggleNote (80); // the sixteenth distinct note drops the lowest
    EXPECT_EQ (slot.notes.size(), 15u);
    // Adding 80 drops 60, leaving 61 lowest and 80 highest.
    EXPECT_EQ (slot.notes.front().noteNumber, 61);
    EXPECT_EQ (slot.notes.back().noteNumber, 80);

    slot.transposeCount = 5;
    slot.chordName = "X";
    // setNotes resets the transpose count.
    slot.setNotes ({ 50 });
    EXPECT_EQ (slot.transposeCount, 0);
    slot.transposeCount = 5;
    slot.chordName = "X";
    slot.toggleNote (50); // last note out
    // Emptying the slot by toggling also resets the transpose count and the chord name.
    EXPECT_TRUE (slot.notes.empty());
    EXPECT_EQ (slot.transposeCount, 0);
    EXPECT_TRUE (slot.chordName.isEmpty());
}

TEST (ChordTable, SetAndClearNotes)
{
    ChordTable table;
    auto& slot = table.slotAt (2);
    slot.setNotes ({ 60, 64, 67 });
    // setNotes builds each note on channel 1 with no offset.
    EXPECT_EQ (slot.notes[1], ChordNote (64, 1, 0));

    slot.playedVoicing = { { 60, 2, 0 } };
    slot.upTarget = { { 62, 2, 0 } };
    // clearNotes empties the notes and the played voicing; the slot count reads 2 afterwards, one
    // for setNotes and one for clearNotes.
    slot.clearNotes();
    EXPECT_TRUE (slot.notes.empty());
    EXPECT_TRUE (slot.playedVoicing.empty());
    EXPECT_EQ (slot.upTarget.size(), 1u); // kept until the next renaming
    EXPECT_EQ (slot.changeCount, 2);
}

TEST (ChordTable, TranspositionRule)
{
    ChordTable table;
    auto& a = table.slotAt (0);
    auto& b = table.slotAt (1);
    a.setNotes ({ 0, 4, 7 });
    b.setNotes ({ 120, 124, 127 });
    const auto slotCount = a.changeCount;
    const auto tableCount = table.changeCount;

    // Transposing down mirrors below zero: 0 - 1 gives 1, 4 - 1 gives 3 and 7 - 1 gives 6.
    a.transpose (-1);
    EXPECT_EQ (noteNumbersOf (a.notes), (std::vector<int> { 1, 3, 6 }));
    EXPECT_EQ (a.transposeCount, -1);
    // A transpose leaves the slot's own change count alone but bumps the table's count once.
    EXPECT_EQ (a.changeCount, slotCount);
    EXPECT_EQ (table.changeCount, tableCount + 1);

    b.transpose (1);
    // 127 + 1 wraps to 0 and stays last, so slot notes are not re-sorted after a transpose.
    EXPECT_EQ (noteNumbersOf (b.notes), (std::vector<int> { 121, 125, 0 }));

    auto& empty = table.slotAt (2);
    const auto countBefore = table.changeCount;
    // An empty slot ignores transposes: it keeps no count and the table is not marked changed.
    empty.transpose (5);
    EXPECT_TRUE (empty.notes.empty());
    EXPECT_EQ (empty.transposeCount, 0);
    EXPECT_EQ (table.changeCount, countBefore);
}

TEST (ChordTable, GlobalTransposeCountsEvenWhenEmpty)
{
    ChordTable table;
    // The global count moves even when no slot has notes, unlike a transpose on a single empty
    // slot.
    table.globalTranspose (3);
    EXPECT_EQ (table.globalTransposeCount, 3);

    table.slotAt (1).setNotes ({ 60 });
    // From 3, a shift of -2 leaves 1; only the non-empty slot shifts its note, 60 to 58, and its
    // own count.
    table.globalTranspose (-2);
    EXPECT_EQ (table.globalTransposeCount, 1);
    EXPECT_EQ (table.slotAt (1).notes[0].noteNumber, 58);
    EXPECT_EQ (table.slotAt (1).transposeCount, -2);
    EXPECT_EQ (table.slotAt (0).transposeCount, 0);
}

TEST (ChordTable, TriggerMapFollowsNonEmptySlots)
{
    ChordTable table;
    table.slotAt (0).setNotes ({ 60 });
    table.slotAt (3).setNotes ({ 62 });
    // Slot 5 has no notes but keeps a stale transpose count and name, and rebuilding the map
    // clears both.
    table.slotAt (5).transposeCount = 4;
    table.slotAt (5).chordName = "stale";
    table.rebuildTriggerMap();

    EXPECT_EQ (table.triggerToSlot[36], 0);
    EXPECT_EQ (table.triggerToSlot[41], 3);
    EXPECT_EQ (table.triggerToSlot[38], -1);
    EXPECT_EQ (table.slotAt (5).transposeCount, 0);
    EXPECT_TRUE (table.slotAt (5).chordName.isEmpty());

    EXPECT_EQ (&table.slotForTrigger (41), &table.slotAt (3));
    table.slotNotes[3] = { { 62, 2, 0 } };
    EXPECT_EQ (table.voicedNotesForTrigger (41).size(), 1u);
    EXPECT_TRUE (table.voicedNotesForTrigger (38).empty());
    EXPECT_TRUE (table.playedVoicingForTrigger (200).empty());

    // nextChordTriggerInMap steps through the mapped triggers and wraps: after 41 comes 36 again,
    // and a start above every trigger also lands on 36.
    EXPECT_EQ (table.nextChordTriggerInMap (36), 41);
    EXPECT_EQ (table.nextChordTriggerInMap (41), 36);
    EXPECT_EQ (table.nextChordTriggerInMap (130), 36);

    // Two non-empty slots on one trigger: the later position wins.
    table.slotAt (4).setTriggerNote (36);
    table.slotAt (4).setNotes ({ 70 });
    table.rebuildTriggerMap();
    EXPECT_EQ (table.triggerToSlot[36], 4);
    // triggerToSlot keeps the later slot, 4, while findSlot returns slot 0 for the same trigger,
    // so the two lookups can disagree when triggers repeat.
    EXPECT_EQ (table.findSlot (36), &table.slotAt (0));
}

TEST (ChordTable, NeighbourSearch)
{
    ChordTable table;
    table.slotAt (2).setNotes ({ 60 }); // trigger 40

    // With one used trigger both searches land on it from any start, including the trigger itself,
    // so they wrap rather than stop at an end.
    for (int start : { 0, 39, 40, 41, 127 })
    {
        EXPECT_EQ (table.nextUsedTrigger (start), 40) << start;
        EXPECT_EQ (table.previousUsedTrigger (start), 40) << start;
    }

    ChordTable two;
    two.slotAt (0).setNotes ({ 60 }); // 36
    two.slotAt (7).setNotes ({ 64 }); // 48
    // From 48 the next used trigger wraps to 36, and from 36 the previous one wraps to 48.
    EXPECT_EQ (two.nextUsedTrigger (48), 36);
    EXPECT_EQ (two.previousUsedTrigger (36), 48);
    EXPECT_EQ (two.nextUsedTrigger (36), 48);

    ChordTable none;
    // With no used trigger, both searches return the start unchanged.
    EXPECT_EQ (none.nextUsedTrigger (50), 50);
    EXPECT_EQ (none.previousUsedTrigger (0), 0);
}

TEST (ChordTable, ClearAllRestoresDefaults)
{
    ChordTable table;
    table.slotAt (0).setTriggerNote (70);
    table.slotAt (0).setNotes ({ 60 });
    const auto before = table.changeCount;

    // clearAll rebuilds the eight defaults, so slot 0 gets trigger 36 back and loses its notes,
    // and it marks the table changed.
    table.clearAll();
    ASSERT_EQ (table.getNumSlots(), 8);
    EXPECT_EQ (table.slotAt (0).triggerNote, 36);
    EXPECT_TRUE (table.slotAt (0).notes.empty());
    EXPECT_GT (table.changeCount, before);
    EXPECT_EQ (table.sortedTriggers, defaultTriggerList);
}

TEST (ChordTable, TopUpMakesNoDuplicateTriggerOrIndex)
{
    ChordTable table;
    auto& slots = table.getSlots();
    // Three slots remain, and slot 0 is then moved to 45, which is slot 5's default.
    slots.erase (slots.begin() + 3, slots.end()); // keeps 36, 38, 40 at indices 0..2
    slots[0].setTriggerNote (45);                 // takes slot 5's default

    // Topping up must skip triggers already in use and give the new slots indices 3 to 7 and the
    // table's counter.
    table.ensureDefaultSlots();
    ASSERT_EQ (table.getNumSlots(), 8);

    std::set<int> triggers, indices;

    for (auto& slot : table.getSlots())
    {
        triggers.insert (slot.triggerNote);
        indices.insert (slot.slotIndex);
        EXPECT_EQ (slot.tableChangeCounter, &table.changeCount);
    }

    EXPECT_EQ (triggers.size(), 8u);
    EXPECT_EQ (indices, (std::set<int> { 0, 1, 2, 3, 4, 5, 6, 7 }));
    // Slot 3 gets its own default, 41, since nothing uses it; 36 is free for slot 5 only because
    // slot 0 moved off it.
    EXPECT_EQ (table.slotAt (3).triggerNote, 41);
    EXPECT_EQ (table.slotAt (5).triggerNote, 36); // 45 is taken; the first free default
}

TEST (ChordTable, NotifyChangedCallsTheRightListOnTheMessageThreadOnly)
{
    ChordTable table;
    int edited = 0, replaced = 0, before = 0;
    Zel::Events::ScopedCallback e, r, b;
    e.callback = [&] { ++edited; };
    r.callback = [&] { ++replaced; };
    b.callback = [&] { ++before; };
    table.chordsEdited.add (e);
    table.chordsReplaced.add (r);
    table.beforeEdit.add (b);

    const auto count = table.changeCount;
    // True calls chordsEdited and false calls chordsReplaced, each list once; together the three
    // calls raise the change count by two.
    table.notifyBeforeEdit();
    table.notifyChanged (true);
    table.notifyChanged (false);
    EXPECT_EQ (before, 1);
    EXPECT_EQ (edited, 1);
    EXPECT_EQ (replaced, 1);
    EXPECT_EQ (table.changeCount, count + 2);

    // Called from a thread other than the message thread, notifyChanged calls no list and leaves
    // the count alone.
    std::thread other ([&] { table.notifyChanged (true); });
    other.join();
    EXPECT_EQ (edited, 1);
    EXPECT_EQ (table.changeCount, count + 2);
}

TEST (ChordTable, PublishHookIsNeverEmpty)
{
    ChordTable table;
    // Calling the hook before one is set must be harmless.
    table.callOnChanged();

    int calls = 0;
    table.setOnChanged ([&] { ++calls; });
    table.callOnChanged();
    EXPECT_EQ (calls, 1);

    // After a null hook is set, the call still runs and the old lambda is no longer reached.
    table.setOnChanged (nullptr);
    table.callOnChanged();
    EXPECT_EQ (calls, 1);
}

TEST (ChordTable, SavedFormRoundTrips)
{
    ChordTable table;
    table.slotAt (0).setNotes ({ 60, 64, 67 });
    table.slotAt (0).notes[1].channel = 5; // channel and offset are not saved
    table.slotAt (0).notes[1].offset = 3;
    table.slotAt (0).transposeCount = 2;
    table.slotAt (6).setTriggerNote (72);
    table.slotAt (6).setNotes ({ 50 });
    table.globalTransposeCount = -4;

    // Every slot is saved as a ChordNotes child, empty ones included, with the global count on the
    // root and one child per note holding only its number.
    const auto tree = save (table);
    EXPECT_EQ (tree.getNumChildren(), 8);
    EXPECT_EQ (tree.getChild (0).getType().toString(), "ChordNotes");
    EXPECT_EQ ((int) tree.getProperty ("globalTransposeCount"), -4);
    EXPECT_EQ ((int) tree.getChild (0).getChildWithName ("chord").getChild (1).getProperty ("number"), 64);
    EXPECT_FALSE (tree.getChild (0).getChildWithName ("chord").getChild (1).hasProperty ("channel"));

    ChordTable loaded;
    load (loaded, tree);
    ASSERT_EQ (loaded.getNumSlots(), 8);
    EXPECT_EQ (noteNumbersOf (loaded.slotAt (0).notes), (std::vector<int> { 60, 64, 67 }));
    // The loaded note is back on channel 1 with offset 0, because those fields were never saved.
    EXPECT_EQ (loaded.slotAt (0).notes[1], ChordNote (64, 1, 0));
    EXPECT_EQ (loaded.slotAt (0).transposeCount, 2);
    EXPECT_EQ (loaded.slotAt (6).triggerNote, 72);
    EXPECT_EQ (loaded.globalTransposeCount, -4);
    // Loading also rebuilds the trigger map, so the moved trigger 72 already points at slot 6.
    EXPECT_EQ (loaded.triggerToSlot[72], 6);
}

TEST (ChordTable, LoadKeepsWhatIsMissing)
{
    ChordTable table;
    table.slotAt (1).setNotes ({ 61, 65 });
    table.globalTransposeCount = 7;

    // The saved slots carry no chords and no counts, and only the first carries a trigger.
    juce::ValueTree tree ("ChordNoteList");

    for (int i = 0; i < 8; ++i)
    {
        juce::ValueTree slot ("ChordNotes");
        if (i == 0)
            slot.setProperty ("triggerNote", 30, nullptr);
        tree.appendChild (slot, nullptr);
    }

    // Missing properties and chords keep the current values: only slot 0's trigger changes, slot 1
    // keeps its notes and the global count stays 7.
    load (table, tree);
    EXPECT_EQ (table.slotAt (0).triggerNote, 30);
    EXPECT_EQ (table.slotAt (1).triggerNote, 38);
    EXPECT_EQ (noteNumbersOf (table.slotAt (1).notes), (std::vector<int> { 61, 65 }));
    EXPECT_EQ (table.globalTransposeCount, 7);
}

TEST (ChordTable, LoadSanitisesDamagedChords)
{
    juce::ValueTree tree ("ChordNoteList");

    std::vector<int> many;
    for (int n = 40; n < 60; ++n)
        many.push_back (n);

    tree.appendChild (slotElement (36, { 60, 200, -3, 60, 64 }), nullptr);                         // out of range and repeated
    tree.appendChild (slotElement (500, { 62 }), nullptr);                                         // trigger out of range
    tree.appendChild (slotElement (-1, many), nullptr);                                            // too many notes
    tree.getChild (0).getChildWithName ("chord").appendChild (juce::ValueTree ("notes"), nullptr); // no number

    ChordTable table;
    load (table, tree);

    ASSERT_EQ (table.getNumSlots(), 8);
    // Slot 0 keeps only 60 and 64: 200 and -3 fall outside 0..127, and the repeated 60 and the
    // note with no number are dropped.
    EXPECT_EQ (noteNumbersOf (table.slotAt (0).notes), (std::vector<int> { 60, 64 }));
    // Twenty notes are cut to the fifteen-note limit.
    EXPECT_EQ (table.slotAt (2).notes.size(), 15u);

    std::set<int> triggers;

    // Triggers 500 and -1 end up within 0..127, and the top-up keeps all eight triggers unique and
    // every index in place.
    for (int i = 0; i < 8; ++i)
    {
        auto& slot = table.slotAt (i);
        EXPECT_GE (slot.triggerNote, 0);
        EXPECT_LE (slot.triggerNote, 127);
        EXPECT_EQ (slot.slotIndex, i);
        EXPECT_EQ (slot.tableChangeCounter, &table.changeCount);
        triggers.insert (slot.triggerNote);
    }

    EXPECT_EQ (triggers.size(), 8u);
    // Wherever slot 1's trigger ended up, the map points it back at slot 1.
    EXPECT_EQ (table.triggerToSlot[(size_t) table.slotAt (1).triggerNote], 1);
}

TEST (ChordTable, LoadUsesAtMostEightSlots)
{
    juce::ValueTree tree ("ChordNoteList");

    for (int i = 0; i < 11; ++i)
        tree.appendChild (slotElement (60 + i, { 70 + i }), nullptr);

    ChordTable table;
    load (table, tree);
    ASSERT_EQ (table.getNumSlots(), 8);
    // Only the first eight children load, so slot 7 has trigger 60 + 7 and trigger 68, from the
    // ninth child, maps to no slot.
    EXPECT_EQ (table.slotAt (7).triggerNote, 67);
    EXPECT_EQ (table.triggerToSlot[68], -1);

    // An empty list loads as eight default slots.
    ChordTable other;
    other.slotAt (0).setNotes ({ 60 });
    // A table that had notes still comes back with the default trigger order.
    load (other, juce::ValueTree ("ChordNoteList"));
    ASSERT_EQ (other.getNumSlots(), 8);
    EXPECT_EQ (other.sortedTriggers, defaultTriggerList);
}

TEST (ChordTable, CopyContentLeavesCallbackListsAlone)
{
    ChordTable live;
    live.slotAt (0).setNotes ({ 60 });
    live.slotAt (0).chordName = "C";
    live.rebuildTriggerMap();

    ChordTable copy;
    // copyContentFrom copies the slots, the trigger map and the change count but not the callback
    // lists.
    copy.copyContentFrom (live);
    EXPECT_EQ (copy.slotAt (0).chordName, "C");
    EXPECT_EQ (copy.triggerToSlot[36], 0);
    EXPECT_EQ (copy.changeCount, live.changeCount);
    // The slots' counter pointer is copied as it is, so edits made through the copy's slots count
    // against the live table.
    EXPECT_EQ (copy.slotAt (0).tableChangeCounter, &live.changeCount);
}
