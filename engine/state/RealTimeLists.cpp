/*
 * Holds two chord lists in fixed arrays behind one critical section. The setters and clearers copy
 * into a FixedList under the lock without allocating. The readers copy out under the lock and do
 * any allocation outside it. copyOf and copyInto share this pattern for both lists.
 */
#include "engine/state/RealTimeLists.h"

void RealTimeLists::FixedList::assign (const ChordNoteList& source) noexcept
{
    // Input longer than capacity is cut: a 20-note list keeps its first 16 notes, and an empty one
    // gives size 0.
    size = juce::jmin ((int) source.size(), capacity);

    for (int i = 0; i < size; ++i)
        notes[(size_t) i] = source[(size_t) i];
}

ChordNoteList RealTimeLists::FixedList::toList() const
{
    return ChordNoteList (notes.begin(), notes.begin() + size);
}

ChordNoteList RealTimeLists::copyOf (const FixedList& list) const
{
    FixedList copy;

    {
        const juce::ScopedLock sl (lock);
        // Copying the whole array costs at most capacity notes under the lock, whatever size
        // holds.
        copy = list;
    }

    // The vector is built outside the lock, so the audio thread never waits for an allocation.
    return copy.toList();
}

void RealTimeLists::copyInto (const FixedList& list, ChordNoteList& destination) const
{
    // Room first, outside the lock: the audio thread never waits for an allocation.
    destination.reserve ((size_t) capacity);

    const juce::ScopedLock sl (lock);
    destination.assign (list.notes.begin(), list.notes.begin() + list.size);
}

void RealTimeLists::setCollectedChord (const ChordNoteList& notes) noexcept
{
    const juce::ScopedLock sl (lock);
    collectedChord.assign (notes);
}

void RealTimeLists::setSoundingChord (const ChordNoteList& notes) noexcept
{
    const juce::ScopedLock sl (lock);
    soundingChord.assign (notes);
}

void RealTimeLists::clearCollectedChord() noexcept
{
    const juce::ScopedLock sl (lock);
    collectedChord.size = 0;
}

void RealTimeLists::clearSoundingChord() noexcept
{
    const juce::ScopedLock sl (lock);
    soundingChord.size = 0;
}

ChordNoteList RealTimeLists::getCollectedChord() const { return copyOf (collectedChord); }
ChordNoteList RealTimeLists::getSoundingChord() const { return copyOf (soundingChord); }

void RealTimeLists::copyCollectedChordInto (ChordNoteList& destination) const { copyInto (collectedChord, destination); }
void RealTimeLists::copySoundingChordInto (ChordNoteList& destination) const { copyInto (soundingChord, destination); }
