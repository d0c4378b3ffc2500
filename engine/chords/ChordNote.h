#pragma once

#include <vector>

/** One voice of a chord: the key it is played on, its MIDI channel and the
    pitch offset that the voice's own pitch bend adds. A plain value.

    A note entered by an edit is {n, 1, 0}; voiced lists carry MPE member
    channels 2 to 16. The sounding pitch is noteNumber + offset.
*/
struct ChordNote
{
    int noteNumber = -1; ///< MIDI key 0..127; -1 only while a loaded element has no number yet
    int channel = 1;     ///< MIDI channel 1..16
    int offset = 0;      ///< semitones added by the voice's pitch bend

    ChordNote() = default;
    ChordNote (int number, int midiChannel = 1, int pitchOffset = 0) noexcept
        : noteNumber (number)
        , channel (midiChannel)
        , offset (pitchOffset)
    {
    }

    int getSoundingPitch() const noexcept { return noteNumber + offset; }

    bool operator== (const ChordNote& other) const noexcept
    {
        return noteNumber == other.noteNumber && channel == other.channel && offset == other.offset;
    }

    bool operator!= (const ChordNote& other) const noexcept { return ! operator== (other); }
};

using ChordNoteList = std::vector<ChordNote>;

/** The most notes a chord holds. */
constexpr int maxChordNotes = 15;

/** Room reserved in every note list, so that voicing never reallocates. */
constexpr int chordNoteListCapacity = 16;

/** The transposition rule for one note number: abs (n + k) mod 128, so a result
    below 0 is mirrored (0 - 1 gives 1) and one above 127 wraps (127 + 1 gives 0).
*/
int transposeNoteNumber (int noteNumber, int semitones) noexcept;

/** Whether n is a MIDI note number, 0 to 127. */
constexpr bool isValidNoteNumber (int n) noexcept { return n >= 0 && n < 128; }

/** Whether some note of the list has noteNumber n. */
bool containsNoteNumber (const ChordNoteList& list, int n) noexcept;

/** Stable sort, ascending by sounding pitch. Never allocates (the audio thread
    sorts voices), which std::stable_sort may.
*/
void sortChordNotes (ChordNoteList& list) noexcept;

/** Erases every note whose noteNumber is n. */
void removeNotesWithNumber (ChordNoteList& list, int n);

/** Erases the first note whose noteNumber is n; true when one was erased. */
bool removeFirstWithNumber (ChordNoteList& list, int n);

/** Erases the first note that sounds at the sounding pitch of note. */
bool removeFirstSoundingAt (ChordNoteList& list, const ChordNote& note);

/** Erases the first element whose key or sounding pitch equals the sounding pitch of note. */
bool removeFirstSoundingOrPlayedAt (ChordNoteList& list, const ChordNote& note);

/** The transposition rule on every note of the list; no counters, no re-sorting. */
void transposeNotes (ChordNoteList& list, int semitones);

/** When both lists have the same non-zero length, gives voice i the offset that
    makes it sound at target[i]'s pitch while keeping its key; otherwise nothing.
*/
void matchSoundingPitches (ChordNoteList& list, const ChordNoteList& target);
