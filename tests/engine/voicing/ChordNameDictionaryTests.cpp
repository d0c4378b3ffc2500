/*
 * Tests ChordNameDictionary, which names a set of notes from a table of interval patterns. nameOf
 * turns note numbers into a note list and calls nameChord. That lets the nameCases table be
 * checked as written, shifted by octaves, with notes out of range and through chord slots. A name
 * joins a root, the table entry and, when the lowest note is not the root, a slash and the bass
 * note, as in Cmaj>/E.
 */
#include "engine/voicing/ChordNameDictionary.h"

#include <gtest/gtest.h>

#include <climits>
#include <vector>

namespace
{
struct NameCase
{
    std::vector<int> notes;
    const char* expected;
};

// Note sets and the names the chord-name display receives.
const NameCase nameCases[] = {
    { {}, "" },
    { { 60 }, "C note" },
    { { 61 }, "C# note" },
    { { 60, 72 }, "C^P8" },
    { { 60, 84 }, "C^P16" },
    { { 60, 96 }, "C^P16" }, // 36 semitones are reduced to 24
    { { 60, 67 }, "C^P5" },
    { { 64, 60 }, "C^M3" },
    { { 60, 61 }, "C^m2" },
    { { 60, 66 }, "C^Tritone" },
    { { 60, 73 }, "C^m9" },
    { { 60, 64, 67 }, "Cmaj" },
    { { 64, 67, 72 }, "Cmaj>/E" },
    { { 67, 72, 76 }, "Cmaj>/G" },
    { { 67, 60, 64 }, "Cmaj" }, // list order does not matter
    { { 60, 64, 67, 71 }, "Cmaj^7" },
    { { 60, 64, 67, 70 }, "C^7" },
    { { 60, 64, 67, 74 }, "Cmaj^add9" },
    { { 60, 61, 62 }, "C*" },
    { { 60, 62, 64, 67 }, "Emin^7#5>/C" },
    { { 60, 72, 84 }, "C*" },
    { { 57, 60, 64 }, "Amin" },
    { { 62, 65, 69, 72 }, "Dmin^7" },
    { { 59, 62, 65, 69 }, "Bmin^7dim5" },
    { { 60, 63, 66, 69 }, "Cdim^7" },
    { { 60, 64, 68 }, "Caug" },
    { { 62, 67, 69 }, "Dsus4" },
    { { 0, 5, 9 }, "Fmaj>/C" },
    { { 48, 53, 57 }, "Fmaj>/C" },
    { { 60, 63, 66, 70, 74 }, "C^ HalfDim 9" },
    { { 60, 61, 63, 66, 70 }, "C^ HalfDim b9" },
    { { 60, 64, 67, 70, 73 }, "C^7b9" },
    { { 60, 64, 67, 70, 74, 81 }, "C^13" },
    { { 60, 64, 67, 69, 74 }, "Cmaj^6/9" },
    { { 60, 64, 66, 67 }, "Cmaj^add#11" },
    { { 60, 64, 67, 74, 77 }, "Cmaj^add11add9" },
    { { 60, 64, 67, 72, 76 }, "Cmaj" },     // doubled notes count once
    { { 43, 60, 64, 67 }, "Cmaj>/G" },      // a wide bass
    { { 64, 48, 67, 55, 60, 76 }, "Cmaj" }, // unsorted, doubled
    { { 120, 124, 127 }, "Cmaj" },          // at the top of the range
    { { 116, 121, 125 }, "C#maj>/G#" },
};

std::string nameOf (ChordNameDictionary& d, const std::vector<int>& numbers)
{
    ChordNoteList notes;

    for (auto n : numbers)
        notes.push_back ({ n, 1, 0 });

    // Channel and offset are fixed, since the name depends on the note numbers only.
    return d.nameChord (notes).toStdString();
}
} // namespace

TEST (ChordNameDictionary, HoldsTheWholeTable)
{
    ChordNameDictionary d;
    // Patterns are keyed by the intervals of the other notes above the root, such as 4, 7 for maj.
    EXPECT_EQ (d.getNumPatterns(), 116u);

    // Every interval up to two octaves has a name, so two-note chords always match.
    for (int i = 0; i <= 24; ++i)
        EXPECT_NE (d.findName ({ i }), nullptr) << i;

    struct Entry
    {
        std::vector<int> key;
        const char* name;
    };

    const Entry composed[] = {
        { { 3, 6, 10, 14 }, "^ HalfDim 9" },
        { { 1, 3, 6, 10 }, "^ HalfDim b9" },
        { { 1, 4, 7 }, "maj^addb9" },
        { { 4, 7, 22 }, "maj^add#13" },
        { { 4, 7, 9, 13 }, "aug^6/b9" },
        { { 4, 6, 7, 10, 14 }, "maj^7#11" },
        { { 3, 7, 10, 13 }, "min^7b9" },
        { { 2, 7, 10, 17 }, "^7/9sus4" },
        { { 3, 7, 9, 11, 14, 17 }, "min^maj13" },
        { { 6 }, "^Tritone" },
        { { 24 }, "^P16" },
    };

    for (const auto& e : composed)
    {
        const auto* name = d.findName (e.key);
        ASSERT_NE (name, nullptr) << e.name;
        EXPECT_EQ (name->toStdString(), e.name);
    }

    // There is no entry for a semitone plus a tone, for an empty key or for an interval over two
    // octaves.
    EXPECT_EQ (d.findName ({ 1, 2 }), nullptr);
    EXPECT_EQ (d.findName ({}), nullptr);
    EXPECT_EQ (d.findName ({ 25 }), nullptr);
}

