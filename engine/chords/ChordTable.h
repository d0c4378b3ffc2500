#pragma once

#include "engine/chords/ChordSlot.h"
#include "foundation/events/CallbackList.h"

#include <array>
#include <functional>

/** The instrument's chords: eight chord slots, each bound to a trigger note,
    with the maps from trigger notes to slots, the global transposition and the
    lists through which edits are announced.

    The live table is read and written on the message thread only. Editors call
    notifyBeforeEdit() (transposition and clear actions), edit, then
    notifyChanged (true) after a user edit or notifyChanged (false) after the
    whole table was replaced; only an announced change reaches the namer and,
    through the publish hook, the audio thread. The audio thread reads copies
    made by ChordSnapshotBuffer, whose callback lists are never used.
*/
class ChordTable
{
public:
    static constexpr int numSlots = 8;
    static constexpr int numSlotPositions = 12;

    /** Trigger notes of slots 0 to 7 in a new table. */
    static constexpr std::array<int, numSlots> defaultTriggers { 36, 38, 40, 41, 43, 45, 47, 48 };

    ChordTable();
    ~ChordTable();

    /** Tops the table up to eight slots; a new slot takes its position as slot
        index and a trigger note no other slot uses (its default one when free).
        Rebuilds the trigger list and map.
    */
    void ensureDefaultSlots();

    /** Eight empty slots on the default trigger notes (learned triggers are lost). */
    void clearAll();

    void rebuildSortedTriggers();

    /** Maps the trigger note of every non-empty slot to its position (the later
        position wins a shared trigger); empty slots lose name and transposition.
    */
    void rebuildTriggerMap();

    /** The first slot with that trigger note, or null. */
    ChordSlot* findSlot (int trigger);
    const ChordSlot* findSlot (int trigger) const;

    /** True when the first slot with that trigger note has notes. */
    bool hasChord (int trigger) const;

    /** The next (previous) trigger note, cyclically over 0..127, whose slot has
        notes; the start itself (mod 128) when there is none.
    */
    int nextUsedTrigger (int trigger) const;
    int previousUsedTrigger (int trigger) const;

    ChordSlot& slotAt (int position) { return slots[(size_t) position]; }
    const ChordSlot& slotAt (int position) const { return slots[(size_t) position]; }
    int getNumSlots() const noexcept { return (int) slots.size(); }
    std::vector<ChordSlot>& getSlots() noexcept { return slots; }
    const std::vector<ChordSlot>& getSlots() const noexcept { return slots; }

    //==============================================================================
    /** Reads by trigger note for the audio thread's copy; meaningful only for a
        trigger whose triggerToSlot entry is not -1 (an empty slot or list otherwise).
    */
    const ChordSlot& slotForTrigger (int t) const noexcept;
    const ChordNoteList& playedVoicingForTrigger (int t) const noexcept { return slotForTrigger (t).playedVoicing; }
    const ChordNoteList& downTargetForTrigger (int t) const noexcept { return slotForTrigger (t).downTarget; }
    const ChordNoteList& upTargetForTrigger (int t) const noexcept { return slotForTrigger (t).upTarget; }
    const ChordNoteList& voicedNotesForTrigger (int t) const noexcept;

    /** The first of t + 1, t + 2, ... (mod 128) that the map binds to a slot; t mod 128 when none is. */
    int nextChordTriggerInMap (int t) const noexcept;

    /** Grows globalTransposeCount by k and transposes every slot that has notes. */
    void globalTranspose (int k);

    //==============================================================================
    /** Calls beforeEdit, which ends a chord learn in progress. */
    void notifyBeforeEdit();

    /** Message thread only: calls chordsEdited (user edit) or chordsReplaced, then
        increments changeCount. Does nothing at all on any other thread.
    */
    void notifyChanged (bool userEdit);

    void setOnChanged (std::function<void()> hook);
    void callOnChanged();

    /** The saved form: one "ChordNotes" element per slot, then "globalTransposeCount".
        A load leaves exactly eight slots with trigger notes in 0..127 and valid
        notes, and rebuilds the trigger list and map.
    */
    void reflect (Zel::Reflector& r);

    /** Copies everything but the callback lists (the snapshot copy). */
    void copyContentFrom (const ChordTable& other);

    //==============================================================================
    std::array<ChordNoteList, numSlotPositions> slotNotes; ///< tableVoicing of each slot position (namer)
    std::array<int, 128> triggerToSlot;                    ///< slot position per MIDI note, -1 for none
    int globalTransposeCount = 0;
    Zel::Events::CallbackList chordsReplaced; ///< after the whole table was replaced
    Zel::Events::CallbackList chordsEdited;   ///< after a user edit
    Zel::Events::CallbackList beforeEdit;     ///< just before a view edits
    std::vector<ChordSlot> slots;
    std::function<void()> onChanged; ///< publish hook; never empty
    std::vector<int> sortedTriggers; ///< trigger notes of all slots, ascending
    int triggerListCount = 0;        ///< incremented on every rebuild of sortedTriggers
    int changeCount = 0;             ///< incremented on every edit; polled by views

private:
    int pickFreeTrigger (int position) const;
    void sanitiseAfterLoad();

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordTable)
};
