/*
 * Implements the learn handshake. The message thread starts, advances and stops a learn through
 * learnTarget, learnActive and learnAll. The MIDI router on the audio thread toggles captured
 * notes and, once all keys are up, publishes the chord through finishChord. Captured notes and the
 * ring of sixteen finished records sit behind one CriticalSection, held only while fixed arrays
 * are copied; vectors are built after it is dropped. finishedCount numbers chords 1, 2, ..., and
 * the editor passes the last number it saw to copyFinishedChordsSince.
 */
#include "engine/chords/LearnState.h"

// Leaves learnAll untouched, unlike startTriggerLearn, so a learn-all flag stays in effect.
void LearnState::startChordLearn (int slot)
{
    learnActive.store (true);
    clearLearnedNotes();
    learnTarget.store (slot);
}

void LearnState::startTriggerLearn (int slot)
{
    learnAll.store (false);
    learnActive.store (true);
    clearLearnedNotes();
    // Slot 3 becomes target 1003, inside the 1000..1128 band that isTriggerLearn tests and
    // getTriggerLearnSlot maps back to 3.
    learnTarget.store (slot + 1000);
}

int LearnState::stopLearn() noexcept
{
    learnActive.store (false);
    learnAll.store (false);
    return learnTarget.exchange (-1);
}

void LearnState::advanceLearn()
{
    const auto target = learnTarget.load();

    // A learn-all walks targets 0 to 7; from 7, or from a trigger-learn target of 1000 or more, it
    // ends.
    if (learnAll.load() && target < 7)
    {
        learnTarget.store (target + 1);
        clearLearnedNotes();
        return;
    }

    stopLearn();
}

bool LearnState::isChordLearn() const noexcept
{
    const auto target = learnTarget.load();
    return learnActive.load() && target >= 0 && target <= 128;
}

bool LearnState::isTriggerLearn() const noexcept
{
    const auto target = learnTarget.load();
    return learnActive.load() && target >= 1000 && target <= 1128;
}

std::vector<int> LearnState::copyLearnedNotes() const
{
    FixedNotes copy;

    {
        const juce::ScopedLock sl (lock);
        copy = learnedNotes;
    }

    // The vector is built from the copy after the lock is released, so the audio thread never
    // waits on an allocation.
    return std::vector<int> (copy.notes.begin(), copy.notes.begin() + copy.size);
}

void LearnState::clearLearnedNotes() noexcept
{
    const juce::ScopedLock sl (lock);
    learnedNotes.size = 0;
}

std::vector<LearnState::FinishedChord> LearnState::copyFinishedChordsSince (int sequence) const
{
    std::array<FinishedRecord, finishedCapacity> copy;
    int newest = 0;

    {
        const juce::ScopedLock sl (lock);
        copy = finished;
        newest = finishedCount.load();
    }

    std::vector<FinishedChord> result;
    // Example: newest 20 and sequence 2 give max(3, 5, 1) = 5, so records 5..20, the sixteen the
    // ring still holds.
    const auto first = juce::jmax (sequence + 1, newest - finishedCapacity + 1, 1);

    for (int s = first; s <= newest; ++s)
    {
        auto& record = copy[(size_t) (s % finishedCapacity)];

        // A ring entry not written with number s is skipped.
        if (record.sequence != s)
            continue;

        result.push_back ({ record.slot, record.sequence,
                            std::vector<int> (record.chord.notes.begin(), record.chord.notes.begin() + record.chord.size) });
    }

    return result;
}

void LearnState::toggleLearnedNote (int note) noexcept
{
    {
        const juce::ScopedLock sl (lock);
        auto& list = learnedNotes;
        int found = -1;

        for (int i = 0; i < list.size; ++i)
            if (list.notes[(size_t) i] == note)
                found = i;

        if (found >= 0)
        {
            // A second press takes the note out again.
            int kept = 0;

            for (int i = 0; i < list.size; ++i)
                if (list.notes[(size_t) i] != note)
                    list.notes[(size_t) kept++] = list.notes[(size_t) i];

            list.size = kept;
        }
        else
        {
            // Full at fifteen: the oldest note shifts out so the newest fifteen remain.
            if (list.size >= maxNotes)
            {
                for (int i = 1; i < list.size; ++i)
                    list.notes[(size_t) (i - 1)] = list.notes[(size_t) i];

                --list.size;
            }

            list.notes[(size_t) list.size++] = note;
        }
    }

    ++learnEventCount;
}

void LearnState::recordTrigger (int note) noexcept
{
    lastTriggerNote.store (note);
    ++learnEventCount;
}

void LearnState::finishChord() noexcept
{
    const juce::ScopedLock sl (lock);
    const auto target = learnTarget.load();

    // Chord 1 lands in finished[1] and chord 17 overwrites it. finishedCount rises only after the
    // record is filled, under the lock the reader takes.
    const auto sequence = finishedCount.load() + 1;
    auto& record = finished[(size_t) (sequence % finishedCapacity)];
    record.chord = learnedNotes;
    record.slot = target;
    record.sequence = sequence;
    finishedCount.store (sequence);

    if (learnAll.load() && target < 7)
    {
        learnTarget.store (target + 1);
        learnedNotes.size = 0;
        return;
    }

    learnActive.store (false);
    learnAll.store (false);
    learnTarget.store (-1);
}
