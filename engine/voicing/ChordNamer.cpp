#include "engine/voicing/ChordNamer.h"

#include <juce_events/juce_events.h>

namespace
{
void copySorted (const ChordNoteList& source, ChordNoteList& sorted)
{
    sorted = source;
    sortChordNotes (sorted);
}
} // namespace

ChordNamer::ChordNamer (ChordTable& tableToUse,
                        const std::atomic<bool>* duplicateNotesNearby,
                        Zel::Presets::PresetState* chordPresetStateToUse,
                        std::function<void()> onChangeToUse)
    : voiceLeader (duplicateNotesNearby)
    , table (&tableToUse)
    , slots (&tableToUse.getSlots())
    , chordPresetState (chordPresetStateToUse)
    , onChange (std::move (onChangeToUse))
{
    for (auto* list : { &sortedChord, &sortedDown, &sortedUp, &sortedReference })
        list->reserve ((size_t) chordNoteListCapacity);

    onEdited.callback = [this] { update (true); };
    onReplaced.callback = [this] { update (false); };
    table->chordsEdited.add (onEdited);
    table->chordsReplaced.add (onReplaced);
}

ChordNamer::~ChordNamer() = default; // the scoped callbacks unsubscribe themselves

void ChordNamer::assignMpeChannels (ChordNoteList& notes)
{
    // Channel 1 is the MPE master channel; members are 2 to 16.
    for (size_t i = 0; i < notes.size(); ++i)
        notes[i].channel = 2 + (int) (i % 15);
}

const ChordNoteList& ChordNamer::notesOfTrigger (int trigger, const ChordSlot& fallback) const
{
    // The chord that the neighbour's trigger note plays.
    if (trigger >= 0 && trigger < (int) table->triggerToSlot.size())
    {
        const auto position = table->triggerToSlot[(size_t) trigger];

        if (position >= 0 && position < (int) slots->size())
            return (*slots)[(size_t) position].notes;
    }

    return fallback.notes;
}

void ChordNamer::voiceWithNeighbours (ChordSlot& chord, const ChordNoteList& down, const ChordNoteList& up)
{
    copySorted (chord.notes, sortedChord);
    copySorted (down, sortedDown);
    copySorted (up, sortedUp);

    const auto numChord = sortedChord.size();
    const auto numDown = sortedDown.size();
    const auto numUp = sortedUp.size();

    // The largest of the three chords sets the voice count; the other two are
    // voiced to pair with it, so voice i of playedVoicing glides to voice i of
    // either target.
    if (numDown < numChord && numUp < numChord)
    {
        chord.playedVoicing = sortedChord;
        voiceLeader.voice (sortedDown, chord.playedVoicing, chord.downTarget);
        voiceLeader.voice (sortedUp, chord.playedVoicing, chord.upTarget);
    }
    else if (numDown >= numUp)
    {
        chord.downTarget = sortedDown;
        voiceLeader.voice (sortedChord, sortedDown, chord.playedVoicing);
        voiceLeader.voice (sortedUp, chord.playedVoicing, chord.upTarget);
    }
    else
    {
        chord.upTarget = sortedUp;
        voiceLeader.voice (sortedChord, sortedUp, chord.playedVoicing);
        voiceLeader.voice (sortedDown, chord.playedVoicing, chord.downTarget);
    }

    assignMpeChannels (chord.playedVoicing);
    assignMpeChannels (chord.downTarget);
    assignMpeChannels (chord.upTarget);
}

void ChordNamer::update (bool markPresetDirty)
{
    JUCE_ASSERT_MESSAGE_THREAD

    table->rebuildTriggerMap();

    // The reference chord: the one with the most notes, the first on equal counts.
    const ChordSlot* reference = nullptr;

    for (const auto& slot : *slots)
        if (reference == nullptr || slot.notes.size() > reference->notes.size())
            reference = &slot;

    if (reference != nullptr)
        copySorted (reference->notes, sortedReference);
    else
        sortedReference.clear();

    for (int trigger = 0; trigger < (int) table->triggerToSlot.size(); ++trigger)
    {
        const auto position = table->triggerToSlot[(size_t) trigger];

        if (position < 0 || position >= (int) slots->size())
            continue;

        auto& chord = (*slots)[(size_t) position];

        chord.chordName = dictionary.nameChord (chord);
        chord.upNeighbour = table->nextUsedTrigger (trigger);
        chord.downNeighbour = table->previousUsedTrigger (trigger);

        voiceWithNeighbours (chord,
                             notesOfTrigger (chord.downNeighbour, chord),
                             notesOfTrigger (chord.upNeighbour, chord));

        copySorted (chord.notes, sortedChord);
        voiceLeader.voice (sortedChord, sortedReference, chord.tableVoicing);
        assignMpeChannels (chord.tableVoicing);

        if (position < (int) table->slotNotes.size())
            table->slotNotes[(size_t) position] = chord.tableVoicing;
    }

    table->callOnChanged();

    // Only the first edit after a load or save changes the flag, and with it
    // the change count that the preset menu watches.
    if (markPresetDirty && chordPresetState != nullptr)
        chordPresetState->setDirty (true);

    if (onChange != nullptr)
        onChange();
}
