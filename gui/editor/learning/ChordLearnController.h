#pragma once

#include "engine/chords/ChordTable.h"
#include "engine/chords/LearnState.h"
#include "engine/state/SavedStateCache.h"
#include "engine/voicing/ChordNamer.h"
#include "foundation/events/CallbackList.h"

/** Takes what the MIDI input router captured for a learn over into the live
    chord table, on the message thread.

    Every chord whose keys were all released is taken from the learn state's
    finished chords and written into the slot it was learned for, even when
    learning has ended or moved on meanwhile; while a chord learn runs, the
    notes captured so far are written into the current target. An empty list
    is never written. A trigger-note learn swaps the trigger notes of two slots
    and ends learning.

    Learned chords are written without announcing an edit; once the learn of a
    slot is over (its chord finished, learning ended or moved elsewhere, the
    controller torn down) the namer names, revoices and publishes them without
    marking the chord preset modified.

    Non-visual; a member of the main panel. Message thread only.
*/
class ChordLearnController
{
public:
    /** learn, table and (when given) namer and savedState must outlive the controller. */
    ChordLearnController (LearnState& learn, ChordTable& table, ChordNamer* namer = nullptr,
                          SavedStateCache* savedState = nullptr);

    /** Takes over what is left and names whatever is still unnamed. */
    ~ChordLearnController();

    /** Runs on every shared-timer tick that sees the learn event count, the
        finished-chord count or the learn target change; nothing otherwise.
    */
    void commitLearned();

    /** The table's before-edit callback: takes over the chords already
        finished, then ends a learn in progress (the edit that follows renames).
    */
    void stopLearning();

private:
    bool takeFinishedChords();
    bool takeLiveCapture();
    bool swapTriggerNote();
    void rename();

    LearnState* learn;
    ChordTable* table;
    ChordNamer* namer;
    SavedStateCache* savedState;

    int seenEvents = 0;
    int seenFinished = 0;
    int seenTarget = -1;
    int unnamedSlot = -1; ///< slot holding a live capture that is not named yet

    Zel::Events::ScopedCallback tick;
    Zel::Events::ScopedCallback beforeEdit;
    Zel::Events::ScopedCallback edited;
    Zel::Events::ScopedCallback replaced;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordLearnController)
};
