/*
 * Checks VoiceLeader::voice, which stretches a chord to the size of a reference chord. Every chord
 * note appears at least once, surplus voices double chord notes, and the result runs in pitch
 * order while each note keeps its channel and offset. With the nearby flag set, doubles move to
 * neighbouring free keys and carry an offset, so key plus offset still sounds a chord pitch. The
 * tests cover a table of pairs, the out-parameter form with aliasing, a null flag, every size up
 * to fifteen, the capacity cut, out-of-range notes and allocation counts.
 */
#include "engine/voicing/VoiceLeader.h"
#include "common/ChordNotes.h"
#include "common/AllocationCounter.h"

#include <gtest/gtest.h>

#include <atomic>
#include <set>

namespace
{
// Every note gets channel 1 and offset 0, so only the keys vary.
ChordNoteList notesOf (std::initializer_list<int> numbers)
{
    ChordNoteList list;

    for (auto n : numbers)
        list.push_back ({ n, 1, 0 });

    return list;
}

// One pair: the chord, its reference, the nearby setting and the expected voicing.
struct VoicingCase
{
    const char* what;
    ChordNoteList chord, reference;
    bool nearby;
    ChordNoteList expected;
};

// Chord pairs and the voicings they give; voices are {key, channel, offset}.
const VoicingCase voicingCases[] = {
    { "one note to three", notesOf ({ 60 }), notesOf ({ 48, 52, 55 }), false, { { 60, 1, 0 }, { 60, 1, 0 }, { 60, 1, 0 } } },
    { "one note to three, distributed", notesOf ({ 60 }), notesOf ({ 48, 52, 55 }), true, { { 60, 1, 0 }, { 61, 1, -1 }, { 59, 1, 1 } } },
    { "major to minor seventh", notesOf ({ 60, 64, 67 }), notesOf ({ 60, 63, 67, 70 }), false, { { 60, 1, 0 }, { 64, 1, 0 }, { 67, 1, 0 }, { 67, 1, 0 } } },
    { "major to minor seventh, distributed", notesOf ({ 60, 64, 67 }), notesOf ({ 60, 63, 67, 70 }), true, { { 60, 1, 0 }, { 64, 1, 0 }, { 67, 1, 0 }, { 68, 1, -1 } } },
    { "unsorted reference reads in pitch order", notesOf ({ 60, 64, 67 }), notesOf ({ 70, 60, 67, 63 }), false, { { 60, 1, 0 }, { 64, 1, 0 }, { 67, 1, 0 }, { 67, 1, 0 } } },
    { "equal sizes give the chord sorted", notesOf ({ 64, 60, 67 }), notesOf ({ 50, 55, 59 }), true,
      notesOf ({ 60, 64, 67 }) },
    { "two notes to four", notesOf ({ 48, 60 }), notesOf ({ 40, 50, 60, 70 }), false,
      notesOf ({ 48, 48, 60, 60 }) },
    { "two notes to four, distributed", notesOf ({ 48, 60 }), notesOf ({ 40, 50, 60, 70 }), true, { { 48, 1, 0 }, { 49, 1, -1 }, { 60, 1, 0 }, { 61, 1, -1 } } },
    { "fifth to five notes", notesOf ({ 60, 67 }), notesOf ({ 48, 55, 64, 72, 76 }), false,
      notesOf ({ 60, 60, 67, 67, 67 }) },
    { "fifth to five notes, distributed", notesOf ({ 60, 67 }), notesOf ({ 48, 55, 64, 72, 76 }), true, { { 60, 1, 0 }, { 61, 1, -1 }, { 67, 1, 0 }, { 68, 1, -1 }, { 66, 1, 1 } } },
    { "doubling the top key stays in range", notesOf ({ 127 }), notesOf ({ 100, 110, 120 }), true, { { 127, 1, 0 }, { 126, 1, 1 }, { 125, 1, 2 } } },
    { "doubling the bottom key stays in range", notesOf ({ 0 }), notesOf ({ 10, 20, 30 }), true, { { 0, 1, 0 }, { 1, 1, -1 }, { 2, 1, -2 } } },
    { "channels and offsets of the chord are kept", { { 60, 5, 2 } }, notesOf ({ 50, 70 }), false, { { 60, 5, 2 }, { 60, 5, 2 } } },
    { "empty chord", {}, notesOf ({ 60, 64 }), true, {} },
    { "empty reference", notesOf ({ 64, 60 }), {}, true, notesOf ({ 60, 64 }) },
    { "both empty", {}, {}, true, {} },
    { "chord larger than its reference", notesOf ({ 67, 60, 64, 71 }), notesOf ({ 50, 55 }), true,
      notesOf ({ 60, 64, 67, 71 }) },
};

// The leader holds a pointer to nearby, so a change to the flag applies to the next voice call
// without rebuilding the leader.
class VoiceLeaderTest : public ::testing::Test
{
protected:
    std::atomic<bool> nearby { false };
    VoiceLeader leader { &nearby };
};
} // namespace

