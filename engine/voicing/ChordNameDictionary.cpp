/*
 * Names a chord from its MIDI note numbers by matching interval patterns against a fixed table.
 * The constructor turns each table row into a name string and a hash-map key. nameNumbers reduces
 * the notes to one per pitch class (a two-note chord keeps both), sorts them and tries each note
 * as root through matchRotation. matchRotation reads work and fills rotated and intervals. The
 * first rotation whose pattern is in the map gives the name, with a slash bass when the root is
 * not the lowest note. With no match, the lowest note is marked with an asterisk. The work buffers
 * are members shared by every call.
 */
#include "engine/voicing/ChordNameDictionary.h"

#include <algorithm>
#include <initializer_list>
#include <iterator>

namespace
{
// Pitch class of any integer, negative ones included.
int pitchClassOf (int64_t n) noexcept
{
    // C++ % keeps the sign of n: -1 % 12 is -1, so 12 is added to give 11.
    const auto r = n % 12;
    return (int) (r < 0 ? r + 12 : r);
}

// The smallest value n + 12 * m (m >= 0) that is not below floor.
int64_t raiseByOctavesTo (int64_t n, int64_t floor) noexcept
{
    if (n >= floor)
        return n;

    // Rounds the gap up to whole octaves: n = 50 and floor = 60 give (10 + 11) / 12 = 1, so the
    // result is 62.
    const auto octaves = (floor - n + 11) / 12;
    return n + 12 * octaves;
}

/** The piece that a composed name carries between its base text and its number. */
enum class Piece
{
    // The constructor appends each piece as the flat, sharp or half-diminished text the class
    // holds.
    none,
    flat,
    sharp,
    halfDiminished,
    halfDiminishedFlat // the half-diminished flat ninth takes both
};

/** An ascending pattern of intervals in semitones above the root. */
struct IntervalKey
{
    // The list must hold at most six intervals, the size of values; being constexpr, the table is
    // built at compile time.
    constexpr IntervalKey (std::initializer_list<int> list) noexcept
    {
        for (auto interval : list)
            values[size++] = interval;
    }

