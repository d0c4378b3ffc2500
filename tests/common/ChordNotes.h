#pragma once

#include "engine/chords/ChordNote.h"
#include "engine/chords/ChordTable.h"

#include <string>
#include <vector>

/** Stores a chord in a slot as an edit would (no notes clears it), and tells
    the table's listeners of the user edit.
*/
inline void storeChord (ChordTable& table, int slot, const std::vector<int>& notes)
{
    if (notes.empty())
        table.slotAt (slot).clearNotes();
    else
        table.slotAt (slot).setNotes (notes);

    table.notifyChanged (true);
}

/** Binds a slot to another trigger note, as a trigger learn does, and tells
    the table's listeners.
*/
inline void setTriggerNote (ChordTable& table, int slot, int note)
{
    table.slotAt (slot).setTriggerNote (note);
    table.rebuildSortedTriggers();
    table.notifyChanged (true);
}

/** The note numbers of a chord's notes, in the list's order. */
inline std::vector<int> noteNumbersOf (const ChordNoteList& list)
{
    std::vector<int> numbers;

    for (auto& note : list)
        numbers.push_back (note.noteNumber);

    return numbers;
}

/** A chord's notes as "{note,channel,offset} " groups, for failure messages. */
inline std::string describeNotes (const ChordNoteList& list)
{
    std::string s;

    for (const auto& n : list)
        s += "{" + std::to_string (n.noteNumber) + "," + std::to_string (n.channel) + "," + std::to_string (n.offset) + "} ";

    return s;
}
