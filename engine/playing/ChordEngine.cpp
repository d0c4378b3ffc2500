/*
 * Turns each block's MIDI into chord output: keys bound to non-empty slots of the current table
 * copy start chords whose voices sound on each voice's channel, other notes pass through, and the
 * wheel becomes per-voice bends through BendGlide, with the engine as its Listener. process resets
 * the outputs, applies mode, table and parameter changes, then dispatches each event at its sample
 * position. Fixed mode bends a slot's voicing to its down and up targets; veltro bends the first
 * key's chord towards another held key's; REAL TIME runs in the realTime helper, which calls back
 * here. source, downList and upList point into those lists, so voices end before table is
 * replaced.
 */
#include "engine/playing/ChordEngine.h"

namespace
{
constexpr int wheelCentre = BendGlide::wheelCentre;
constexpr int wheelMax = BendGlide::wheelMax;
constexpr int allNotesOffController = 123;
constexpr int sustainController = 64;
constexpr int pedalDownThreshold = 64; // controller 64 at this value or above is pedal down
} // namespace

//==============================================================================
ChordEngine::ChordEngine (ProcessorState& s, VoiceLeader* leader)
    : state (&s)
    , params (&s.params)
    , performance (&s.params.performance)
    , voiceLeader (leader)
    , parameterInput (s.params)
    , realTime (channels, output, s.params.performance, leader, *this)
{
    // Sized before the first block so merging bends into a block buffer has scratch room ready.
    mergeScratch.ensureSize (2 * outputBufferBytes);

    // Every slot is read through table, so a copy is held before the first block.
    table = state->chords.acquireLatest();
}

void ChordEngine::processBlock (juce::MidiBuffer& midi)
{
    process (midi, false);
}

void ChordEngine::processBlockLogged (juce::MidiBuffer& midi)
{
    process (midi, true);
}

// process clears bendOutput and never swaps it into the block, so per-voice bends reach the host
// only when this is called after process in the same block.
void ChordEngine::appendBendMessages (juce::MidiBuffer& midi)
{
    // Bends go after the events already there at the same sample position.
    bendOutput.mergeInto (midi, mergeScratch);
}

void ChordEngine::resetBendFollowing() noexcept
{
    glide.resetFollowing();
}

void ChordEngine::setEventTime (int position) noexcept
{
    // Every message an event causes carries the event's sample position.
    output.setTime (position);
    bendOutput.setTime (position);
}

void ChordEngine::process (juce::MidiBuffer& midi, bool logged)
{
    output.clear();
    bendOutput.clear();
    // Messages from the mode, snapshot and parameter steps below run before any event and are
    // stamped at sample 0.
    setEventTime (0);
    logging = logged;

    checkMode();
    checkSnapshot();
    handleParameters (midi);

    for (const auto meta : midi)
        dispatch (meta.data, meta.numBytes, meta.samplePosition);

    if (logged && held.takeLogChange())
        log.addPressed (held.getLogged());

    // The block now holds only what the handlers wrote: unmapped notes pass through, while trigger
    // notes, the wheel, the pedal, other controllers and messages shorter than three bytes are not
    // copied.
    output.getBuffer().swapWith (midi);
}

//==============================================================================
void ChordEngine::checkMode()
{
    const auto m = params->mode->getPlayMode();

    if (mode == m)
        return;

    // Four cases: into REAL TIME; out of it; between the other modes with a chord sounding, which
    // re-voices it in the new mode; and between them with nothing sounding, which only clears the
    // published triggers.
    if (m == PlayMode::realTime)
    {
        enterRealTime();
    }
    else if (mode == PlayMode::realTime)
    {
        leaveRealTime();
        mode = m;
    }
    else if (source != nullptr)
    {
        revoiceSounding (m, false);
    }
    else
    {
        mode = m;
        performance->upTrigger = -1;
        performance->soundingTrigger = -1;
        performance->downTrigger = -1;
        performance->homeTrigger = -1;
    }

    // Both counters tick on every mode change so polling views refresh status and bend.
    ++performance->statusCount;
    ++performance->bendCount;
}

