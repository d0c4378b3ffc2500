/*
 * Tests a triple buffer of ChordTable copies that passes the latest published table from a writer
 * to a reader. The writer edits getLive; publish copies the live table into the write slot, makes
 * that slot the latest and then writes next into the slot that is neither latest nor being read.
 * acquireLatest swaps the reader onto the latest slot and clears the new-data flag. A copy the
 * reader holds is therefore never overwritten by later publishes, and acquiring again without a
 * publish returns the same copy.
 */
#include "engine/chords/ChordSnapshotBuffer.h"

#include <gtest/gtest.h>

TEST (ChordSnapshotBuffer, FirstPublishAndAcquire)
{
    ChordSnapshotBuffer buffer;
    EXPECT_FALSE (buffer.hasNewData());
    // Before any acquire the reader holds no copy, so getReadSlot is null even though the read
    // index already names slot 0.
    EXPECT_EQ (buffer.getReadSlot(), nullptr);
    EXPECT_EQ (buffer.getReadIndex(), 0);
    EXPECT_EQ (buffer.getWriteIndex(), 1);

    buffer.publish();
    EXPECT_EQ (buffer.getLatestIndex(), 1);
    EXPECT_EQ (buffer.getWriteIndex(), 2);
    EXPECT_TRUE (buffer.hasNewData());

    // Acquiring moves the reader onto the latest slot and clears the new-data flag, so a second
    // poll sees nothing new until the next publish.
    auto* copy = buffer.acquireLatest();
    EXPECT_EQ (buffer.getReadIndex(), 1);
    EXPECT_FALSE (buffer.hasNewData());
    EXPECT_EQ (copy, buffer.getReadSlot());
    // The copy carries the live table's eight slots.
    EXPECT_EQ (copy->getNumSlots(), 8);
}

TEST (ChordSnapshotBuffer, PublishesNeverTouchTheCopyBeingRead)
{
    ChordSnapshotBuffer buffer;
    auto& live = buffer.getLive();

    live.slotAt (0).setNotes ({ 60 });
    buffer.publish();
    auto* held = buffer.acquireLatest();

    // Two publishes without an acquire fill the two other copies.
    live.slotAt (0).setNotes ({ 61 });
    buffer.publish();
    const auto first = buffer.getLatestIndex();
    live.slotAt (0).setNotes ({ 62 });
    buffer.publish();
    const auto second = buffer.getLatestIndex();

    EXPECT_NE (first, second);
    EXPECT_NE (first, buffer.getReadIndex());
    EXPECT_NE (second, buffer.getReadIndex());
    // The held copy still shows 60, because neither publish wrote into the slot being read.
    EXPECT_EQ (held->slotAt (0).notes[0].noteNumber, 60);

    // Acquiring jumps straight to the newest copy; the copy holding 61 is skipped, not queued.
    auto* next = buffer.acquireLatest();
    EXPECT_EQ (buffer.getReadIndex(), second);
    EXPECT_EQ (next->slotAt (0).notes[0].noteNumber, 62);
}

TEST (ChordSnapshotBuffer, WriterSkipsTheReadersCopy)
{
    // Reader on 0, latest 1, writer on 2: a publish fills 2 and moves on to 1.
    ChordSnapshotBuffer buffer;
    buffer.publish(); // fills 1
    EXPECT_EQ (buffer.getReadIndex(), 0);
    EXPECT_EQ (buffer.getLatestIndex(), 1);
    EXPECT_EQ (buffer.getWriteIndex(), 2);
    buffer.publish(); // fills 2
    EXPECT_EQ (buffer.getLatestIndex(), 2);
    // With the reader on 0 and the latest on 2, slot 1 is the only free one, so the writer goes
    // back to it.
    EXPECT_EQ (buffer.getWriteIndex(), 1);

    // Reader on 1, latest 0, writer on 2: the publish fills 2 and moves on to 0.
    ChordSnapshotBuffer other;
    other.publish();       // fills 1
    other.acquireLatest(); // reader 1, latest 0
    EXPECT_EQ (other.getLatestIndex(), 0);
    EXPECT_EQ (other.getWriteIndex(), 2);
    other.publish();
    EXPECT_EQ (other.getLatestIndex(), 2);
    EXPECT_EQ (other.getWriteIndex(), 0);
}

TEST (ChordSnapshotBuffer, AcquireWithoutPublishKeepsTheSameCopy)
{
    ChordSnapshotBuffer buffer;
    buffer.publish();
    auto* a = buffer.acquireLatest();
    auto* b = buffer.acquireLatest();
    // With no publish between the two calls there is no newer copy, so the reader keeps the one it
    // has.
    EXPECT_EQ (a, b);
}

TEST (ChordSnapshotBuffer, CopyCarriesNamesVoicingsAndMaps)
{
    ChordSnapshotBuffer buffer;
    auto& live = buffer.getLive();
    live.slotAt (3).setNotes ({ 60, 64, 67 });
    live.slotAt (3).chordName = "C";
    live.slotAt (3).playedVoicing = { { 60, 2, 0 }, { 64, 3, 0 }, { 67, 4, 0 } };
    live.slotNotes[3] = live.slotAt (3).playedVoicing;
    // The trigger map is rebuilt before publishing, so lookups on the copy by trigger 41, slot 3's
    // default, find the voiced notes.
    live.rebuildTriggerMap();
    live.globalTransposeCount = 2;

    int callbacks = 0;
    Zel::Events::ScopedCallback record;
    record.callback = [&] { ++callbacks; };
    live.chordsEdited.add (record);

    buffer.publish();
    auto* copy = buffer.acquireLatest();

    EXPECT_EQ (copy->slotAt (3).chordName, "C");
    EXPECT_EQ (copy->voicedNotesForTrigger (41).size(), 3u);
    EXPECT_EQ (copy->playedVoicingForTrigger (41)[1].channel, 3);
    EXPECT_EQ (copy->globalTransposeCount, 2);
    // The change count travels with the copy rather than being reset.
    EXPECT_EQ (copy->changeCount, live.changeCount);

    copy->chordsEdited.callAll(); // the copy has no subscribers
    EXPECT_EQ (callbacks, 0);
}
