#pragma once

#include "engine/chords/ChordTable.h"
#include "engine/state/Parameters.h"
#include "engine/voicing/ChordNameDictionary.h"

#include <atomic>

/** The editor's picture of what the chord engine plays: the sounding chord and
    its bend targets as note lists and slot indices into the live table, the
    three chord names above the bend display and the flags the guidance texts
    read.

    The engine publishes only scalar atomics and the two REAL TIME lists
    (PerformanceState); refresh() turns them into this snapshot, which stays
    unchanged until the next refresh, so every view painting between two ticks
    sees one consistent picture. The note-list pointers point into the live
    table or into the model; they stay valid until the next edit of the table,
    and every edit leads to a refresh through the main panel.

    Message thread only. After warm-up a refresh allocates nothing in any mode
    while the chords stay the same.
*/
class ChordDisplayModel
{
public:
    /** parameters: the "Mode" parameter and the engine's PerformanceState.
        table: the live chord table. sustainPedalDown: the chord engine's pedal
        flag (may be null: never down). All three must outlive the model.
    */
    ChordDisplayModel (Parameters* parameters, ChordTable* table, const std::atomic<bool>* sustainPedalDown);

    /** Re-reads the engine's state for the current value of the "Mode" parameter. */
    void refresh();

    /** The refresh for a given mode number, whatever the parameter says. A
        number outside the play modes refreshes only the flags and the change
        counter, and getMode() then matches none of them.
    */
    void refreshInMode (int modeNumber);

    /** The slot position bound to trigger t when the table has a chord for t, else -1. */
    int slotIndexOf (int trigger) const noexcept;

    /** The name of the slot at position index; empty for -1 or any position without a slot. */
    const juce::String& nameOfSlot (int index) const noexcept;

    //==============================================================================
    PlayMode getMode() const noexcept { return mode; }

    /** The sounding chord: FIXED the slot's played voicing, VELTRO the slot's
        table voicing, REAL TIME the home list. Null when nothing is shown.
    */
    const ChordNoteList* getCurrentNotes() const noexcept { return currentNotes; }

    /** The bend-up target (VELTRO: the one bend target; REAL TIME: the collected chord). */
    const ChordNoteList* getUpNotes() const noexcept { return upNotes; }

    /** FIXED only: the bend-down target. Other modes leave it as it was. */
    const ChordNoteList* getDownNotes() const noexcept { return downNotes; }

    /** Slot positions whose names and colours are shown; -1 for none. The
        references stay valid as long as the model (views bind to them).
    */
    const int& getCurrentSlot() const noexcept { return currentSlot; }
    const int& getUpSlot() const noexcept { return upSlot; }
    const int& getDownSlot() const noexcept { return downSlot; }

    /** VELTRO: the slot of the sounding trigger, -1 for none. */
    int getSoundingSlot() const noexcept { return soundingSlot; }

    int getSoundingTrigger() const noexcept { return soundingTrigger; }
    int getUpTrigger() const noexcept { return upTrigger; }
    int getDownTrigger() const noexcept { return downTrigger; }
    int getHomeTrigger() const noexcept { return homeTrigger; }
    int getTargetTrigger() const noexcept { return targetTrigger; }

    const juce::String& getCurrentName() const noexcept { return currentName; }
    const juce::String& getUpName() const noexcept { return upName; }
    const juce::String& getDownName() const noexcept { return downName; }

    /** REAL TIME: the notes sounding and the collected target chord, as last copied. */
    const ChordNoteList& getHomeNotes() const noexcept { return homeNotes; }
    const ChordNoteList& getTargetNotes() const noexcept { return targetNotes; }

    /** REAL TIME: true while played notes sound, false while they are collected as the target. */
    bool isCollectingHome() const noexcept { return collectingHome; }

    bool isChordSounding() const noexcept { return chordSounding; }
    bool isTargetHeld() const noexcept { return targetHeld; }
    bool isTargetTapped() const noexcept { return targetTapped; }
    bool hasBendEnded() const noexcept { return bendEnded; }

    /** Incremented by every refresh; views may watch it. */
    int getChangeCounter() const noexcept { return changeCounter; }

    /** The chord engine's pedal flag, read live (it is not part of the snapshot). */
    bool isSustainPedalDown() const noexcept;
    const std::atomic<bool>* getSustainPedalFlag() const noexcept { return sustainPedalDown; } ///< never null

    /** The engine's status block: the views read the bend and the voice offsets live. */
    const PerformanceState& getPerformance() const noexcept { return parameters->performance; }

private:
    bool hasChordFor (int trigger) const noexcept;
    int mappedSlotOf (int trigger) const noexcept;

    void refreshFixed();
    void refreshVeltro();
    void refreshRealTime();

    /** name := the dictionary's name of notes, unless their note numbers equal namedNotes'. */
    void nameWhenChanged (const ChordNoteList& notes, ChordNoteList& namedNotes, juce::String& name);

    const ChordNoteList* currentNotes = nullptr;
    const ChordNoteList* upNotes = nullptr;
    const ChordNoteList* downNotes = nullptr;
    int soundingTrigger = -1;
    int upTrigger = -1;
    int downTrigger = -1;
    int homeTrigger = -1;
    juce::String currentName, downName, upName;
    ChordNoteList homeNotes, targetNotes;
    bool collectingHome = true;
    PlayMode mode = PlayMode::fixed;
    int currentSlot = -1;
    int upSlot = -1;
    int downSlot = -1;
    int soundingSlot = -1;
    int targetTrigger = -1;
    bool chordSounding = false;
    bool targetHeld = false;
    bool targetTapped = false;
    bool bendEnded = false;
    int changeCounter = -1;

    ChordNameDictionary dictionary;

    // The REAL TIME lists last named and their names: a list is named again
    // only when its note numbers change (naming builds strings).
    ChordNoteList namedHomeNotes, namedTargetNotes;
    juce::String homeName, targetName;

    Parameters* parameters;
    ChordTable* table;
    const std::atomic<bool>* sustainPedalDown;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordDisplayModel)
};