    std::array<int, 6> values {};
    size_t size = 0;
};

/** One pattern and its name: base, then the piece, then the number text. */
struct PatternRow
{
    IntervalKey key;
    const char* base;
    Piece piece = Piece::none;
    const char* number = "";
};

// Every interval up to two octaves first, so that every two-note chord has a name.
constexpr PatternRow patternRows[] = {
    { { 0 }, "^P1" },
    { { 1 }, "^m2" },
    { { 2 }, "^M2" },
    { { 3 }, "^m3" },
    { { 4 }, "^M3" },
    { { 5 }, "^P4" },
    { { 6 }, "^Tritone" },
    { { 7 }, "^P5" },
    { { 8 }, "^m6" },
    { { 9 }, "^M6" },
    { { 10 }, "^m7" },
    { { 11 }, "^M7" },
    { { 12 }, "^P8" },
    { { 13 }, "^m9" },
    { { 14 }, "^M9" },
    { { 15 }, "^m10" },
    { { 16 }, "^M10" },
    { { 17 }, "^11" },
    { { 18 }, "^m12" },
    { { 19 }, "^M12" },
    { { 20 }, "^m13" },
    { { 21 }, "^M13" },
    { { 22 }, "^m14" },
    { { 23 }, "^M14" },
    { { 24 }, "^P16" },
    { { 4, 7 }, "maj" },
    { { 3, 7 }, "min" },
    { { 2, 7 }, "sus2" },
    { { 5, 7 }, "sus4" },
    { { 3, 6 }, "dim" },
    { { 4, 8 }, "aug" },
    { { 4, 7, 11 }, "maj^7" },
    { { 3, 7, 10 }, "min^7" },
    { { 4, 7, 10 }, "^7" },
    { { 3, 6, 10 }, "min^7dim5" },
    { { 3, 6, 9 }, "dim^7" },
    { { 3, 7, 11 }, "min^maj7" },
    { { 2, 7, 11 }, "maj^7sus2" },
    { { 5, 7, 11 }, "maj^7sus4" },
    { { 2, 7, 10 }, "min^7sus2" },
    { { 5, 7, 10 }, "min^7sus4" },
    { { 4, 7, 9 }, "maj^6" },
    { { 3, 7, 9 }, "min^6" },
    { { 1, 4, 7 }, "maj^add", Piece::flat, "9" },
    { { 4, 7, 14 }, "maj^add9" },
    { { 4, 7, 15 }, "maj^add", Piece::sharp, "9" },
    { { 4, 7, 17 }, "maj^add11" },
    { { 4, 6, 7 }, "maj^add", Piece::sharp, "11" },
    { { 4, 7, 21 }, "maj^add13" },
    { { 4, 7, 22 }, "maj^add", Piece::sharp, "13" },
    { { 1, 3, 7 }, "min^add", Piece::flat, "9" },
    { { 3, 7, 14 }, "min^add9" },
    { { 3, 7, 15 }, "min^add", Piece::sharp, "9" },
    { { 3, 7, 17 }, "min^add11" },
    { { 3, 6, 7 }, "min^add", Piece::sharp, "11" },
    { { 3, 7, 21 }, "min^add13" },
    { { 3, 7, 22 }, "min^add", Piece::sharp, "13" },
    { { 2, 7, 14 }, "sus2^add9" },
    { { 2, 7, 15 }, "sus2^add", Piece::sharp, "9" },
    { { 2, 7, 17 }, "sus2^add11" },
    { { 2, 6, 7 }, "sus2^add", Piece::sharp, "11" },
    { { 2, 7, 9 }, "sus2^add13" },
    { { 2, 7, 22 }, "sus2^add", Piece::sharp, "13" },
    { { 5, 7, 14 }, "sus4^add9" },
    { { 5, 7, 15 }, "sus4^add", Piece::sharp, "9" },
    { { 5, 7, 17 }, "sus4^add11" },
    { { 5, 6, 7 }, "sus4^add", Piece::sharp, "11" },
    { { 5, 7, 9 }, "sus4^add13" },
    { { 5, 7, 22 }, "sus4^add", Piece::sharp, "13" },
    { { 3, 6, 10, 14 }, "^", Piece::halfDiminished, "9" },
    { { 1, 3, 6, 10 }, "^", Piece::halfDiminishedFlat, "9" },
    { { 3, 6, 9, 14 }, "dim^9" },
    { { 1, 3, 6, 9 }, "dim^", Piece::flat, "9" },
    { { 1, 4, 7, 10 }, "^7", Piece::flat, "9" },
    { { 4, 8, 11, 14 }, "aug^maj9" },
    { { 4, 8, 10, 14 }, "aug^9" },
    { { 4, 7, 11, 14 }, "maj^9" },
    { { 3, 7, 10, 14 }, "min^9" },
    { { 4, 7, 10, 14 }, "^9" },
    { { 3, 7, 11, 14 }, "min^maj9" },
    { { 4, 11, 14, 18 }, "maj^11" },
    { { 3, 10, 14, 17 }, "min^11" },
    { { 4, 9, 11, 14 }, "maj^13" },
    { { 3, 9, 10, 14 }, "min^13" },
    { { 4, 9, 10, 14 }, "^13" },
    { { 4, 7, 9, 14 }, "maj^6/9" },
    { { 4, 7, 9, 13 }, "aug^6/", Piece::flat, "9" },
    { { 4, 7, 14, 17 }, "maj^add11add9" },
    { { 3, 7, 14, 17 }, "min^add11add9" },
    { { 4, 7, 8, 14 }, "aug^add9" },
    { { 4, 8, 10 }, "maj^7", Piece::sharp, "5" },
    { { 4, 7, 10, 15 }, "maj^7", Piece::sharp, "9" },
    { { 4, 6, 7, 10, 14 }, "maj^7", Piece::sharp, "11" },
    { { 3, 8, 10 }, "min^7", Piece::sharp, "5" },
    { { 3, 7, 10, 15 }, "min^7", Piece::sharp, "9" },
    { { 3, 7, 10, 13 }, "min^7", Piece::flat, "9" },
    { { 3, 6, 7, 10, 14 }, "min^7", Piece::sharp, "11" },
    { { 3, 6, 7, 9, 10 }, "min^13" },
    { { 3, 10 }, "min^7" },
    { { 3, 10, 14 }, "min^9" },
    { { 3, 7, 10, 14, 17 }, "min^11" },
    { { 3, 7, 11, 14, 17 }, "min^maj7/9/11" },
    { { 3, 7, 11, 17 }, "min^maj7/11" },
    { { 3, 7, 9, 11, 14, 17 }, "min^maj13" },
    { { 3, 7, 9, 14, 17 }, "min^6/9/add11" },
    { { 4, 10 }, "^7" },
    { { 4, 10, 14 }, "^9" },
    { { 4, 7, 10, 14, 17 }, "^11" },
    { { 4, 7, 11, 14, 17 }, "maj^11" },
    { { 4, 7, 9, 10, 14 }, "^13" },
    { { 4, 7, 9, 10, 14, 17 }, "^13" },
    { { 4, 7, 9, 11, 14 }, "maj^13" },
    { { 4, 7, 9, 11, 14, 17 }, "maj^13" },
    { { 4, 7, 9, 14, 17 }, "maj^6/9/add11" },
    { { 2, 7, 11, 16 }, "^maj7/9" },
    { { 2, 7, 10, 17 }, "^7/9sus4" },
};

// Checked at compile time: each key must rise strictly, since matchRotation sorts its intervals
// before the lookup, and an unsorted key could never be found.
constexpr bool keysAreAscending()
{
    for (const auto& row : patternRows)
        for (size_t i = 1; i < row.key.size; ++i)
            if (row.key.values[i - 1] >= row.key.values[i])
                return false;

    return true;
}

static_assert (std::size (patternRows) == 116, "the table holds 116 patterns");
static_assert (keysAreAscending(), "keys are ascending interval patterns");
} // namespace

