/*
 * Stateless helpers that ChordSlot and ChordTable use on lists of chord voices, matching a voice
 * either by its key (noteNumber) or by its sounding pitch (key plus bend offset). They also hold
 * the wrapping transposition rule applied to every note. The sort moves elements in place and
 * never allocates, so voicing code on the audio thread may sort.
 */
#include "engine/chords/ChordNote.h"

#include <algorithm>
#include <cstdlib>

int transposeNoteNumber (int noteNumber, int semitones) noexcept
{
    // Worked numbers: 60 + 5 gives 65; 0 - 1 gives abs(-1) = 1; 127 + 1 gives 128 % 128 = 0; 100 -
    // 250 gives abs(-150) % 128 = 22.
    return std::abs (noteNumber + semitones) % 128;
}

bool containsNoteNumber (const ChordNoteList& list, int n) noexcept
{
    for (auto& note : list)
        if (note.noteNumber == n)
            return true;

    return false;
}

void sortChordNotes (ChordNoteList& list) noexcept
{
    // Insertion sort: stable, and a chord has at most a few voices.
    for (size_t i = 1; i < list.size(); ++i)
    {
        const auto note = list[i];
        auto j = i;

        // The strict comparison stops at an equal pitch, so voices that sound alike keep their
        // list order; this is what makes the sort stable.
        while (j > 0 && list[j - 1].getSoundingPitch() > note.getSoundingPitch())
        {
            list[j] = list[j - 1];
            --j;
        }

        list[j] = note;
    }
}

void removeNotesWithNumber (ChordNoteList& list, int n)
{
    list.erase (std::remove_if (list.begin(), list.end(), [n] (const ChordNote& note) { return note.noteNumber == n; }),
                list.end());
}

bool removeFirstWithNumber (ChordNoteList& list, int n)
{
    const auto it = std::find_if (list.begin(), list.end(), [n] (const ChordNote& note) { return note.noteNumber == n; });

    if (it == list.end())
        return false;

    list.erase (it);
    return true;
}

bool removeFirstSoundingAt (ChordNoteList& list, const ChordNote& note)
{
    const auto pitch = note.getSoundingPitch();
    const auto it = std::find_if (list.begin(), list.end(), [pitch] (const ChordNote& e) { return e.getSoundingPitch() == pitch; });

    if (it == list.end())
        return false;

    list.erase (it);
    return true;
}

bool removeFirstSoundingOrPlayedAt (ChordNoteList& list, const ChordNote& note)
{
    const auto pitch = note.getSoundingPitch();
    // The match accepts a key equal to the pitch as well as a sounding pitch equal to it. For
    // pitch 60, both {62, 2, -2} and {60, 3, 0} match, and the earlier one in the list is erased.
    const auto it = std::find_if (list.begin(), list.end(), [pitch] (const ChordNote& e) {
        return e.noteNumber == pitch || e.getSoundingPitch() == pitch;
    });

    if (it == list.end())
        return false;

    list.erase (it);
    return true;
}

void transposeNotes (ChordNoteList& list, int semitones)
{
    for (auto& note : list)
        note.noteNumber = transposeNoteNumber (note.noteNumber, semitones);
}

void matchSoundingPitches (ChordNoteList& list, const ChordNoteList& target)
{
    // Voices are paired by index, so lists of unequal length or empty lists are left untouched.
    if (list.empty() || list.size() != target.size())
        return;

    for (size_t i = 0; i < list.size(); ++i)
        list[i].offset = target[i].getSoundingPitch() - list[i].noteNumber;
}
