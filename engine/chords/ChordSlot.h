#pragma once

#include "engine/chords/ChordNote.h"
#include "foundation/serializing/Reflector.h"

/** One chord bound to a trigger note: the notes as entered, the voicings and
    neighbours that the namer derives from them, the transposition and the name.

    A plain value: copying copies every field, the table-counter pointer included,
    so a copy inside a snapshot still points at the live table's counter (it is
    never incremented through a copy). Message thread only, except for copies
    read by the audio thread.
*/
class ChordSlot
{
public:
    ChordSlot();
    ChordSlot (int triggerNote, int slotIndex, int* tableChangeCounter);

    /** Removes note n when the chord holds it, else adds it (dropping the lowest
        note first when the chord already holds 15); keeps the list sorted.
    */
    void toggleNote (int n);

    /** Replaces the notes by one {n, 1, 0} per number, in the given order. */
    void setNotes (const std::vector<int>& numbers);

    /** Empties the notes and the played voicing and resets name and transposition. */
    void clearNotes();

    /** Transposes the notes by k semitones (nothing happens to an empty slot). */
    void transpose (int k);

    void resetNameAndTranspose();

    /** Erases the first (lowest) note. */
    void removeFirstNote();

    /** Increments the owning table's counter, then this slot's own. */
    void bumpChangeCounters();

    /** Sets the trigger note only; the caller rebuilds the table's maps. */
    void setTriggerNote (int n) { triggerNote = n; }

    bool hasNotes() const noexcept { return ! notes.empty(); }

    /** The saved form: child "chord" with one "notes" element per note ("number"),
        then "triggerNote" and "transposeCount". A load keeps at most 15 distinct
        notes in 0..127, whatever the tree holds.
    */
    void reflect (Zel::Reflector& r);

    /** Drops notes outside 0..127 and repeated numbers and keeps at most 15, in list order. */
    void sanitiseNotes();

    //==============================================================================
    ChordNoteList notes;               ///< the chord as entered, sorted, at most 15 notes
    ChordNoteList playedVoicing;       ///< FIXED mode voicing (namer)
    ChordNoteList downTarget;          ///< downNeighbour's chord paired with playedVoicing (namer)
    ChordNoteList upTarget;            ///< upNeighbour's chord paired with playedVoicing (namer)
    ChordNoteList tableVoicing;        ///< voiced to the table's largest chord (namer)
    int upNeighbour = -1;              ///< trigger note of the next chord above, -1 until named
    int downNeighbour = -1;            ///< trigger note of the next chord below, -1 until named
    int transposeCount = 0;            ///< sum of transpositions since the chord was entered
    int triggerNote = -1;              ///< 0..127; -1 in a default-constructed slot
    int slotIndex = -1;                ///< position given by the table; not saved
    int* tableChangeCounter = nullptr; ///< the owning table's changeCount; not owned
    int changeCount = 0;               ///< this slot's edit counter, polled by views
    juce::String chordName;            ///< empty while the slot has no notes
};
