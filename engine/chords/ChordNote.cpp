#include "engine/chords/ChordNote.h"

#include <algorithm>
#include <cstdlib>

int transposeNoteNumber (int noteNumber, int semitones) noexcept
{
    return std::abs (noteNumber + semitones) % 128;
}

void sortChordNotes (ChordNoteList& list)
{
    std::stable_sort (list.begin(), list.end(), [] (const ChordNote& a, const ChordNote& b) {
        return a.getSoundingPitch() < b.getSoundingPitch();
    });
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
    if (list.empty() || list.size() != target.size())
        return;

    for (size_t i = 0; i < list.size(); ++i)
        list[i].offset = target[i].getSoundingPitch() - list[i].noteNumber;
}
