#pragma once

#include "engine/chords/ChordTable.h"

/** VELTRO's view of the chord-table copy a chord was started from: every
    chord voiced to the table's largest (so any chord can be the bend target of
    any other, voice by voice), the home chord the sounding voices stand for,
    and the voices re-based onto the target after a completed no-return glide.

    Points into the engine's table copy: the engine drops these links (forget)
    before it gives a copy back. Audio thread only; nothing allocates.
*/
class VeltroChords
{
public:
    VeltroChords();

    /** A chord starts on trigger: the voiced lists of this table copy are used
        from now on, and trigger's chord is the home. trigger must have a chord.
    */
    void start (const ChordTable& table, int trigger) noexcept;

    /** Drops every link into the table copy. */
    void forget() noexcept;

    void clearHome() noexcept { home = nullptr; }

    /** True when a chord was started and trigger (0..127) maps to a chord of its copy. */
    bool hasChord (int trigger) const noexcept;

    /** The voiced list of trigger's chord; hasChord (trigger) must be true. */
    const ChordNoteList& listOf (int trigger) const noexcept;

    /** The voiced list of the home chord; null before a start. */
    const ChordNoteList* getHome() const noexcept { return home; }

    /** The end of a glide: the target's chord becomes the home, and the voices
        of the sounding trigger's chord keep their keys and rest at the home's
        pitches. Both triggers must have chords. Returns those voices.
    */
    const ChordNoteList& rebase (int soundingTrigger, int targetTrigger);

private:
    const ChordNoteList* voicedLists = nullptr; // slotNotes of the copy
    const int* triggerMap = nullptr;            // triggerToSlot of the copy
    const ChordNoteList* home = nullptr;
    ChordNoteList rebased;
};
