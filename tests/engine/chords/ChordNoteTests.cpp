/*
 * Exercises the ChordNote value type and the free helpers in ChordNotes that sort, transpose,
 * remove and retune lists of notes. A note pairs a played number with a channel and an offset, and
 * it sounds at number plus offset. The helpers sort, match and retune notes by that sounding
 * pitch, and transposition keeps every number in 0..127 by mirroring below zero and wrapping above
 * 127.
 */
#include "engine/chords/ChordNote.h"
#include "common/ChordNotes.h"

#include <gtest/gtest.h>

TEST (ChordNote, DefaultsToAnUnreadLoadedNote)
{
    ChordNote n;
    EXPECT_EQ (n.noteNumber, -1);
    EXPECT_EQ (n.channel, 1);
    EXPECT_EQ (n.offset, 0);
}

TEST (ChordNote, TranspositionMirrorsBelowZeroAndWrapsAbove127)
{
    struct Case
    {
        int note, k, expected;
    };
    // Worked cases: 3 - 5 gives -2, which mirrors to 2; 120 + 12 gives 132, which wraps to 132 -
    // 128 = 4; in-range results such as 60 + 7 pass through unchanged.
    const Case cases[] = { { 0, -1, 1 }, { 3, -5, 2 }, { 127, 1, 0 }, { 120, 12, 4 }, { 60, 7, 67 }, { 60, 0, 60 } };

    for (auto c : cases)
        EXPECT_EQ (transposeNoteNumber (c.note, c.k), c.expected) << c.note << " + " << c.k;
}

TEST (ChordNote, SortIsStableBySoundingPitch)
{
    // The sounding pitches are 64, 64 (60 + 4) and 55, so 55 moves first and the two 64s keep
    // their input order.
    ChordNoteList list { { 64, 2, 0 }, { 60, 3, 4 }, { 55, 4, 0 } };
    sortChordNotes (list);

    ASSERT_EQ (list.size(), 3u);
    EXPECT_EQ (list[0], ChordNote (55, 4, 0));
    EXPECT_EQ (list[1], ChordNote (64, 2, 0)); // equal pitch 64 keeps its earlier place
    EXPECT_EQ (list[2], ChordNote (60, 3, 4));
}

TEST (ChordNote, RemovalHelpers)
{
    ChordNoteList list { { 60 }, { 64 }, { 60 }, { 62, 2, 5 } };

    // removeFirstWithNumber drops only the first 60 and reports whether it found one;
    // removeNotesWithNumber below drops every remaining match.
    EXPECT_TRUE (removeFirstWithNumber (list, 60));
    EXPECT_EQ (noteNumbersOf (list), (std::vector<int> { 64, 60, 62 }));
    EXPECT_FALSE (removeFirstWithNumber (list, 10));

    removeNotesWithNumber (list, 60);
    EXPECT_EQ (noteNumbersOf (list), (std::vector<int> { 64, 62 }));

    // 62 + 5 sounds at 67.
    EXPECT_FALSE (removeFirstSoundingAt (list, ChordNote (62)));
    // The probe 60 + 7 also sounds at 67, so it matches the 62 + 5 note even though neither its
    // number nor its offset is equal.
    EXPECT_TRUE (removeFirstSoundingAt (list, ChordNote (60, 1, 7)));
    EXPECT_EQ (noteNumbersOf (list), (std::vector<int> { 64 }));

    // Matches a played key as well as a sounding pitch.
    list = { { 62, 2, 5 }, { 70 } };
    // The probe sounds at 62, which matches the first note's played number rather than its
    // sounding 67.
    EXPECT_TRUE (removeFirstSoundingOrPlayedAt (list, ChordNote (62)));
    EXPECT_EQ (noteNumbersOf (list), (std::vector<int> { 70 }));
}

TEST (ChordNote, TransposeNotesKeepsListOrder)
{
    ChordNoteList list { { 120 }, { 124 }, { 127 } };
    transposeNotes (list, 1);
    // 127 + 1 wraps to 0, and that note stays last because transposeNotes does not re-sort.
    EXPECT_EQ (noteNumbersOf (list), (std::vector<int> { 121, 125, 0 }));
}

TEST (ChordNote, MatchSoundingPitchesOnlyForEqualLengths)
{
    ChordNoteList list { { 60, 2, 0 }, { 64, 3, 0 } };
    const ChordNoteList target { { 62, 5, 0 }, { 60, 6, 7 } };

    // Each offset is set so the note sounds at the pitch of the target note at the same index: 62
    // - 60 = 2 and 67 - 64 = 3, while numbers and channels stay.
    matchSoundingPitches (list, target);
    EXPECT_EQ (list[0], ChordNote (60, 2, 2));
    EXPECT_EQ (list[1], ChordNote (64, 3, 3));

    const ChordNoteList shorter { { 50 } };
    // A target of a different length leaves the list untouched.
    matchSoundingPitches (list, shorter);
    EXPECT_EQ (list[0].offset, 2);

    ChordNoteList empty;
    matchSoundingPitches (empty, {});
    EXPECT_TRUE (empty.empty());
}
