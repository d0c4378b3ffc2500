#pragma once

#include "engine/chords/ChordTable.h"

#include <vector>

/** Fills the first eight slots with 15-note chords (slot s: 40 + s and every
    third semitone above), stored as an edit would: the largest chords, for
    measuring the worst case.
*/
inline void storeFifteenNoteChords (ChordTable& live)
{
    for (int slot = 0; slot < 8; ++slot)
    {
        std::vector<int> notes;

        for (int i = 0; i < 15; ++i)
            notes.push_back (40 + slot + i * 3);

        live.slotAt (slot).setNotes (notes);
    }

    live.notifyChanged (true);
}
