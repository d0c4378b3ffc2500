#pragma once

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>
#include <vector>

/** The learn shared by the editor (message thread), which sets the target and
    reads the result, and the MIDI input router (audio thread), which feeds it
    with played notes.

    learnTarget: -1 no learn; 0..128 chord learn into that slot index;
    1000..1128 trigger-note learn for slot index (value - 1000).

    The captured notes live in fixed-capacity storage guarded by a lock that
    either side holds only for a copy of at most 15 numbers. Every chord whose
    keys have all been released is published with its slot and a sequence
    number, so a chord released between two polls of the editor is not lost.
*/
class LearnState
{
public:
    /** A learned chord whose keys were released. */
    struct FinishedChord
    {
        int slot = -1;          ///< the learn target it was learned into
        int sequence = 0;       ///< 1, 2, ... in the order the chords finished
        std::vector<int> notes; ///< in the order played
    };

    static constexpr int maxNotes = 15;
    static constexpr int finishedCapacity = 16;

    LearnState() = default;

    //==============================================================================
    // Message thread.
    void startChordLearn (int slot);
    void startTriggerLearn (int slot);
    void setLearnAll() noexcept { learnAll.store (true); }
    void setLearnActive() noexcept { learnActive.store (true); }

    /** Ends any learn; returns the previous target. */
    int stopLearn() noexcept;

    /** With learn-all and a target below 7: the next slot, notes cleared; otherwise stopLearn. */
    void advanceLearn();

    bool isLearning() const noexcept { return learnActive.load(); }
    bool isLearnAll() const noexcept { return learnAll.load(); }
    bool isChordLearn() const noexcept;
    bool isTriggerLearn() const noexcept;
    bool isLearningChord (int slot) const noexcept { return learnActive.load() && learnTarget.load() == slot; }
    bool isLearningTrigger (int slot) const noexcept { return learnActive.load() && learnTarget.load() == slot + 1000; }
    int getLearnTarget() const noexcept { return learnTarget.load(); }
    int getTriggerLearnSlot() const noexcept { return learnTarget.load() - 1000; }

    std::vector<int> copyLearnedNotes() const;
    void clearLearnedNotes() noexcept;

    /** The chords finished after the one numbered `sequence`, oldest first (at
        most the last finishedCapacity of them).
    */
    std::vector<FinishedChord> copyFinishedChordsSince (int sequence) const;

    /** Sequence number of the newest finished chord, 0 before the first. */
    int getFinishedChordCount() const noexcept { return finishedCount.load(); }

    //==============================================================================
    // Either thread (the router calls them on the audio thread); no allocation.

    /** Removes the note when the list holds it, else appends it (dropping the
        oldest when it already holds 15); then learnEventCount + 1.
    */
    void toggleLearnedNote (int note) noexcept;

    /** A trigger-note learn captured this note. */
    void recordTrigger (int note) noexcept;

    /** All keys of the chord being learned were released: publishes the chord
        with its slot, then moves a learn-all on to the next slot (notes cleared)
        or ends the learn. One step under the lock.
    */
    void finishChord() noexcept;

    //==============================================================================
    std::atomic<int> lastTriggerNote { 0 };
    std::atomic<int> learnEventCount { 0 }; ///< polled by the editor
    bool skipRename = true;                 ///< the editor's own flag; the router never touches it
    std::atomic<int> learnTarget { -1 };
    std::atomic<bool> learnActive { false };
    std::atomic<bool> learnAll { false };

private:
    struct FixedNotes
    {
        std::array<int, maxNotes> notes {};
        int size = 0;
    };

    struct FinishedRecord
    {
        FixedNotes chord;
        int slot = -1;
        int sequence = 0;
    };

    juce::CriticalSection lock;
    FixedNotes learnedNotes;
    std::array<FinishedRecord, finishedCapacity> finished;
    std::atomic<int> finishedCount { 0 };

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LearnState)
};
