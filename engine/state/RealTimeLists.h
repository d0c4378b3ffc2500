#pragma once

#include "engine/chords/ChordNote.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** The REAL TIME mode's chords for the views: the notes the engine sounds and
    the collected target chord. The engine (audio thread) replaces them, the
    views copy them; both sides hold the lock only while copying at most
    `capacity` notes, and the audio thread's side never allocates.
*/
class RealTimeLists
{
public:
    /** An MPE zone has 15 member channels; one more for safety. Further notes are dropped. */
    static constexpr int capacity = 16;

    RealTimeLists() = default;

    /** Audio thread: replace a list (no allocation). */
    void setCollectedChord (const ChordNoteList& notes) noexcept;
    void setSoundingChord (const ChordNoteList& notes) noexcept;
    void clearCollectedChord() noexcept;
    void clearSoundingChord() noexcept;

    /** Message thread: copies taken under the lock. */
    ChordNoteList getCollectedChord() const;
    ChordNoteList getSoundingChord() const;

    /** Message thread: replaces destination's content by a list, copied under the
        lock. destination is given room for `capacity` notes before the lock is
        taken, so a list kept by the caller allocates only on its first copy.
    */
    void copyCollectedChordInto (ChordNoteList& destination) const;
    void copySoundingChordInto (ChordNoteList& destination) const;

    /** True: notes played now sound; false: they are collected as the target. */
    std::atomic<bool> collectingHome { true };

private:
    struct FixedList
    {
        std::array<ChordNote, capacity> notes;
        int size = 0;

        void assign (const ChordNoteList& source) noexcept;
        ChordNoteList toList() const;
    };

    ChordNoteList copyOf (const FixedList& list) const;
    void copyInto (const FixedList& list, ChordNoteList& destination) const;

    juce::CriticalSection lock;
    FixedList soundingChord;
    FixedList collectedChord;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (RealTimeLists)
};
