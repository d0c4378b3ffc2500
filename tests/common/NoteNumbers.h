#pragma once

#include "engine/chords/ChordNote.h"

#include <vector>

/** The note numbers of a chord's notes, in the list's order. */
inline std::vector<int> noteNumbersOf (const ChordNoteList& list)
{
    std::vector<int> numbers;

    for (auto& note : list)
        numbers.push_back (note.noteNumber);

    return numbers;
}
