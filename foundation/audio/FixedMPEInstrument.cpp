/*
 * Tracks MPE and legacy-mode notes in its own fixed array (notes, numNotes) instead of the base
 * class's list. The base processNextMidiEvent parses messages and calls the noteOn, noteOff,
 * dimension and pedal overrides here. These overrides update the array and tell noteListener. Each
 * of the three dimensions keeps a DimensionState with the last value received per channel, a
 * tracking mode and a pointer to the MPENote member it writes, so one code path serves all three.
 * Notes stay oldest first, and removal keeps that order. Backward scans therefore meet the newest
 * note first and may remove the current note safely.
 */
#include "FixedMPEInstrument.h"

#include <algorithm>

namespace Zel::Audio
{

namespace
{
    bool isKeyDown (const juce::MPENote& note) noexcept
    {
        // A note that is only sustained by the pedal does not count as held.
        return note.keyState == juce::MPENote::keyDown || note.keyState == juce::MPENote::keyDownAndSustained;
    }

    // The velocity JUCE gives notes that end without a note-off of their own.
    const auto defaultNoteOffVelocity = juce::MPEValue::from7BitInt (64);
} // namespace

FixedMPEInstrument::FixedMPEInstrument()
{
    // Pointers to members let the shared code read and write any dimension as
    // note.*(dimension.value).
    pitchbendDimension.value = &juce::MPENote::pitchbend;
    pressureDimension.value = &juce::MPENote::pressure;
    timbreDimension.value = &juce::MPENote::timbre;

    // Pressure starts at its minimum, the other dimensions at their centre.
    pressureDimension.lastValueReceivedOnChannel.fill (juce::MPEValue::minValue());
    pitchbendDimension.lastValueReceivedOnChannel.fill (juce::MPEValue::centreValue());
    timbreDimension.lastValueReceivedOnChannel.fill (juce::MPEValue::centreValue());

    // settingsChanged is called once here, so the legacy cache is filled before the first event.
    addListener (this);
    settingsChanged();
}

FixedMPEInstrument::~FixedMPEInstrument()
{
    removeListener (this);
}

void FixedMPEInstrument::settingsChanged() noexcept
{
    // This cache serves updateDimension and updateNoteTotalPitchbend; the other paths ask the base
    // class directly.
    legacy.enabled = isLegacyModeEnabled();
    legacy.channels = getLegacyModeChannelRange();
    legacy.pitchbendRange = (float) getLegacyModePitchbendRange();
}

void FixedMPEInstrument::setTrackingMode (Dimension dimension, TrackingMode mode) noexcept
{
    switch (dimension)
    {
        case Dimension::pitchbend: pitchbendDimension.trackingMode = mode; break;
        case Dimension::pressure: pressureDimension.trackingMode = mode; break;
        case Dimension::timbre: timbreDimension.trackingMode = mode; break;
    }
}

//==============================================================================
void FixedMPEInstrument::processNextMidiEvent (const juce::MidiMessage& message)
{
    // The base class follows zone-layout messages and calls the overrides below;
    // its own note list stays empty, so its reset handling does nothing.
    juce::MPEInstrument::processNextMidiEvent (message);

    // Runs after the base dispatch, so the zone layout it uses is already current.
    if (message.isResetAllControllers() || message.isAllNotesOff())
        releaseNotesOf (message);
}

void FixedMPEInstrument::releaseNotesOf (const juce::MidiMessage& message)
{
    // In legacy mode a reset is per channel; in MPE mode per zone, on its master channel.
    const auto channel = message.getChannel();

    if (isLegacyModeEnabled() && getLegacyModeChannelRange().contains (channel))
    {
        // Scans backwards because released() removes the note and shifts the later ones down,
        // which leaves the indices not yet visited valid.
        for (int i = numNotes; --i >= 0;)
            if (notes[(size_t) i].midiChannel == channel)
                released (notes[(size_t) i]);
    }
    else if (isMasterChannel (channel))
    {
        const auto layout = getZoneLayout();
        // Channel 1 is the lower zone's master; any other master channel selects the upper zone.
        const auto zone = channel == 1 ? layout.getLowerZone() : layout.getUpperZone();

        for (int i = numNotes; --i >= 0;)
            if (zone.isUsing (notes[(size_t) i].midiChannel))
                released (notes[(size_t) i]);
    }
}

void FixedMPEInstrument::released (juce::MPENote& note)
{
    note.keyState = juce::MPENote::off;
    // No note-off velocity arrived, so the note gets the same default JUCE uses.
    note.noteOffVelocity = defaultNoteOffVelocity;

    if (noteListener != nullptr)
        noteListener->noteReleased (note);

    remove (&note);
}

// Notifies newest first without shifting the array, then empties it in one step.
void FixedMPEInstrument::releaseHeldNotes()
{
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];
        note.keyState = juce::MPENote::off;
        note.noteOffVelocity = defaultNoteOffVelocity;

