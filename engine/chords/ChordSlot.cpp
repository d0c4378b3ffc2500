/*
 * Holds one chord and keeps its note list sorted and bounded through edits. Each edit bumps the
 * owning table's shared counter and this slot's own counter, so views polling either counter see
 * the change. Transposition, by contrast, bumps only the table counter. Saving writes just the
 * note numbers, the trigger and the transposition. Loading rebuilds every note as {n, 1, 0} and
 * then sanitises the list.
 */
#include "engine/chords/ChordSlot.h"

#include <algorithm>

ChordSlot::ChordSlot()
{
    // Every note list reserves chordNoteListCapacity up front, so later voicing into these lists
    // fits without reallocating.
    for (auto* list : { &notes, &playedVoicing, &downTarget, &upTarget, &tableVoicing })
        list->reserve (chordNoteListCapacity);
}

ChordSlot::ChordSlot (int trigger, int index, int* counter)
    : ChordSlot()
{
    triggerNote = trigger;
    slotIndex = index;
    tableChangeCounter = counter;
}

void ChordSlot::toggleNote (int n)
{
    const auto holds = std::any_of (notes.begin(), notes.end(), [n] (const ChordNote& note) { return note.noteNumber == n; });

    if (holds)
    {
        removeNotesWithNumber (notes, n);
    }
    else
    {
        // The list is sorted before each add, so removeFirstNote drops the lowest note to make
        // room for the sixteenth.
        if ((int) notes.size() >= maxChordNotes)
            removeFirstNote();

        notes.push_back (ChordNote (n, 1, 0));
    }

    // push_back appends at the end, so the sort puts the new note back in pitch order.
    sortChordNotes (notes);
    bumpChangeCounters();

    if (notes.empty())
        resetNameAndTranspose();
}

// setNotes neither sorts nor removes duplicates or out-of-range numbers; the numbers are stored in
// the order given.
void ChordSlot::setNotes (const std::vector<int>& numbers)
{
    notes.clear();

    for (auto n : numbers)
        notes.push_back (ChordNote (n, 1, 0));

    resetNameAndTranspose();
    bumpChangeCounters();
}

void ChordSlot::clearNotes()
{
    notes.clear();
    playedVoicing.clear();
    resetNameAndTranspose();
    bumpChangeCounters();
}

void ChordSlot::transpose (int k)
{
    if (notes.empty())
        return;

    // transposeCount accumulates, so +2 then -5 leaves -3. Only the table counter is bumped here,
    // not the slot's changeCount.
    transposeCount += k;
    transposeNotes (notes, k);

    if (tableChangeCounter != nullptr)
        ++(*tableChangeCounter);
}

void ChordSlot::resetNameAndTranspose()
{
    transposeCount = 0;
    chordName = {};
}

void ChordSlot::removeFirstNote()
{
    if (! notes.empty())
        notes.erase (notes.begin());
}

void ChordSlot::bumpChangeCounters()
{
    if (tableChangeCounter != nullptr)
        ++(*tableChangeCounter);

    ++changeCount;
}

namespace
{
/** One "notes" element of the saved form; channel and offset are not saved. */
struct SavedNote
{
    ChordNote note;

    void reflect (Zel::Reflector& r) { Zel::reflect (r, "number", note.noteNumber); }
};

// A hand-made file may list any number of notes; read a bounded number and
// keep the valid ones.
constexpr int maxNotesRead = 128;
}

void ChordSlot::reflect (Zel::Reflector& r)
{
    if (auto chord = r.getChild ("chord"))
    {
        std::vector<SavedNote> saved;

        // On save the live notes are copied into SavedNote wrappers, so only "number" is written.
        // On load, reflectArray fills the empty vector from the tree, reading at most maxNotesRead
        // elements.
        if (! chord->isLoading())
            for (auto& note : notes)
                saved.push_back ({ note });

        Zel::reflectArray (*chord, "notes", saved, maxNotesRead);

        if (chord->isLoading())
        {
            notes.clear();

            for (auto& s : saved)
                notes.push_back (ChordNote (s.note.noteNumber, 1, 0));

            // A loaded list keeps the file's order and is not re-sorted here.
            sanitiseNotes();
        }
    }

    Zel::reflect (r, "triggerNote", triggerNote);
    Zel::reflect (r, "transposeCount", transposeCount);

    // This runs on both save and load, so saving also advances both counters.
    bumpChangeCounters();
}

void ChordSlot::sanitiseNotes()
{
    ChordNoteList kept;
    kept.reserve (chordNoteListCapacity);

    for (auto& note : notes)
    {
        // Example: a loaded list 64, 60, 64, 200 keeps 64 and 60, in that order. The repeated 64
        // and the out-of-range 200 are dropped.
        if (note.noteNumber < 0 || note.noteNumber > 127)
            continue;

        const auto repeated = std::any_of (kept.begin(), kept.end(), [&note] (const ChordNote& k) { return k.noteNumber == note.noteNumber; });

        if (! repeated && (int) kept.size() < maxChordNotes)
            kept.push_back (ChordNote (note.noteNumber, 1, 0));
    }

    notes.swap (kept);
}