void ChordEngine::enterRealTime()
{
    // A chord held only by the pedal would otherwise keep sounding, unreachable,
    // on the member channels that REAL TIME needs for its own notes.
    if (source != nullptr)
    {
        releaseChord();
        parameterInput.forgetTriggers();
    }

    performance->pendingReleaseTrigger = -1;
    held.clear();

    // All notes off goes out on channel 1 only; the glide then follows the wheel for REAL TIME.
    output.controller (1, allNotesOffController, 0);
    glide.resetFollowing();

    // juce::MidiMessage::getChannel is 0 for a message without a channel, so channel 1 is used
    // then.
    if (pedalDown)
        output.controller (lastPedalEvent.getChannel() > 0 ? lastPedalEvent.getChannel() : 1, sustainController, 0);

    mode = PlayMode::realTime;
    realTime.reset();
    realTime.publish();
}

void ChordEngine::leaveRealTime()
{
    // The REAL TIME voices are turned off before reset drops their list.
    noteOffVoices (realTime.getSounding());
    source = downList = upList = nullptr;
    veltro.clearHome();
    currentTrigger = -1;

    performance->chordSounding = false;
    performance->upTrigger = -1;
    performance->soundingTrigger = -1;
    performance->downTrigger = -1;
    performance->homeTrigger = -1;

    // No REAL TIME list may take over the voices of the other modes.
    realTime.reset();
    performance->rtLists.clearSoundingChord();
    performance->rtLists.clearCollectedChord();

    output.controller (1, allNotesOffController, 0);
    held.clear();
}

void ChordEngine::checkSnapshot()
{
    // No new table is taken during REAL TIME; the check repeats every block.
    if (mode == PlayMode::realTime || ! state->chords.hasNewData())
        return;

    if (source != nullptr)
    {
        revoiceSounding (std::nullopt, true);
    }
    else
    {
        table = state->chords.acquireLatest();
        veltro.forget();
    }
}

void ChordEngine::revoiceSounding (std::optional<PlayMode> newMode, bool takeNewCopy)
{
    // The old voices end while the list they live in is certainly valid: once a
    // new copy is taken, the old one belongs to the message thread again.
    const int trigger = currentTrigger;
    // The chord's own velocity, not the last key's, is captured before teardown and reused for the
    // restarted voices.
    const auto velocity = (juce::uint8) juce::jmin (127, (int) chordVelocity);
    const bool keyHeld = held.contains (trigger);
    // Sustained: the key is up, but the pedal holds this chord as the pending release.
    const bool sustained = ! keyHeld && pedalDown && performance->pendingReleaseTrigger.load() == trigger;

    noteOffVoices (*source);
    source = downList = upList = nullptr;
    veltro.clearHome();
    currentTrigger = -1;
    // held no longer lists the trigger; startChord presses it again if the chord restarts.
    held.release (trigger);

    if (takeNewCopy)
    {
        table = state->chords.acquireLatest();
        veltro.forget();
    }

    if (newMode)
        mode = newMode;

    const auto* slot = findSlot (trigger);
    // The chord restarts only if key or pedal still holds it and the trigger still names a
    // non-empty, mapped slot in the current table, the new copy when one was just taken.
    const bool canSound = (keyHeld || sustained) && slot != nullptr && ! slot->notes.empty() && isMapped (trigger);

    if (! canSound)
    {
        endSoundingState();

        if (sustained)
            performance->pendingReleaseTrigger = -1;

        return;
    }

    // startChord sounds at noteVelocity, so the captured chord velocity is put there first.
    noteVelocity = velocity;
    startChord (trigger);

    if (sustained)
    {
        // The key is up: the pedal keeps holding the re-voiced chord, as before.
        held.release (trigger);
        // startChord cleared the pending release because the pedal is down; it is set back to this
        // trigger.
        performance->pendingReleaseTrigger = trigger;
    }

    afterChordStart();
}

//==============================================================================
void ChordEngine::handleParameters (juce::MidiBuffer& midi)
{
    // A wheel value from the parameter is applied before the block's own events act.
    if (const auto wheel = parameterInput.takeWheelChange (performance->guiDrivesBend))
        handlePitchWheel (*wheel);

    if (mode != PlayMode::realTime)
        parameterInput.addTriggerNotes (*table, midi, logging ? &log : nullptr);
}

void ChordEngine::dispatch (const juce::uint8* data, int numBytes, int position)
{
    // One- and two-byte messages, such as program change and channel pressure, are ignored and so
    // dropped from the block.
    if (numBytes < 3)
        return;

    setEventTime (position);
    const int status = data[0] & 0xf0;

    // A note-on with velocity 0 is a note-off, as MIDI defines.
    if (status == 0x90 && data[2] > 0)
        handleNoteOn (data[1] & 0x7f, data[2] & 0x7f, data, numBytes);
    else if (status == 0x80 || status == 0x90)
        handleNoteOff (data[1] & 0x7f, data, numBytes);
    else if (status == 0xe0)
    {
        if (! parameterInput.drivesBend())
            handlePitchWheel ((data[2] & 0x7f) * 128 + (data[1] & 0x7f));
    }
    else if (status == 0xb0 && data[1] == sustainController)
        handlePedal (data, numBytes);
}

