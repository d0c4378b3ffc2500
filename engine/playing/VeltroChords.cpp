/*
 * Keeps raw links into one ChordTable copy: start sets the slot lists, the trigger-to-slot map and
 * the home chord, forget drops all three. listOf resolves a trigger through the map to its voiced
 * list, and rebase copies the sounding trigger's voices into reusable room and moves them to the
 * new home's pitches.
 */
#include "engine/playing/VeltroChords.h"

VeltroChords::VeltroChords()
{
    rebased.reserve ((size_t) chordNoteListCapacity);
}

void VeltroChords::start (const ChordTable& table, int trigger) noexcept
{
    voicedLists = &table.slotNotes[0];
    triggerMap = &table.triggerToSlot[0];
    home = &listOf (trigger);
}

void VeltroChords::forget() noexcept
{
    voicedLists = nullptr;
    triggerMap = nullptr;
    home = nullptr;
}

bool VeltroChords::hasChord (int trigger) const noexcept
{
    // Checked before any lookup; listOf itself does no checks.
    return triggerMap != nullptr && trigger >= 0 && trigger < 128 && triggerMap[trigger] >= 0;
}

const ChordNoteList& VeltroChords::listOf (int trigger) const noexcept
{
    return voicedLists[triggerMap[trigger]];
}

const ChordNoteList& VeltroChords::rebase (int soundingTrigger, int targetTrigger)
{
    home = &listOf (targetTrigger);

    // Copied into reserved room: the assignment does not allocate.
    rebased.assign (listOf (soundingTrigger).begin(), listOf (soundingTrigger).end());
    // rebased is reused, so the returned list stays valid only until the next rebase.
    matchSoundingPitches (rebased, *home);
    return rebased;
}