TEST (ChordNameDictionary, NamesNotes)
{
    // Notes are named by pitch class for 0 to 127: 61 is 5 * 12 + 1, C#, and 127 leaves 7, G.
    // Anything outside that range gives empty text.
    EXPECT_EQ (ChordNameDictionary::noteName (0), "C");
    EXPECT_EQ (ChordNameDictionary::noteName (61), "C#");
    EXPECT_EQ (ChordNameDictionary::noteName (70), "A#");
    EXPECT_EQ (ChordNameDictionary::noteName (127), "G");
    EXPECT_EQ (ChordNameDictionary::noteName (128), "");
    EXPECT_EQ (ChordNameDictionary::noteName (-1), "");
    EXPECT_EQ (ChordNameDictionary::noteName (INT_MIN), "");
}

TEST (ChordNameDictionary, NamesChordsFromTheTable)
{
    ChordNameDictionary d;

    for (const auto& c : nameCases)
        EXPECT_EQ (nameOf (d, c.notes), c.expected) << ::testing::PrintToString (c.notes);
}

TEST (ChordNameDictionary, NamesDoNotDependOnTheOctave)
{
    ChordNameDictionary d;

    for (const auto& c : nameCases)
    {
        // Each whole-octave shift from -120 to 120 that keeps every note within 0..127 must give
        // the same name.
        for (int shift = -120; shift <= 120; shift += 12)
        {
            auto moved = c.notes;
            bool inRange = true;

            for (auto& n : moved)
            {
                n += shift;
                inRange = inRange && n >= 0 && n <= 127;
            }

            if (inRange)
                EXPECT_EQ (nameOf (d, moved), c.expected) << ::testing::PrintToString (moved);
        }
    }
}

TEST (ChordNameDictionary, SurvivesNotesOutsideTheKeyRange)
{
    ChordNameDictionary d;

    // A lone note outside the key range still gets the note suffix, with an empty note name.
    EXPECT_EQ (nameOf (d, { -1 }), " note");
    EXPECT_EQ (nameOf (d, { 200 }), " note");

    // -1 is a B below the lowest key: it is used as the bass, but has no name.
    EXPECT_EQ (nameOf (d, { -1, 60, 64, 67 }), "Cmaj^7>/");

    // Extreme values finish and give some text without overflowing.
    EXPECT_NO_FATAL_FAILURE (nameOf (d, { INT_MIN, 60, 64 }));
    EXPECT_NO_FATAL_FAILURE (nameOf (d, { INT_MAX, INT_MIN }));
    EXPECT_NO_FATAL_FAILURE (nameOf (d, { INT_MIN, INT_MAX, 0, 5 }));
    EXPECT_EQ (nameOf (d, { -12, -8, -5 }), "maj"); // a major triad, but its root has no key name
}

TEST (ChordNameDictionary, ScratchDoesNotLeakBetweenNamings)
{
    ChordNameDictionary d;
    // Several namings in a row on one dictionary each match their own case, so nothing from a
    // longer chord carries into a shorter one.
    EXPECT_EQ (nameOf (d, { 60, 62, 64, 67 }), "Emin^7#5>/C");
    EXPECT_EQ (nameOf (d, { 60, 64, 67 }), "Cmaj");
    EXPECT_EQ (nameOf (d, { 60, 64 }), "C^M3");
    EXPECT_EQ (nameOf (d, {}), "");
    EXPECT_EQ (nameOf (d, { 64, 67, 72 }), "Cmaj>/E");
}

TEST (ChordNameDictionary, NamesASlotByItsNotesOnly)
{
    ChordNameDictionary d;
    ChordSlot slot;
    slot.setNotes ({ 64, 67, 72 });
    // playedVoicing holds other notes that must not affect the name.
    slot.playedVoicing = { { 10, 2, 0 }, { 11, 3, 0 } };
    EXPECT_EQ (d.nameChord (slot), "Cmaj>/E");

    slot.clearNotes();
    EXPECT_EQ (d.nameChord (slot), "");

    // Offsets and channels do not enter the name.
    EXPECT_EQ (d.nameChord (ChordNoteList { { 60, 2, 5 }, { 64, 3, -2 }, { 67, 4, 0 } }), "Cmaj");
}

TEST (ChordNameDictionary, NamesATransposedChordWhoseListWrapped)
{
    // {120, 124, 127} up a semitone is stored as {121, 125, 0}: the name is that
    // of the notes, whatever their order in the list.
    ChordNameDictionary d;
    ChordSlot slot;
    slot.setNotes ({ 120, 124, 127 });
    slot.transpose (1);
    ASSERT_EQ (slot.notes.back().noteNumber, 0);
    // The wrapped 0 sits last in the slot, yet the name equals that of the same notes in sorted
    // order.
    EXPECT_EQ (d.nameChord (slot).toStdString(), nameOf (d, { 0, 121, 125 }));
}