void ChordEngine::handleNoteOn (int note, int velocity, const juce::uint8* data, int numBytes)
{
    noteVelocity = (juce::uint8) velocity;

    if (mode == PlayMode::realTime)
    {
        realTime.noteOn (note, noteVelocity);
        return;
    }

    const auto* slot = findSlot (note);

    // The key must name a slot with notes and be bound in triggerToSlot; otherwise it passes
    // through unchanged and is remembered per channel and note.
    if (slot != nullptr && ! slot->notes.empty() && isMapped (note))
    {
        startChord (note);
        afterChordStart();
        return;
    }

    passedThrough[(size_t) (data[0] & 0x0f)][(size_t) note] = true;
    output.add (data, numBytes);
}

void ChordEngine::handleNoteOff (int note, const juce::uint8* data, int numBytes)
{
    // A key whose note-on went out unchanged gets its note-off out too, even when
    // the key has become a trigger or the mode has changed since.
    auto& passed = passedThrough[(size_t) (data[0] & 0x0f)][(size_t) note];
    const bool wasPassedThrough = std::exchange (passed, false);

    if (mode == PlayMode::realTime)
    {
        realTime.noteOff (note, pedalDown);
    }
    else if (! held.contains (note))
    {
        // A key the engine does not hold goes out as is; its pass-through flag was already cleared
        // above.
        output.add (data, numBytes);
        return;
    }
    else
    {
        // The key leaves held before releaseTrigger, so held.size() there counts only keys still
        // down.
        held.release (note);
        releaseTrigger (note);
    }

    if (wasPassedThrough)
        output.add (data, numBytes);
}

void ChordEngine::handlePedal (const juce::uint8* data, int numBytes)
{
    lastPedalEvent = juce::MidiMessage (data, numBytes);

    // Values 64..127 are pedal down; realTime.capture runs in every mode, and the pedal message
    // itself is never forwarded.
    if (data[2] >= pedalDownThreshold)
    {
        pedalDown = true;
        realTime.capture();
        return;
    }

    pedalDown = false;

    if (mode == PlayMode::realTime)
    {
        realTime.release();
    }
    else
    {
        // Pedal up releases the chord whose key went up while the pedal held it.
        const int pending = performance->pendingReleaseTrigger.exchange (-1);

        if (pending != -1)
            releaseTrigger (pending);
    }
}

//==============================================================================
const ChordSlot* ChordEngine::findSlot (int trigger) const noexcept
{
    if (! isValidNoteNumber (trigger))
        return nullptr;

    for (auto& slot : table->getSlots())
        if (slot.triggerNote == trigger)
            return &slot;

    return nullptr;
}

bool ChordEngine::isMapped (int trigger) const noexcept
{
    if (! isValidNoteNumber (trigger))
        return false;

    const int index = table->triggerToSlot[(size_t) trigger];
    // The index must fit both slots and the twelve slotNotes positions before startFixed indexes
    // slots with it.
    return index >= 0 && index < table->getNumSlots() && index < (int) table->slotNotes.size();
}

void ChordEngine::startChord (int trigger)
{
    if (mode == PlayMode::fixed)
        startFixed (trigger);
    else
        startVeltro (trigger);
}

void ChordEngine::startFixed (int trigger)
{
    // Callers check isMapped first, so this index is in range.
    const auto& slot = table->getSlots()[(size_t) table->triggerToSlot[(size_t) trigger]];

    // A new chord takes over from one the pedal was holding, so no pending release remains.
    if (pedalDown)
        performance->pendingReleaseTrigger = -1;

    // Fixed mode always replaces the sounding chord: old voices off, then new voices on.
    if (source != nullptr)
        noteOffVoices (*source);

    homeTrigger = trigger;
    currentTrigger = trigger;
    chordVelocity = noteVelocity;

    source = &slot.playedVoicing;
    downList = &slot.downTarget;
    upList = &slot.upTarget;

    held.press (trigger);
    noteOnVoices (*source);

    performance->soundingTrigger = trigger;
    performance->upTrigger = slot.upNeighbour;
    performance->downTrigger = slot.downNeighbour;
    performance->chordSounding = true;
    ++performance->statusCount;
}