// From the table: the fifth 60, 67 against five notes doubles to 60, 60, 67, 67, 67. With the
// setting, the second copies move up a key (61 and 68, offset -1) and the third 67 moves down to
// 66, offset +1. An empty chord gives nothing; an empty or smaller reference gives the chord
// sorted.
TEST_F (VoiceLeaderTest, VoicesTheTableOfChordPairs)
{
    for (const auto& c : voicingCases)
    {
        nearby = c.nearby;
        const auto voiced = leader.voice (c.chord, c.reference);
        EXPECT_EQ (voiced, c.expected) << c.what << ": got " << describeNotes (voiced);
    }
}

TEST_F (VoiceLeaderTest, OutParameterFormGivesTheSameResultAndMayAliasItsInputs)
{
    for (const auto& c : voicingCases)
    {
        nearby = c.nearby;

        // out starts with two unrelated voices to show it is replaced, not appended to.
        ChordNoteList out { { 1, 1, 1 }, { 2, 2, 2 } };
        leader.voice (c.chord, c.reference, out);
        EXPECT_EQ (out, c.expected) << c.what;

        auto chord = c.chord;
        // The same call with the result written over the chord, and below over the reference, must
        // give the same voicing.
        leader.voice (chord, c.reference, chord);
        EXPECT_EQ (chord, c.expected) << c.what << " (into the chord)";

        auto reference = c.reference;
        leader.voice (c.chord, reference, reference);
        EXPECT_EQ (reference, c.expected) << c.what << " (into the reference)";
    }
}

TEST_F (VoiceLeaderTest, WithoutASettingDoublesOnTheSameKey)
{
    // A null flag pointer voices as if the setting were off.
    VoiceLeader noSetting { nullptr };
    EXPECT_EQ (noSetting.voice (notesOf ({ 60 }), notesOf ({ 48, 52, 55 })), notesOf ({ 60, 60, 60 }));
}

TEST_F (VoiceLeaderTest, KeepsEveryNoteOnceAndFillsTheReferenceSize)
{
    // Every size of chord against every larger reference: |R| voices, each note
    // of the chord at least once, and with the setting distinct keys in 0..127
    // that all sound at pitches of the chord.
    for (int top : { 20, 60, 120, 127 })
    {
        // Ascending chords and references are built near four tops, including the top of the MIDI
        // range, for every pair of sizes where the reference is at least as large.
        for (int chordSize = 1; chordSize <= 15; ++chordSize)
        {
            for (int referenceSize = chordSize; referenceSize <= 15; ++referenceSize)
            {
                ChordNoteList chord, reference;

                // Consecutive keys from top - 15 upward, so the front is the lowest pitch and the
                // back the highest, which the range check below relies on.
                for (int i = 0; i < chordSize; ++i)
                    chord.push_back ({ top - 15 + i, 1, 0 });

                for (int i = 0; i < referenceSize; ++i)
                    reference.push_back ({ std::max (0, top - 2 * referenceSize) + 2 * i, 1, 0 });

                for (bool setting : { false, true })
                {
                    nearby = setting;
                    const auto voiced = leader.voice (chord, reference);
                    ASSERT_EQ ((int) voiced.size(), referenceSize);

                    std::multiset<int> pitches, keys;

                    for (const auto& v : voiced)
                    {
                        // Sounding pitch is key plus offset.
                        pitches.insert (v.noteNumber + v.offset);
                        keys.insert (v.noteNumber);
                        EXPECT_GE (v.noteNumber, 0);
                        EXPECT_LE (v.noteNumber, 127);
                    }

                    for (const auto& n : chord)
                        EXPECT_GE (pitches.count (n.noteNumber), 1u);

                    for (auto p : pitches)
                        EXPECT_TRUE (p >= chord.front().noteNumber && p <= chord.back().noteNumber);

                    // Keys must be distinct only with the setting; without it, doubles share a
                    // key.
                    if (setting)
                        EXPECT_EQ (std::set<int> (keys.begin(), keys.end()).size(), keys.size())
                            << describeNotes (voiced);

                    for (size_t i = 1; i < voiced.size(); ++i)
                        EXPECT_LE (voiced[i - 1].noteNumber + voiced[i - 1].offset, voiced[i].noteNumber + voiced[i].offset);
                }
            }
        }
    }
}

