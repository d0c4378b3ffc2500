#pragma once

#include "engine/chords/ChordNote.h"

#include <juce_core/juce_core.h>

#include <array>
#include <atomic>

/** Makes two chords of different sizes playable as voice-to-voice glides: it
    rewrites a chord so that it has exactly as many voices as a reference chord,
    each voice close to a voice of the reference. Every note of the chord is
    kept once; the extra voices double notes of the chord.

    With the "Distribute Notes" setting a doubled voice is moved to the nearest
    key that no other voice of the voicing uses (above before below, always
    within 0..127) and bent back to the pitch of the note it doubles.

    Used by one thread only (its scratch lists are members): the namer's on the
    message thread, the chord engine's on the audio thread. Voicing works in
    fixed-capacity storage and never allocates; see voice().
*/
class VoiceLeader
{
public:
    /** The most voices a voicing holds; longer inputs are cut to their lowest
        maxVoices notes. Equal to the room that every note list reserves.
    */
    static constexpr int maxVoices = chordNoteListCapacity;

    /** duplicateNotesNearby: the "Distribute Notes" setting, written by the
        message thread and read once per voicing; may be null (off). Not owned;
        must outlive this object.
    */
    explicit VoiceLeader (const std::atomic<bool>* duplicateNotesNearby);

    /** The chord voiced to the reference, written into result (whose previous
        content is replaced). Real-time safe: allocates nothing when result has
        room for maxVoices notes (every list of the chord model has). result may
        be the same list as chord or reference.

        The chord is meant to have no more notes than the reference. A chord
        larger than the reference comes back sorted and otherwise unchanged, an
        empty chord gives an empty result. Lists are read in pitch order, so an
        unsorted input is voiced as if it were sorted.
    */
    void voice (const ChordNoteList& chord, const ChordNoteList& reference, ChordNoteList& result);

    /** The same, returning a new list (allocates: message thread). */
    ChordNoteList voice (const ChordNoteList& chord, const ChordNoteList& reference);

private:
    /** A note list of fixed capacity, so that voicing never allocates. */
    struct FixedNotes
    {
        std::array<ChordNote, maxVoices> items;
        int size = 0;

        void clear() noexcept { size = 0; }
        bool isEmpty() const noexcept { return size == 0; }
        void add (const ChordNote& n) noexcept
        {
            if (size < maxVoices)
                items[(size_t) size++] = n;
        }
        const ChordNote& front() const noexcept { return items[0]; }
        const ChordNote& back() const noexcept { return items[(size_t) size - 1]; }
        void removeAt (int index) noexcept;
        void removeFirstNumbered (int number) noexcept;
        bool containsNumber (int64_t number) const noexcept;
        void assignLowest (const ChordNoteList& source) noexcept;
        void assign (const FixedNotes& source) noexcept;
        void sortBySoundingPitch() noexcept;
    };

    void pickNearestGroup (const FixedNotes& from, int64_t target, int groupSize) noexcept;
    void addDoubling (const ChordNote& x, bool nearby) noexcept;

    FixedNotes remaining; // notes of the chord still to place
    FixedNotes reference; // notes of the reference still to cover
    FixedNotes result;    // the voicing being built
    FixedNotes group;     // the nearest notes of one pick
    FixedNotes chordCopy; // the chord, sorted, for refills
    FixedNotes pickPool;  // working copy of one group pick

    const std::atomic<bool>* duplicateNotesNearby = nullptr;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (VoiceLeader)
};