        if (noteListener != nullptr)
            noteListener->noteReleased (note);
    }

    numNotes = 0;
}

//==============================================================================
void FixedMPEInstrument::noteOn (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOnVelocity)
{
    if (! isUsingChannel (midiChannel))
        return;

    // If the channel's sustain flag is set, the new note starts as keyDownAndSustained and is held
    // by a pedal that is already down.
    juce::MPENote newNote (midiChannel, midiNoteNumber, midiNoteOnVelocity,
                           initialValueForNewNote (midiChannel, pitchbendDimension),
                           initialValueForNewNote (midiChannel, pressureDimension),
                           initialValueForNewNote (midiChannel, timbreDimension),
                           isMemberChannelSustained[(size_t) midiChannel - 1] ? juce::MPENote::keyDownAndSustained
                                                                              : juce::MPENote::keyDown);
    // The total is computed before the listener hears of the note.
    updateNoteTotalPitchbend (newNote);

    // A second note-on for a sounding note retriggers it.
    if (auto* playing = find (midiChannel, midiNoteNumber))
        released (*playing);

    // When the array is full the new note is ignored. A retriggered note has been released just
    // above, which freed one slot.
    if (numNotes == maxNotes)
        return;

    add (newNote);

    if (noteListener != nullptr)
        noteListener->noteAdded (newNote);
}

void FixedMPEInstrument::noteOff (int midiChannel, int midiNoteNumber, juce::MPEValue midiNoteOffVelocity)
{
    if (numNotes == 0 || ! isUsingChannel (midiChannel))
        return;

    auto* note = find (midiChannel, midiNoteNumber);

    if (note == nullptr)
        return;

    // A note held by the pedal becomes sustained and stays in the array until the pedal lifts.
    note->keyState = note->keyState == juce::MPENote::keyDownAndSustained ? juce::MPENote::sustained : juce::MPENote::off;
    note->noteOffVelocity = midiNoteOffVelocity;

    // In MPE mode a channel without a held key starts its next note from neutral values.
    if (! isLegacyModeEnabled() && findLastPlayed (midiChannel) == nullptr)
    {
        const auto index = (size_t) midiChannel - 1;
        pressureDimension.lastValueReceivedOnChannel[index] = juce::MPEValue::minValue();
        pitchbendDimension.lastValueReceivedOnChannel[index] = juce::MPEValue::centreValue();
        timbreDimension.lastValueReceivedOnChannel[index] = juce::MPEValue::centreValue();
    }

    // Only notes that are fully off are removed; sustained ones are reported as a key-state
    // change.
    if (note->keyState == juce::MPENote::off)
    {
        if (noteListener != nullptr)
            noteListener->noteReleased (*note);

        remove (note);
    }
    else if (noteListener != nullptr)
    {
        noteListener->noteKeyStateChanged (*note);
    }
}

void FixedMPEInstrument::pitchbend (int midiChannel, juce::MPEValue value)
{
    updateDimension (midiChannel, pitchbendDimension, value);
}

void FixedMPEInstrument::pressure (int midiChannel, juce::MPEValue value)
{
    updateDimension (midiChannel, pressureDimension, value);
}

void FixedMPEInstrument::timbre (int midiChannel, juce::MPEValue value)
{
    updateDimension (midiChannel, timbreDimension, value);
}

void FixedMPEInstrument::polyAftertouch (int midiChannel, int midiNoteNumber, juce::MPEValue value)
{
    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];

        // Applies only to notes whose value actually changes, so repeated equal values send no
        // notification.
        if (note.midiChannel == midiChannel && note.initialNote == midiNoteNumber && note.pressure != value)
        {
            note.pressure = value;
            notifyDimensionChanged (note, pressureDimension);
        }
    }
}

void FixedMPEInstrument::sustainPedal (int midiChannel, bool isDown)
{
    handleSustainOrSostenuto (midiChannel, isDown, false);
}

void FixedMPEInstrument::sostenutoPedal (int midiChannel, bool isDown)
{
    handleSustainOrSostenuto (midiChannel, isDown, true);
}