void ChordEngine::startVeltro (int trigger)
{
    // With a chord already sounding, another trigger only becomes the bend target; no new notes
    // start.
    if (source != nullptr)
    {
        setTarget (trigger);
    }
    else
    {
        if (pedalDown)
            performance->pendingReleaseTrigger = -1;

        veltro.start (*table, trigger);
        chordVelocity = noteVelocity;
        currentTrigger = trigger;
        homeTrigger = trigger;
        source = veltro.getHome();

        // held is tested before this trigger is pressed below, so empty means no other key is
        // down.
        if (held.isEmpty())
        {
            // Alone, the chord bends to the next chord above it, both ways.
            const int u = table->nextChordTriggerInMap (trigger);
            requestedTarget = targetTrigger = u;
            // If veltro has no chord for u, both lists fall back to this trigger's own list.
            downList = upList = &veltro.listOf (veltro.hasChord (u) ? u : trigger);
            performance->targetHeld = false;
        }
        else
        {
            setTarget (mostRecentHeldTarget());
        }

        noteOnVoices (*source);
    }

    held.press (trigger);
    publishVeltroStatus();
}

int ChordEngine::mostRecentHeldTarget() const noexcept
{
    return held.mostRecent ([this] (int t) { return t != currentTrigger && veltro.hasChord (t); }, currentTrigger);
}

void ChordEngine::setTarget (int trigger)
{
    requestedTarget = trigger;

    // Pressing the home key after a rebase bends back towards the chord of the sounding key.
    // Example: started on 36, glide to 38 ended, home is 38; pressing 38 targets 36.
    if (trigger == homeTrigger)
        trigger = currentTrigger;

    // A trigger veltro has no chord for is still recorded as requested but leaves the lists as
    // they were.
    if (! veltro.hasChord (trigger))
        return;

    targetTrigger = trigger;
    downList = upList = &veltro.listOf (trigger);
    performance->targetHeld = true;
    performance->targetTapped = true;
}

void ChordEngine::publishVeltroStatus()
{
    if (performance->bendEnded)
        performance->bendEnded = false;

    performance->soundingTrigger = currentTrigger;
    performance->homeTrigger = homeTrigger;
    // upTrigger carries the actual target and targetTrigger the requested one; they differ when
    // the request has no chord or was the home key.
    performance->upTrigger = targetTrigger;
    performance->targetTrigger = requestedTarget;
    performance->chordSounding = true;
    ++performance->statusCount;
}

void ChordEngine::releaseTrigger (int trigger)
{
    const auto* slot = findSlot (trigger);

    // Keys whose slot is missing or empty are ignored on release.
    if (slot == nullptr || slot->notes.empty())
        return;

    if (trigger == currentTrigger && source != nullptr)
    {
        // With the pedal down the chord keeps sounding and its trigger waits as the pending
        // release for pedal up.
        if (pedalDown)
            performance->pendingReleaseTrigger = trigger;
        else
            releaseChord();
    }
    else if (mode == PlayMode::veltro && source != nullptr)
    {
        // Releasing the requested target with two or more keys still held retargets to the most
        // recent one, unless the pedal is down.
        if (trigger == requestedTarget && held.size() >= 2)
        {
            if (pedalDown)
                return;

            setTarget (mostRecentHeldTarget());
            afterChordStart();
            publishVeltroStatus();
        }
        else if (held.size() == 1)
        {
            // One key left: the target is no longer held, but the lists stay, so the bend keeps
            // its target.
            performance->targetHeld = false;
            ++performance->statusCount;
        }
    }

    ++performance->bendCount;
}

void ChordEngine::releaseChord()
{
    if (source != nullptr)
        noteOffVoices (*source);

    source = downList = upList = nullptr;
    currentTrigger = -1;
    endSoundingState();
}

void ChordEngine::endSoundingState()
{
    performance->chordSounding = false;
    performance->soundingTrigger = -1;
    performance->targetHeld = false;
    performance->targetTapped = false;

    // An ended glide is reset so the next chord starts at the centre bend and follows the wheel.
    if (performance->bendEnded)
    {
        resetEndedGlide();
        ++performance->bendCount;
    }

    ++performance->statusCount;
}

//==============================================================================
void ChordEngine::noteOnVoices (const NoteList& voices)
{
    for (auto& voice : voices)
    {
        // Out-of-range note numbers are skipped in both directions, so note-ons and note-offs stay
        // paired.
        if (! isValidNoteNumber (voice.noteNumber))
            continue;

        // Velocity is kept in 1..127, since a note-on at 0 would read as a note-off.
        output.noteOn (voice.channel, voice.noteNumber, juce::jlimit (1, 127, (int) noteVelocity));
        channels.markInUse (voice.channel);
    }
}

