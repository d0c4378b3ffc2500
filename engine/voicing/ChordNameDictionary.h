#pragma once

#include "engine/chords/ChordSlot.h"

#include <juce_core/juce_core.h>

#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

/** Turns a chord into the short text the editor shows for it: root note name,
    chord quality and, for an inversion, the bass note.

    The text carries two layout markers for the chord-name display: "^" starts
    the part drawn as a superscript, ">" starts the bass part ("/" and the bass
    note). Examples: Cmaj, Cmaj^7, Cmaj>/E, C^P5, "C note", "C*" (no pattern).

    Names depend only on the pitch classes and the spacing of the notes, never on
    the octave in which the chord is played, nor on the order of the list.

    The scratch members make an instance single-threaded: each user owns one
    (message thread).
*/
class ChordNameDictionary
{
public:
    ChordNameDictionary();

    /** The name of the slot's notes (only the notes are read). */
    juce::String nameChord (const ChordSlot& slot);

    /** The name of a chord given by its notes, in any order. Only note numbers
        count; numbers outside 0..127 give empty note names.
    */
    juce::String nameChord (const ChordNoteList& notes);

    /** "C" .. "B" (sharps only, no octave) for 0..127; empty for anything else. */
    static juce::String noteName (int noteNumber);

    /** The name of an ascending interval pattern (semitones above the root),
        or nullptr when the pattern is not in the table.
    */
    const juce::String* findName (const std::vector<int>& pattern) const;

    /** Number of patterns in the table. */
    size_t getNumPatterns() const noexcept { return names.size(); }

private:
    struct PatternHash
    {
        size_t operator() (const std::vector<int>& pattern) const noexcept;
    };

    template <typename NumberAt>
    juce::String nameNumbers (size_t count, NumberAt numberAt);

    void addPattern (std::vector<int> pattern, const juce::String& name);
    const juce::String* matchRotation (size_t rootIndex);

    const juce::String flat { "b" }, sharp { "#" }, halfDiminished { " HalfDim " };

    // Scratch of one naming: the lowest note of each pitch class (or the two
    // notes of a two-note chord), ascending. 64-bit so that raising inverted
    // notes by octaves cannot overflow on odd input.
    std::array<bool, 12> pitchClassSeen {};
    std::array<int64_t, 12> lowestInClass {};
    std::array<int64_t, 12> work {};
    size_t workCount = 0;
    std::array<int64_t, 12> rotated {};

    // Scratch of one pattern.
    std::vector<int> intervals;
    bool secondSeen = false;

    std::unordered_map<std::vector<int>, juce::String, PatternHash> names;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ChordNameDictionary)
};