//==============================================================================
void FixedMPEInstrument::updateDimension (int midiChannel, DimensionState& dimension, juce::MPEValue value)
{
    // Stored even when no note sounds, so that a later note on this channel starts from it through
    // initialValueForNewNote.
    dimension.lastValueReceivedOnChannel[(size_t) midiChannel - 1] = value;

    if (numNotes == 0)
        return;

    if (isMember (midiChannel))
    {
        // allNotesOnChannel updates every note on the channel; the other modes update at most the
        // one note that findTracked picks.
        if (dimension.trackingMode == allNotesOnChannel)
        {
            for (int i = numNotes; --i >= 0;)
                if (notes[(size_t) i].midiChannel == midiChannel)
                    updateDimensionForNote (notes[(size_t) i], dimension, value);
        }
        else if (auto* note = findTracked (midiChannel, dimension.trackingMode))
        {
            updateDimensionForNote (*note, dimension, value);
        }
    }
    else if (! legacy.enabled && isMasterChannel (midiChannel))
    {
        // Channel 1 selects the lower zone, any other master channel the upper zone.
        updateDimensionMaster (midiChannel == 1, dimension, value);
    }
}

void FixedMPEInstrument::updateDimensionMaster (bool isLowerZone, DimensionState& dimension, juce::MPEValue value)
{
    const auto layout = getZoneLayout();
    const auto zone = isLowerZone ? layout.getLowerZone() : layout.getUpperZone();

    if (! zone.isActive())
        return;

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];

        if (! zone.isUsing (note.midiChannel))
            continue;

        // A master bend leaves the note's own bend unchanged and rebuilds its total from the
        // stored master value. The listener is told even if the total did not change.
        if (&dimension == &pitchbendDimension)
        {
            // A master bend moves the note's total, not its own bend.
            updateNoteTotalPitchbend (note);

            if (noteListener != nullptr)
                noteListener->notePitchbendChanged (note);
        }
        else if (note.*(dimension.value) != value)
        {
            note.*(dimension.value) = value;
            notifyDimensionChanged (note, dimension);
        }
    }
}

void FixedMPEInstrument::updateDimensionForNote (juce::MPENote& note, DimensionState& dimension, juce::MPEValue value)
{
    // An unchanged value sends no notification.
    if (note.*(dimension.value) == value)
        return;

    note.*(dimension.value) = value;

    if (&dimension == &pitchbendDimension)
        updateNoteTotalPitchbend (note);

    notifyDimensionChanged (note, dimension);
}

void FixedMPEInstrument::notifyDimensionChanged (const juce::MPENote& note, const DimensionState& dimension)
{
    if (noteListener == nullptr)
        return;

    if (&dimension == &pressureDimension)
        noteListener->notePressureChanged (note);
    else if (&dimension == &timbreDimension)
        noteListener->noteTimbreChanged (note);
    else
        noteListener->notePitchbendChanged (note);
}

void FixedMPEInstrument::updateNoteTotalPitchbend (juce::MPENote& note) const
{
    if (legacy.enabled)
    {
        // Example: a bend value of 0.5 with a legacy range of 2 semitones gives a total of 1.0
        // semitone.
        note.totalPitchbendInSemitones = note.pitchbend.asSignedFloat() * legacy.pitchbendRange;
        return;
    }

    const auto layout = getZoneLayout();
    auto zone = layout.getLowerZone();

    // The lower zone is checked first; a channel that only the upper zone uses falls through to
    // it.
    if (! zone.isActive() || ! zone.isUsing (note.midiChannel))
    {
        const auto upperZone = layout.getUpperZone();

        // A note outside every zone keeps its total.
        if (! upperZone.isActive() || ! upperZone.isUsing (note.midiChannel))
            return;

        zone = upperZone;
    }

    auto notePitchbendInSemitones = 0.0f;

    // A note on the master channel itself gets only the master bend. Example: per-note range 48
    // with a bend of 0.25 gives 12; master range 2 with a master bend of -0.5 gives -1; the total
    // is 11.
    if (zone.isUsingChannelAsMemberChannel (note.midiChannel))
        notePitchbendInSemitones = note.pitchbend.asSignedFloat() * (float) zone.perNotePitchbendRange;

    const auto masterPitchbendInSemitones = pitchbendDimension.lastValueReceivedOnChannel[(size_t) zone.getMasterChannel() - 1].asSignedFloat() * (float) zone.masterPitchbendRange;

    note.totalPitchbendInSemitones = notePitchbendInSemitones + masterPitchbendInSemitones;
}

juce::MPEValue FixedMPEInstrument::initialValueForNewNote (int midiChannel, const DimensionState& dimension) noexcept
{
    // In MPE mode a note joining a channel that already has a held key starts neutral, so it does
    // not inherit the other note's expression. Otherwise it starts from the last value received on
    // the channel.
    if (! isLegacyModeEnabled() && findLastPlayed (midiChannel) != nullptr)
        return &dimension == &pressureDimension ? juce::MPEValue::minValue() : juce::MPEValue::centreValue();

    return dimension.lastValueReceivedOnChannel[(size_t) midiChannel - 1];
}

