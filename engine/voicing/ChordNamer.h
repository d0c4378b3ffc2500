#pragma once

#include "engine/voicing/ChordNameDictionary.h"
#include "engine/chords/ChordTable.h"
#include "engine/voicing/VoiceLeader.h"
#include "foundation/events/CallbackList.h"
#include "foundation/presets/PresetState.h"

#include <atomic>
#include <functional>

/** Brings every announced chord change to the audio thread with current names,
    neighbours and voicings.

    Subscribed to the live table's chordsEdited and chordsReplaced lists, it names
    every chord, finds each chord's up and down neighbours, voices the chord and
    its neighbours to pair voice by voice, gives every voice its own MPE member
    channel (2 to 16), publishes the table through its onChanged hook, marks the
    chord preset modified after user edits and reports the change.

    Message thread only. The table's stored note lists are never reordered: a
    chord whose list is out of pitch order after a transposition is voiced from
    a sorted copy.
*/
class ChordNamer
{
public:
    /** table: the live table, which must outlive the namer.
        duplicateNotesNearby: the "Distribute Notes" setting (may be null: off).
        chordPresetState: the chord preset's state, whose dirty flag user edits
        set (may be null; not owned, must outlive the namer).
        onChange: reports a change of non-parameter state to the host (may be empty).
    */
    ChordNamer (ChordTable& table,
                const std::atomic<bool>* duplicateNotesNearby,
                Zel::Presets::PresetState* chordPresetState,
                std::function<void()> onChange);

    ~ChordNamer();

    /** Renames and revoices every chord, publishes the table, marks the chord
        preset modified when asked to (a user edit) and reports the change.
        Message thread only.
    */
    void update (bool markPresetDirty);

    /** Gives the notes, in list order, the channels 2, 3, ..., 16, then 2 again. */
    static void assignMpeChannels (ChordNoteList& notes);

private:
    const ChordNoteList& notesOfTrigger (int trigger, const ChordSlot& fallback) const;
    void voiceWithNeighbours (ChordSlot& chord, const ChordNoteList& down, const ChordNoteList& up);

    VoiceLeader voiceLeader;
    ChordTable* table = nullptr;
    std::vector<ChordSlot>* slots = nullptr;
    Zel::Presets::PresetState* chordPresetState = nullptr;
    std::function<void()> onChange;
    ChordNameDictionary dictionary;

    // Sorted copies of the lists being voiced (room for 16 notes each).
    ChordNoteList sortedChord, sortedDown, sortedUp, sortedReference;

    Zel::Events::ScopedCallback onEdited;
    Zel::Events::ScopedCallback onReplaced;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordNamer)
};
