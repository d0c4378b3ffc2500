#include "engine/voicing/VoiceLeader.h"

namespace
{
int64_t soundingPitchOf (const ChordNote& n) noexcept
{
    return (int64_t) n.noteNumber + (int64_t) n.offset;
}

int64_t distance (int64_t a, int64_t b) noexcept
{
    return a > b ? a - b : b - a;
}
} // namespace

//==============================================================================
void VoiceLeader::FixedNotes::removeAt (int index) noexcept
{
    if (index < 0 || index >= size)
        return;

    for (int i = index; i < size - 1; ++i)
        items[(size_t) i] = items[(size_t) i + 1];

    --size;
}

void VoiceLeader::FixedNotes::removeFirstNumbered (int number) noexcept
{
    for (int i = 0; i < size; ++i)
    {
        if (items[(size_t) i].noteNumber == number)
        {
            removeAt (i);
            return;
        }
    }
}

bool VoiceLeader::FixedNotes::containsNumber (int64_t number) const noexcept
{
    for (int i = 0; i < size; ++i)
        if (items[(size_t) i].noteNumber == number)
            return true;

    return false;
}

void VoiceLeader::FixedNotes::assignLowest (const ChordNoteList& source) noexcept
{
    // Insertion into a sorted list of bounded length: stable for equal pitches,
    // and a list longer than the capacity keeps its lowest notes.
    size = 0;

    for (const auto& note : source)
    {
        const auto pitch = soundingPitchOf (note);
        auto pos = size;

        while (pos > 0 && soundingPitchOf (items[(size_t) pos - 1]) > pitch)
            --pos;

        if (pos >= maxVoices)
            continue;

        const auto last = size < maxVoices ? size : maxVoices - 1;

        for (int i = last; i > pos; --i)
            items[(size_t) i] = items[(size_t) i - 1];

        items[(size_t) pos] = note;

        if (size < maxVoices)
            ++size;
    }
}

void VoiceLeader::FixedNotes::assign (const FixedNotes& source) noexcept
{
    size = source.size;

    for (int i = 0; i < size; ++i)
        items[(size_t) i] = source.items[(size_t) i];
}

void VoiceLeader::FixedNotes::sortBySoundingPitch() noexcept
{
    // Stable insertion sort: std::stable_sort may allocate a buffer.
    for (int i = 1; i < size; ++i)
    {
        const auto note = items[(size_t) i];
        const auto pitch = soundingPitchOf (note);
        auto j = i;

        while (j > 0 && soundingPitchOf (items[(size_t) j - 1]) > pitch)
        {
            items[(size_t) j] = items[(size_t) j - 1];
            --j;
        }

        items[(size_t) j] = note;
    }
}

//==============================================================================
VoiceLeader::VoiceLeader (const std::atomic<bool>* duplicateNotesNearbyToUse)
    : duplicateNotesNearby (duplicateNotesNearbyToUse)
{
}

void VoiceLeader::pickNearestGroup (const FixedNotes& from, int64_t target, int groupSize) noexcept
{
    group.clear();

    if (from.isEmpty())
        return;

    pickPool.assign (from);

    for (int picked = 0; picked < groupSize; ++picked)
    {
        // A group larger than the list reuses the list from its start.
        if (pickPool.isEmpty())
            pickPool.assign (from);

        // Only a strictly nearer note replaces the best so far, so the earliest
        // note wins ties, and the first note is taken when nothing is nearer than 127.
        int best = 0;
        int64_t bestDistance = 127;

        for (int i = 0; i < pickPool.size; ++i)
        {
            const auto d = distance (target, pickPool.items[(size_t) i].noteNumber);

            if (d < bestDistance)
            {
                bestDistance = d;
                best = i;
            }
        }

        group.add (pickPool.items[(size_t) best]);
        pickPool.removeAt (best);
    }

    group.sortBySoundingPitch();
}

void VoiceLeader::addDoubling (const ChordNote& x, bool nearby) noexcept
{
    if (nearby && x.noteNumber >= 0 && x.noteNumber <= 127)
    {
        // The nearest key that no voice uses yet, above before below; keys
        // outside the MIDI range are skipped. The offset bends the voice back
        // to x's key.
        for (int k = 1; k <= 127; ++k)
        {
            const auto above = x.noteNumber + k;

            if (above <= 127 && ! result.containsNumber (above))
            {
                result.add ({ above, 1, -k });
                return;
            }

            const auto below = x.noteNumber - k;

            if (below >= 0 && ! result.containsNumber (below))
            {
                result.add ({ below, 1, k });
                return;
            }
        }
    }

    result.add (x);
}

void VoiceLeader::voice (const ChordNoteList& chord, const ChordNoteList& referenceChord, ChordNoteList& voiced)
{
    // The setting may change on the message thread at any time: one read per voicing.
    const bool nearby = duplicateNotesNearby != nullptr && duplicateNotesNearby->load (std::memory_order_relaxed);

    chordCopy.assignLowest (chord);
    reference.assignLowest (referenceChord);
    result.clear();

    if (chordCopy.size >= reference.size)
    {
        // Nothing to double (equal sizes), or a chord larger than its reference,
        // which callers should not pass: the chord itself, sorted.
        result.assign (chordCopy);
    }
    else if (! chordCopy.isEmpty())
    {
        // Pair every note of the chord with one reference note, from the outside in.
        remaining.assign (chordCopy);

        while (! remaining.isEmpty())
        {
            const auto lowest = remaining.front();
            pickNearestGroup (reference, lowest.noteNumber, remaining.size);
            result.add (lowest);
            reference.removeFirstNumbered (group.front().noteNumber);
            remaining.removeAt (0);

            if (remaining.isEmpty())
                break;

            const auto highest = remaining.back();
            pickNearestGroup (reference, highest.noteNumber, remaining.size);
            result.add (highest);
            reference.removeFirstNumbered (group.back().noteNumber);
            remaining.removeAt (remaining.size - 1);
        }

        // Cover the reference notes left over with doublings, from the outside in.
        while (! reference.isEmpty())
        {
            if (remaining.isEmpty())
                remaining.assign (chordCopy);

            pickNearestGroup (remaining, reference.front().noteNumber, reference.size);
            const auto lowest = group.front();
            addDoubling (lowest, nearby);
            remaining.removeFirstNumbered (lowest.noteNumber);
            reference.removeAt (0);

            if (reference.isEmpty())
                break;

            if (remaining.isEmpty())
                remaining.assign (chordCopy);

            pickNearestGroup (remaining, reference.back().noteNumber, reference.size);
            const auto highest = group.back();
            addDoubling (highest, nearby);
            remaining.removeFirstNumbered (highest.noteNumber);
            reference.removeAt (reference.size - 1);
        }

        result.sortBySoundingPitch();
    }

    // Written last, so that voiced may be one of the inputs.
    voiced.clear();

    for (int i = 0; i < result.size; ++i)
        voiced.push_back (result.items[(size_t) i]);
}

ChordNoteList VoiceLeader::voice (const ChordNoteList& chord, const ChordNoteList& referenceChord)
{
    ChordNoteList voiced;
    voiced.reserve ((size_t) maxVoices);
    voice (chord, referenceChord, voiced);
    return voiced;
}