void FixedMPEInstrument::handleSustainOrSostenuto (int midiChannel, bool isDown, bool isSostenuto)
{
    // In MPE mode the pedals act per zone, from its master channel; in legacy
    // mode per channel within the channel range.
    const auto legacy = isLegacyModeEnabled();

    // Legacy mode accepts any channel in its range; MPE mode accepts only master channels.
    if (legacy ? ! getLegacyModeChannelRange().contains (midiChannel) : ! isMasterChannel (midiChannel))
        return;

    const auto layout = getZoneLayout();
    const auto zone = midiChannel == 1 ? layout.getLowerZone() : layout.getUpperZone();

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];

        if (! (legacy ? note.midiChannel == midiChannel : zone.isUsing (note.midiChannel)))
            continue;

        // Pedal down turns keyDown into keyDownAndSustained. Pedal up turns sustained into off and
        // keyDownAndSustained back into keyDown. Any other combination is left unchanged but still
        // reported below.
        if (note.keyState == juce::MPENote::keyDown && isDown)
            note.keyState = juce::MPENote::keyDownAndSustained;
        else if (note.keyState == juce::MPENote::sustained && ! isDown)
            note.keyState = juce::MPENote::off;
        else if (note.keyState == juce::MPENote::keyDownAndSustained && ! isDown)
            note.keyState = juce::MPENote::keyDown;

        if (note.keyState == juce::MPENote::off)
        {
            if (noteListener != nullptr)
                noteListener->noteReleased (note);

            remove (&note);
        }
        else if (noteListener != nullptr)
        {
            noteListener->noteKeyStateChanged (note);
        }
    }

    // Sostenuto holds only the notes already sounding, so it does not set the flag that new notes
    // read.
    if (isSostenuto)
        return;

    // In MPE mode the flag is copied to every member channel of the zone, because new notes read
    // it from their own channel.
    isMemberChannelSustained[(size_t) midiChannel - 1] = isDown;

    if (legacy)
        return;

    if (zone.isLowerZone())
        for (int i = zone.getFirstMemberChannel(); i <= zone.getLastMemberChannel(); ++i)
            isMemberChannelSustained[(size_t) i - 1] = isDown;
    else
        for (int i = zone.getFirstMemberChannel(); i >= zone.getLastMemberChannel(); --i)
            isMemberChannelSustained[(size_t) i - 1] = isDown;
}

//==============================================================================
void FixedMPEInstrument::add (const juce::MPENote& note) noexcept
{
    // There is no bounds check here; noteOn checks maxNotes before calling.
    notes[(size_t) numNotes++] = note;
}

void FixedMPEInstrument::remove (juce::MPENote* note) noexcept
{
    // Keeps the order: the newest note stays last.
    const auto index = note - notes.data();
    // Shifts the later notes down one place, so the order from oldest to newest is kept.
    std::move (notes.begin() + index + 1, notes.begin() + numNotes, notes.begin() + index);
    --numNotes;
}

juce::MPENote* FixedMPEInstrument::find (int midiChannel, int midiNoteNumber) noexcept
{
    // Scans forwards, so the oldest match on the channel and initial note is returned.
    for (int i = 0; i < numNotes; ++i)
        if (notes[(size_t) i].midiChannel == midiChannel && notes[(size_t) i].initialNote == midiNoteNumber)
            return &notes[(size_t) i];

    return nullptr;
}

juce::MPENote* FixedMPEInstrument::findLastPlayed (int midiChannel) noexcept
{
    // Scans backwards, so the newest note whose key is still held is returned.
    for (int i = numNotes; --i >= 0;)
        if (notes[(size_t) i].midiChannel == midiChannel && isKeyDown (notes[(size_t) i]))
            return &notes[(size_t) i];

    return nullptr;
}

juce::MPENote* FixedMPEInstrument::findTracked (int midiChannel, TrackingMode mode) noexcept
{
    if (mode == lastNotePlayedOnChannel)
        return findLastPlayed (midiChannel);

    juce::MPENote* result = nullptr;

    for (int i = numNotes; --i >= 0;)
    {
        auto& note = notes[(size_t) i];

        if (note.midiChannel != midiChannel || ! isKeyDown (note))
            continue;

        // Strict comparisons during a newest-first scan mean that among equal initial notes the
        // newest is kept.
        if (result == nullptr || (mode == highestNoteOnChannel && note.initialNote > result->initialNote) || (mode == lowestNoteOnChannel && note.initialNote < result->initialNote))
            result = &note;
    }

    return result;
}

} // namespace Zel::Audio