TEST_F (VoiceLeaderTest, CutsInputsLongerThanItsCapacity)
{
    // The reference descends from 100 to 61 and is longer than maxVoices, so the result is cut to
    // maxVoices voices.
    ChordNoteList reference;

    for (int i = 0; i < 40; ++i)
        reference.push_back ({ 100 - i, 1, 0 });

    const auto voiced = leader.voice (notesOf ({ 60 }), reference);
    EXPECT_EQ ((int) voiced.size(), VoiceLeader::maxVoices);

    // A chord longer than the capacity keeps its lowest notes.
    const auto big = leader.voice (reference, reference);
    // Voicing the list against itself yields it in rising order, so the kept lowest notes run from
    // 61 to 61 + maxVoices - 1.
    ASSERT_EQ ((int) big.size(), VoiceLeader::maxVoices);
    EXPECT_EQ (big.front().noteNumber, 61);
    EXPECT_EQ (big.back().noteNumber, 61 + VoiceLeader::maxVoices - 1);
}

TEST_F (VoiceLeaderTest, FinishesOnOddNoteNumbers)
{
    nearby = true;
    // Keys -5 and 300 lie outside 0 to 127; five voices still come back, each on one of those two
    // keys.
    const auto voiced = leader.voice ({ { -5, 1, 0 }, { 300, 1, 0 } }, notesOf ({ 0, 10, 20, 127, 126 }));
    EXPECT_EQ (voiced.size(), 5u);

    // Out-of-range notes are doubled in place rather than moved.
    for (const auto& v : voiced)
        EXPECT_TRUE (v.noteNumber == -5 || v.noteNumber == 300) << describeNotes (voiced);
}

TEST_F (VoiceLeaderTest, AllocatesNothingAfterSetUp)
{
    ChordNoteList fifteen, wide, one = notesOf ({ 64 }), top = notesOf ({ 127 }), empty, out;

    for (int i = 0; i < 15; ++i)
    {
        fifteen.push_back ({ 50 + 2 * i, 1, 0 });
        wide.push_back ({ 30 + 5 * i, 1, 0 });
    }

    // out and aliased reserve maxVoices beforehand and every call reuses them, so any allocation
    // counted in the block comes from voice itself. Both settings, empty inputs and aliasing are
    // covered.
    out.reserve ((size_t) VoiceLeader::maxVoices);
    auto aliased = one;
    aliased.reserve ((size_t) VoiceLeader::maxVoices);

    {
        AllocationCounter counter;

        for (bool setting : { false, true })
        {
            nearby = setting;
            leader.voice (fifteen, wide, out);
            leader.voice (one, fifteen, out);
            leader.voice (top, fifteen, out);
            leader.voice (empty, fifteen, out);
            leader.voice (fifteen, empty, out);
            leader.voice (fifteen, one, out);
            leader.voice (aliased, wide, aliased);
        }

        EXPECT_EQ (counter.getCount(), 0);
    }

    {
        // Control check: a first push_back into an empty vector must register one allocation.
        AllocationCounter counter;
        ChordNoteList fresh;
        fresh.push_back ({ 60, 1, 0 });
        EXPECT_EQ (counter.getCount(), 1) << "the counter sees allocations";
    }
}