size_t ChordNameDictionary::PatternHash::operator() (const std::vector<int>& pattern) const noexcept
{
    // Polynomial hash over the intervals, seeded with the count: {4, 7} gives (2 * 31 + 5) * 31 +
    // 8 = 2085.
    size_t h = pattern.size();

    for (auto v : pattern)
        h = h * 31u + (size_t) (v + 1);

    return h;
}

ChordNameDictionary::ChordNameDictionary()
{
    // A chord has at most 11 intervals above its root, one per other pitch class, so this one
    // reservation keeps matchRotation's push_back from allocating.
    intervals.reserve (16);

    for (const auto& row : patternRows)
    {
        juce::String name (row.base);

        switch (row.piece)
        {
            case Piece::none: break;
            case Piece::flat: name << flat; break;
            case Piece::sharp: name << sharp; break;
            case Piece::halfDiminished: name << halfDiminished; break;
            case Piece::halfDiminishedFlat: name << halfDiminished << flat; break;
        }

        name << row.number;
        // The key is the row's first size intervals; the unused zero tail of values is left out.
        addPattern ({ row.key.values.begin(), row.key.values.begin() + (std::ptrdiff_t) row.key.size }, name);
    }

    // Holds only if no two rows share a key, since emplace keeps the first of any duplicates.
    jassert (names.size() == std::size (patternRows));
}

void ChordNameDictionary::addPattern (std::vector<int> pattern, const juce::String& name)
{
    const auto added = names.emplace (std::move (pattern), name).second;
    jassertquiet (added); // every key of the table is distinct
}