void ChordEngine::noteOffVoices (const NoteList& voices)
{
    for (auto& voice : voices)
    {
        if (! isValidNoteNumber (voice.noteNumber))
            continue;

        output.noteOff (voice.channel, voice.noteNumber, 0);
        channels.release (voice.channel);
    }
}

//==============================================================================
int ChordEngine::getBendRange() const noexcept
{
    // At least 1, as bendValueFor divides by the range.
    return juce::jmax (1, params->bendRange->getCurrentValue());
}

bool ChordEngine::noReturnBendNow() const noexcept
{
    // Settings are per mode; with no mode set, both are off.
    return mode.has_value() && state->noReturnBend.get (toModeNumber (*mode));
}

bool ChordEngine::noLastBendNow() const noexcept
{
    return mode.has_value() && state->noLastBend.get (toModeNumber (*mode));
}

void ChordEngine::applyBend (int value)
{
    value = juce::jlimit (0, wheelMax, value);
    performance->bend = value;

    // At or below the centre the down target applies, above it the up target; at 8192 both give
    // the resting offset.
    const auto* target = value <= wheelCentre ? downList : upList;

    if (source != nullptr && target != nullptr)
    {
        const int range = getBendRange();
        // Voices pair with the target by index; voices without a partner, or beyond maxVoices, get
        // no bend.
        const auto n = juce::jmin (source->size(), target->size(), (size_t) maxVoices);

        for (size_t i = 0; i < n; ++i)
        {
            const auto& voice = (*source)[i];
            const auto bend = BendGlide::bendVoice (value, voice, (*target)[i], range);

            performance->voiceOffset[i] = bend.offset;
            bendOutput.pitchBend (voice.channel, bend.value);
        }
    }

    // bendCount ticks even with no chord, so views redraw the wheel position.
    ++performance->bendCount;
}

void ChordEngine::handlePitchWheel (int value)
{
    glide.setWheel (value);

    // A REAL TIME target change is voiced before the glide runs, so the wheel acts on the new
    // lists.
    if (realTime.takeTargetChanged())
    {
        realTime.revoice (noteVelocity);
        realTime.publish();
        glide.resetFollowing();
    }

    glide.follow (noReturnBendNow(), source != nullptr, *this);
}

void ChordEngine::afterChordStart()
{
    // With no-last-bend the new chord sounds at the centre and waits for the wheel to return;
    // otherwise it takes the wheel's position at once, so with the wheel at 16383 it starts fully
    // bent to its up target.
    if (noLastBendNow())
    {
        applyBend (wheelCentre);
        glide.startUnbent();
    }
    else
    {
        glide.resetFollowing();
        handlePitchWheel (glide.getWheel());
    }
}

void ChordEngine::resetEndedGlide()
{
    performance->bend = wheelCentre;
    glide.resetFollowing();
    performance->bendEnded = false;
}

void ChordEngine::glideReachedEnd()
{
    if (mode == PlayMode::realTime)
    {
        // In REAL TIME the helper decides whether the glide ends.
        if (realTime.endGlide (pedalDown, noteVelocity))
            glide.stop();

        return;
    }

    glide.stop();

    // Rebasing needs chords for both the target and the sounding trigger; otherwise only the glide
    // stops.
    if (mode == PlayMode::veltro && source != nullptr && veltro.hasChord (targetTrigger) && veltro.hasChord (currentTrigger))
    {
        // The target becomes the new home: the voices keep their keys and rest at its pitches.
        homeTrigger = targetTrigger;
        source = &veltro.rebase (currentTrigger, targetTrigger);
    }

    // Cleared again by publishVeltroStatus, endSoundingState or realTimeChordChanged.
    performance->bendEnded = true;
}

//==============================================================================
void ChordEngine::realTimeNoteStarted()
{
    // REAL TIME notes get the same no-last-bend or follow-the-wheel start as chords of the other
    // modes.
    afterChordStart();
}

void ChordEngine::realTimeChordChanged (const NoteList* sounding, const NoteList* target)
{
    if (performance->bendEnded)
        resetEndedGlide();

    source = sounding;
    downList = upList = target;

    // No sounding chord: the current trigger and veltro's home are cleared too.
    if (sounding == nullptr)
    {
        currentTrigger = -1;
        veltro.clearHome();
    }
}