juce::String ChordNameDictionary::noteName (int noteNumber)
{
    static const char* const noteNames[] = { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    if (noteNumber < 0 || noteNumber > 127)
        return {};

    // The octave is dropped: 61 and 73 both give C#.
    return noteNames[noteNumber % 12];
}

const juce::String* ChordNameDictionary::findName (const std::vector<int>& pattern) const
{
    const auto found = names.find (pattern);
    return found == names.end() ? nullptr : &found->second;
}

const juce::String* ChordNameDictionary::matchRotation (size_t rootIndex)
{
    const auto n = workCount;
    // rotated is rebuilt from work each time, so each rotation starts from the sorted notes.
    std::copy (work.begin(), work.begin() + (std::ptrdiff_t) n, rotated.begin());

    if (rootIndex > 0)
    {
        // The notes below the chosen root go up by octaves until they sit on
        // or above it. The root itself stays where it is, so that the name
        // never depends on the octave the chord is played in.
        const auto root = rotated[rootIndex];

        // Example: work {60, 64, 67} with root index 1 (64) raises 60 to 72, and the sort gives
        // {64, 67, 72}.
        for (size_t k = 0; k < rootIndex; ++k)
            rotated[k] = raiseByOctavesTo (rotated[k], root);

        std::sort (rotated.begin(), rotated.begin() + (std::ptrdiff_t) n);
    }

    intervals.clear();
    secondSeen = false;

    for (size_t j = 1; j < n; ++j)
    {
        auto d = rotated[j] - rotated[0];

        // Two notes keep their distance: 60 and 79 give 19. A distance above 24 is lowered by
        // whole octaves into 13 to 24, so 60 and 98 give 38 - 24 = 14.
        if (n == 2)
        {
            // Compound intervals up to two octaves keep their size.
            if (d > 24)
                d -= 12 * ((d - 24 + 11) / 12);
        }
        else
        {
            // Example: rotated {60, 62, 65} gives 2, then 5 raised to 17, so the pattern is {2,
            // 17}.
            d = pitchClassOf (d);

            // The lowest second, third or fourth is the chord's core; further
            // ones count as ninths, tenths and elevenths.
            if (d >= 2 && d <= 5)
            {
                if (secondSeen)
                    d += 12;
                else
                    secondSeen = true;
            }
        }

        intervals.push_back ((int) d);
    }

    std::sort (intervals.begin(), intervals.end());
    return findName (intervals);
}

juce::String ChordNameDictionary::nameChord (const ChordSlot& slot)
{
    return nameChord (slot.notes);
}

juce::String ChordNameDictionary::nameChord (const ChordNoteList& notes)
{
    return nameNumbers (notes.size(), [&notes] (size_t i) { return notes[i].noteNumber; });
}

template <typename NumberAt>
juce::String ChordNameDictionary::nameNumbers (size_t count, NumberAt numberAt)
{
    if (count == 0)
        return {};

    // One note gives its name: 60 gives "C note".
    if (count == 1)
        return noteName (numberAt (0)) + " note";

    if (count == 2)
    {
        // Two notes are kept as played, even when they share a pitch class, so that octaves and
        // compound intervals can be named.
        work[0] = numberAt (0);
        work[1] = numberAt (1);
        workCount = 2;
    }
    else
    {
        // One note per pitch class, the lowest of each, whatever the list order.
        pitchClassSeen.fill (false);

        for (size_t i = 0; i < count; ++i)
        {
            const auto n = (int64_t) numberAt (i);
            const auto pc = (size_t) pitchClassOf (n);

            // lowestInClass is read only where pitchClassSeen is set, so stale values from earlier
            // calls never count.
            if (! pitchClassSeen[pc] || n < lowestInClass[pc])
                lowestInClass[pc] = n;

            pitchClassSeen[pc] = true;
        }

        workCount = 0;

        for (size_t pc = 0; pc < 12; ++pc)
            if (pitchClassSeen[pc])
                work[workCount++] = lowestInClass[pc];
    }

    // For two notes this sort is what orders them; for more, work is in pitch-class order, and the
    // sort puts it in pitch order.
    std::sort (work.begin(), work.begin() + (std::ptrdiff_t) workCount);

    // Notes outside 0 to 127 get the empty name that noteName gives for -1.
    const auto nameOf = [] (int64_t n) { return noteName (n < 0 || n > 127 ? -1 : (int) n); };

    // Rotations are tried lowest note first, so root position wins over an inversion when both
    // match.
    for (size_t i = 0; i < workCount; ++i)
    {
        if (const auto* quality = matchRotation (i))
        {
            auto result = nameOf (rotated[0]) + *quality;

            // Example: {64, 67, 72} first matches at index 2, where 64 and 67 rise to {72, 76,
            // 79}, giving intervals {4, 7} and so "Cmaj>/E".
            if (i > 0)
                result << ">/" << nameOf (work[0]);

            return result;
        }
    }

    // Reached only for three or more notes: two notes always give an interval of 0 to 24, which
    // the first rows cover.
    return nameOf (work[0]) + "*";
}
