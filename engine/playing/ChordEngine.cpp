#include "engine/playing/ChordEngine.h"

namespace
{
constexpr int wheelCentre = 8192;
constexpr int wheelMax = 16383;
constexpr int maxRealTimeNotes = 15;

bool isValidNote (int n) noexcept { return n >= 0 && n < 128; }

int channelIndex (int channel) noexcept { return juce::jlimit (1, 16, channel) - 1; }

/** 14-bit wheel value of the on-screen wheel's parameter position -8192..8191. */
int wheelFromParameter (int p) noexcept
{
    int w = wheelCentre;

    if (p < 0)
        w = (p + 8192) * 8192 / 8191;
    else if (p > 0)
        w = 8192 + (p - 1) * 8191 / 8190;

    return juce::jlimit (0, wheelMax, w);
}

bool containsNumber (const std::vector<ChordNote>& list, int n) noexcept
{
    for (auto& note : list)
        if (note.noteNumber == n)
            return true;

    return false;
}

/** Copies without giving up the destination's reserved storage. */
void copyInto (std::vector<ChordNote>& dest, const std::vector<ChordNote>& src)
{
    if (&dest != &src)
        dest.assign (src.begin(), src.end());
}
}

//==============================================================================
ChordEngine::ChordEngine (ProcessorState& s, VoiceLeader* leader)
    : state (&s)
    , params (&s.params)
    , performance (&s.params.performance)
    , voiceLeader (leader)
{
    output.ensureSize (outputBufferBytes);
    bendOutput.ensureSize (outputBufferBytes);

    mergeScratch.ensureSize (2 * outputBufferBytes);

    for (auto* list : { &rtNotes, &rtMatched, &veltroRebased, &rtHome, &rtCollected, &scratchNotes, &scratchReference })
        list->reserve (maxVoices);

    pressedTriggers.reserve (128);
    loggedTriggers.reserve (128);

    lastPbParam = juce::roundToInt (params->pitchBend->get());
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

void ChordEngine::appendBendMessages (juce::MidiBuffer& midi)
{
    // A merge rather than one addEvent per bend: addEvent searches from the
    // buffer's start, and a busy wheel makes hundreds of bends per block.
    // Bends go after the events already there at the same sample position.
    if (bendOutput.isEmpty())
        return;

    mergeScratch.clear();
    auto existing = midi.cbegin();
    int lastTime = 0;

    for (const auto bend : bendOutput)
    {
        for (; existing != midi.cend() && (*existing).samplePosition <= bend.samplePosition; ++existing)
        {
            const auto meta = *existing;
            appendInOrder (mergeScratch, lastTime, meta.data, meta.numBytes, meta.samplePosition);
        }

        appendInOrder (mergeScratch, lastTime, bend.data, bend.numBytes, bend.samplePosition);
    }

    for (; existing != midi.cend(); ++existing)
    {
        const auto meta = *existing;
        appendInOrder (mergeScratch, lastTime, meta.data, meta.numBytes, meta.samplePosition);
    }

    midi.data.clearQuick();
    midi.data.addArray (mergeScratch.data.begin(), mergeScratch.data.size());
}

void ChordEngine::appendInOrder (juce::MidiBuffer& buffer, int& lastTime, const juce::uint8* bytes, int numBytes, int time)
{
    // Events come in time order, so they can go straight to the end of the
    // buffer instead of through addEvent's search from the start.
    if (numBytes <= 0 || numBytes > 0xffff)
        return;

    if (! buffer.isEmpty() && time < lastTime)
    {
        buffer.addEvent (bytes, numBytes, time);
        return;
    }

    juce::uint8 header[sizeof (juce::int32) + sizeof (juce::uint16)];
    juce::writeUnaligned<juce::int32> (header, (juce::int32) time);
    juce::writeUnaligned<juce::uint16> (header + sizeof (juce::int32), (juce::uint16) numBytes);
    buffer.data.addArray (static_cast<const juce::uint8*> (header), (int) sizeof (header));
    buffer.data.addArray (bytes, numBytes);
    lastTime = time;
}

void ChordEngine::resetBendFollowing() noexcept
{
    followWheel = true;
    returnPhase = false;
}

void ChordEngine::process (juce::MidiBuffer& midi, bool logged)
{
    output.clear();
    bendOutput.clear();
    lastOutputTime = lastBendTime = 0;
    samplePosition = 0;
    logging = logged;

    checkMode();
    checkSnapshot();
    handleParameters (midi);

    for (const auto meta : midi)
        dispatch (meta.data, meta.numBytes, meta.samplePosition);

    if (logged && loggedTriggers != pressedTriggers)
    {
        loggedTriggers.assign (pressedTriggers.begin(), pressedTriggers.end());
        log.addPressed (loggedTriggers);
    }

    output.swapWith (midi);
}

//==============================================================================
void ChordEngine::checkMode()
{
    const int m = params->mode->getCurrentValue();

    if (m == mode || m < 1 || m > 3)
        return;

    if (m == 3)
    {
        enterRealTime();
    }
    else if (mode == 3)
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
        triggerParamState.fill (false);
    }

    performance->pendingReleaseTrigger = -1;
    pressedTriggers.clear();

    addAllNotesOff();
    followWheel = true;
    returnPhase = false;

    if (pedalDown)
    {
        const int channel = lastPedalEvent.getChannel() > 0 ? lastPedalEvent.getChannel() : 1;
        const juce::uint8 bytes[] { (juce::uint8) (0xb0 | (channel - 1)), 64, 0 };
        appendInOrder (output, lastOutputTime, bytes, 3, samplePosition);
    }

    mode = 3;
    clearRealTimeState();
    publishRealTime();
}

void ChordEngine::leaveRealTime()
{
    noteOffVoices (rtNotes);
    source = downList = upList = homeList = nullptr;
    currentTrigger = -1;

    performance->chordSounding = false;
    performance->upTrigger = -1;
    performance->soundingTrigger = -1;
    performance->downTrigger = -1;
    performance->homeTrigger = -1;

    // No REAL TIME list may take over the voices of the other modes.
    clearRealTimeState();
    performance->rtLists.clearSoundingChord();
    performance->rtLists.clearCollectedChord();

    addAllNotesOff();
    pressedTriggers.clear();
}

void ChordEngine::clearRealTimeState()
{
    rtNotes.clear();
    rtHome.clear();
    rtCollected.clear();
    rtMatched.clear();
    rtTargetChanged = false;
    rtCollectingHome = 1;
    performance->rtLists.collectingHome = true;
    realTimeKeyDown.fill (false);
    channelInUse.fill (false);
}

void ChordEngine::checkSnapshot()
{
    if (mode == 3 || ! state->chords.hasNewData())
        return;

    if (source != nullptr)
    {
        revoiceSounding (0, true);
    }
    else
    {
        table = state->chords.acquireLatest();
        voicedLists = nullptr;
        triggerMap = nullptr;
        homeList = nullptr;
    }
}

void ChordEngine::revoiceSounding (int newMode, bool takeNewCopy)
{
    // The old voices end while the list they live in is certainly valid: once a
    // new copy is taken, the old one belongs to the message thread again.
    const int trigger = currentTrigger;
    const auto velocity = (juce::uint8) juce::jmin (127, (int) chordVelocity);
    const bool held = isPressed (trigger);
    const bool sustained = ! held && pedalDown && performance->pendingReleaseTrigger.load() == trigger;

    noteOffVoices (*source);
    source = downList = upList = homeList = nullptr;
    currentTrigger = -1;
    removePressed (trigger);

    if (takeNewCopy)
    {
        table = state->chords.acquireLatest();
        voicedLists = nullptr;
        triggerMap = nullptr;
    }

    if (newMode != 0)
        mode = newMode;

    const auto* slot = findSlot (trigger);
    const bool canSound = (held || sustained) && slot != nullptr && ! slot->notes.empty() && isMapped (trigger);

    if (! canSound)
    {
        endSoundingState();

        if (sustained)
            performance->pendingReleaseTrigger = -1;

        return;
    }

    noteVelocity = velocity;

    if (mode == 1)
        startFixed (trigger);
    else
        startVeltro (trigger);

    if (sustained)
    {
        // The key is up: the pedal keeps holding the re-voiced chord, as before.
        removePressed (trigger);
        performance->pendingReleaseTrigger = trigger;
    }

    afterChordStart();
}

//==============================================================================
void ChordEngine::handleParameters (juce::MidiBuffer& midi)
{
    const int p = juce::roundToInt (params->pitchBend->get());

    if (p == lastPbParam)
    {
        paramDrivesBend = performance->guiDrivesBend;
    }
    else
    {
        lastPbParam = p;
        paramDrivesBend = true;
        handlePitchWheel (wheelFromParameter (p));
    }

    if (mode == 3)
        return;

    for (int i = 0; i < 8; ++i)
    {
        const bool on = params->chordTrigger[(size_t) i]->get();

        if (on == triggerParamState[(size_t) i])
            continue;

        triggerParamState[(size_t) i] = on;

        if (i >= table->getNumSlots())
            continue;

        const int t = table->getSlots()[(size_t) i].triggerNote;

        if (! isValidNote (t))
            continue;

        if (on)
        {
            const int velocity = juce::jlimit (0, 127, params->triggerVelocity->get() - 1);
            const juce::uint8 bytes[] { 0x90, (juce::uint8) t, (juce::uint8) velocity };
            midi.addEvent (bytes, 3, 0);

            if (logging)
                log.addGuiNote (true, t, velocity);
        }
        else
        {
            const juce::uint8 bytes[] { 0x80, (juce::uint8) t, 100 };
            midi.addEvent (bytes, 3, 0);

            if (logging)
                log.addGuiNote (false, t, 100);
        }
    }
}

void ChordEngine::dispatch (const juce::uint8* data, int numBytes, int position)
{
    if (numBytes < 3)
        return;

    samplePosition = position;
    const int status = data[0] & 0xf0;

    if (status == 0x90 && data[2] > 0)
        handleNoteOn (data[1] & 0x7f, data[2] & 0x7f, data, numBytes);
    else if (status == 0x80 || status == 0x90)
        handleNoteOff (data[1] & 0x7f, data, numBytes);
    else if (status == 0xe0)
    {
        if (! paramDrivesBend)
            handlePitchWheel ((data[2] & 0x7f) * 128 + (data[1] & 0x7f));
    }
    else if (status == 0xb0 && data[1] == 64)
        handlePedal (data, numBytes);
}

void ChordEngine::handleNoteOn (int note, int velocity, const juce::uint8* data, int numBytes)
{
    noteVelocity = (juce::uint8) velocity;

    if (mode == 3)
    {
        realTimeNoteOn (note);
        return;
    }

    const auto* slot = findSlot (note);

    if (slot != nullptr && ! slot->notes.empty() && isMapped (note))
    {
        if (mode == 1)
            startFixed (note);
        else
            startVeltro (note);

        afterChordStart();
        return;
    }

    passedThrough[(size_t) (data[0] & 0x0f)][(size_t) note] = true;
    appendInOrder (output, lastOutputTime, data, numBytes, samplePosition);
}

void ChordEngine::handleNoteOff (int note, const juce::uint8* data, int numBytes)
{
    // A key whose note-on went out unchanged gets its note-off out too, even when
    // the key has become a trigger or the mode has changed since.
    auto& passed = passedThrough[(size_t) (data[0] & 0x0f)][(size_t) note];
    const bool wasPassedThrough = std::exchange (passed, false);

    if (mode == 3)
    {
        realTimeNoteOff (note);
    }
    else if (! isPressed (note))
    {
        appendInOrder (output, lastOutputTime, data, numBytes, samplePosition);
        return;
    }
    else
    {
        removePressed (note);
        releaseTrigger (note);
    }

    if (wasPassedThrough)
        appendInOrder (output, lastOutputTime, data, numBytes, samplePosition);
}

void ChordEngine::handlePedal (const juce::uint8* data, int numBytes)
{
    lastPedalEvent = juce::MidiMessage (data, numBytes);

    if (data[2] >= 64)
    {
        pedalDown = true;

        if (! rtNotes.empty())
        {
            copyInto (rtHome, rtNotes);
            rtCollectingHome = 0;
            performance->rtLists.collectingHome = false;
        }

        return;
    }

    pedalDown = false;

    if (mode == 3)
    {
        releaseRealTime();
    }
    else
    {
        const int pending = performance->pendingReleaseTrigger.exchange (-1);

        if (pending != -1)
            releaseTrigger (pending);
    }
}

//==============================================================================
const ChordSlot* ChordEngine::findSlot (int trigger) const noexcept
{
    if (! isValidNote (trigger))
        return nullptr;

    for (auto& slot : table->getSlots())
        if (slot.triggerNote == trigger)
            return &slot;

    return nullptr;
}

bool ChordEngine::isMapped (int trigger) const noexcept
{
    if (! isValidNote (trigger))
        return false;

    const int index = table->triggerToSlot[(size_t) trigger];
    return index >= 0 && index < table->getNumSlots() && index < (int) table->slotNotes.size();
}

void ChordEngine::startFixed (int trigger)
{
    const auto& slot = table->getSlots()[(size_t) table->triggerToSlot[(size_t) trigger]];

    if (pedalDown)
        performance->pendingReleaseTrigger = -1;

    if (source != nullptr)
        noteOffVoices (*source);

    homeTrigger = trigger;
    currentTrigger = trigger;
    chordVelocity = noteVelocity;

    source = &slot.playedVoicing;
    downList = &slot.downTarget;
    upList = &slot.upTarget;

    addPressed (trigger);
    noteOnVoices (*source);

    performance->soundingTrigger = trigger;
    performance->upTrigger = slot.upNeighbour;
    performance->downTrigger = slot.downNeighbour;
    performance->chordSounding = true;
    ++performance->statusCount;
}

void ChordEngine::startVeltro (int trigger)
{
    if (source != nullptr)
    {
        setTarget (trigger);
    }
    else
    {
        if (pedalDown)
            performance->pendingReleaseTrigger = -1;

        voicedLists = &table->slotNotes[0];
        triggerMap = &table->triggerToSlot[0];
        chordVelocity = noteVelocity;
        currentTrigger = trigger;
        homeTrigger = trigger;
        source = homeList = &voicedLists[triggerMap[trigger]];

        if (pressedTriggers.empty())
        {
            const int u = table->nextChordTriggerInMap (trigger);
            requestedTarget = downTargetTrigger = upTargetTrigger = u;
            downList = upList = &voicedLists[triggerMap[u] >= 0 ? triggerMap[u] : triggerMap[trigger]];
            performance->targetHeld = false;
        }
        else
        {
            setTarget (mostRecentHeldTarget());
        }

        noteOnVoices (*source);
    }

    addPressed (trigger);
    publishVeltroStatus();
}

int ChordEngine::mostRecentHeldTarget() const noexcept
{
    if (triggerMap == nullptr)
        return currentTrigger;

    for (auto it = pressedTriggers.rbegin(); it != pressedTriggers.rend(); ++it)
        if (*it != currentTrigger && isValidNote (*it) && triggerMap[*it] >= 0)
            return *it;

    return currentTrigger;
}

void ChordEngine::setTarget (int trigger)
{
    requestedTarget = trigger;

    if (trigger == homeTrigger)
        trigger = currentTrigger;

    if (! isValidNote (trigger) || triggerMap == nullptr || triggerMap[trigger] < 0)
        return;

    downTargetTrigger = upTargetTrigger = trigger;
    downList = upList = &voicedLists[triggerMap[trigger]];
    performance->targetHeld = true;
    performance->targetTapped = true;
}

void ChordEngine::publishVeltroStatus()
{
    if (performance->bendEnded)
        performance->bendEnded = false;

    performance->soundingTrigger = currentTrigger;
    performance->homeTrigger = homeTrigger;
    performance->upTrigger = upTargetTrigger;
    performance->targetTrigger = requestedTarget;
    performance->chordSounding = true;
    ++performance->statusCount;
}

void ChordEngine::releaseTrigger (int trigger)
{
    const auto* slot = findSlot (trigger);

    if (slot == nullptr || slot->notes.empty())
        return;

    if (trigger == currentTrigger && source != nullptr)
    {
        if (pedalDown)
            performance->pendingReleaseTrigger = trigger;
        else
            releaseChord();
    }
    else if (mode == 2 && source != nullptr)
    {
        if (trigger == requestedTarget && pressedTriggers.size() >= 2)
        {
            if (pedalDown)
                return;

            setTarget (mostRecentHeldTarget());
            afterChordStart();
            publishVeltroStatus();
        }
        else if (pressedTriggers.size() == 1)
        {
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

    if (performance->bendEnded)
    {
        performance->bend = wheelCentre;
        followWheel = true;
        returnPhase = false;
        performance->bendEnded = false;
        ++performance->bendCount;
    }

    ++performance->statusCount;
}

void ChordEngine::addPressed (int trigger)
{
    // A re-sent note-on of a held key must not grow the list past its reserve.
    if (! isPressed (trigger))
        pressedTriggers.push_back (trigger);
}

void ChordEngine::removePressed (int trigger)
{
    pressedTriggers.erase (std::remove (pressedTriggers.begin(), pressedTriggers.end(), trigger),
                           pressedTriggers.end());
}

bool ChordEngine::isPressed (int trigger) const noexcept
{
    return std::find (pressedTriggers.begin(), pressedTriggers.end(), trigger) != pressedTriggers.end();
}

//==============================================================================
void ChordEngine::noteOnVoice (const ChordNote& voice)
{
    if (! isValidNote (voice.noteNumber))
        return;

    const int index = channelIndex (voice.channel);
    const juce::uint8 bytes[] { (juce::uint8) (0x90 | index), (juce::uint8) voice.noteNumber,
                                (juce::uint8) juce::jlimit (1, 127, (int) noteVelocity) };
    appendInOrder (output, lastOutputTime, bytes, 3, samplePosition);
    channelInUse[(size_t) index] = true;
}

void ChordEngine::noteOffVoice (const ChordNote& voice)
{
    if (! isValidNote (voice.noteNumber))
        return;

    const int index = channelIndex (voice.channel);
    const juce::uint8 bytes[] { (juce::uint8) (0x80 | index), (juce::uint8) voice.noteNumber, 0 };
    appendInOrder (output, lastOutputTime, bytes, 3, samplePosition);
    channelInUse[(size_t) index] = false;
}

void ChordEngine::noteOnVoices (const NoteList& voices)
{
    for (auto& voice : voices)
        noteOnVoice (voice);
}

void ChordEngine::noteOffVoices (const NoteList& voices)
{
    for (auto& voice : voices)
        noteOffVoice (voice);
}

void ChordEngine::addAllNotesOff()
{
    const juce::uint8 bytes[] { 0xb0, 123, 0 };
    appendInOrder (output, lastOutputTime, bytes, 3, samplePosition);
}

//==============================================================================
int ChordEngine::getBendRange() const noexcept
{
    return juce::jmax (1, params->bendRange->getCurrentValue());
}

bool ChordEngine::noReturnBendNow() const noexcept
{
    return mode >= 1 && mode <= 3 && state->noReturnBend.get (mode);
}

bool ChordEngine::noLastBendNow() const noexcept
{
    return mode >= 1 && mode <= 3 && state->noLastBend.get (mode);
}

void ChordEngine::applyBend (int value)
{
    value = juce::jlimit (0, wheelMax, value);
    performance->bend = value;

    const auto* target = value <= wheelCentre ? downList : upList;

    if (source != nullptr && target != nullptr)
    {
        const int range = getBendRange();
        const auto r = (float) range;
        const auto n = juce::jmin (source->size(), target->size(), (size_t) maxVoices);

        for (size_t i = 0; i < n; ++i)
        {
            const auto& voice = (*source)[i];
            const auto& partner = (*target)[i];

            // Resting offsets beyond the range (doubled voices, a reached glide)
            // must not push the sent value out of 0..16383.
            const int h = juce::jlimit (-range, range, partner.noteNumber + partner.offset - voice.noteNumber);
            const auto l = (float) juce::jlimit (-range, range, voice.offset);

            const float m = value < wheelCentre ? (l - (float) h) * (float) value / 8192.0f + (float) h
                                                : ((float) h - l) * (float) (value - wheelCentre) / 8191.0f + l;

            performance->voiceOffset[i] = m;

            const int w = juce::jlimit (0, wheelMax, m > 0.0f ? (int) (m * 8191.0f / r + 8192.0f) : (int) ((m + r) * 8192.0f / r));

            const juce::uint8 bytes[] { (juce::uint8) (0xe0 | channelIndex (voice.channel)),
                                        (juce::uint8) (w & 0x7f), (juce::uint8) ((w >> 7) & 0x7f) };
            appendInOrder (bendOutput, lastBendTime, bytes, 3, samplePosition);
        }
    }

    ++performance->bendCount;
}

void ChordEngine::handlePitchWheel (int value)
{
    wheel = juce::jlimit (0, wheelMax, value);

    if (rtTargetChanged)
    {
        // Cleared first: a note started while re-voicing must not start a second re-voicing.
        rtTargetChanged = false;
        revoiceRealTime();
        publishRealTime();
        followWheel = true;
        returnPhase = false;
    }

    if (followWheel)
    {
        if (! noReturnBendNow() || source == nullptr)
        {
            applyBend (wheel);
            return;
        }

        if (! returnPhase)
        {
            applyBend (wheel);

            if (std::abs (wheel - wheelCentre) > 5000)
            {
                returnPhase = true;
                returnPosition = wheel;
                returnDown = wheel < wheelCentre;
            }
        }
        else
        {
            const int p = returnPosition;

            if ((returnDown && wheel > p) || (! returnDown && wheel < p))
            {
                const auto step = (int) ((float) std::abs (lastWheel - wheel) / 1.5f);
                const int next = returnDown ? p - step : p + step;

                if (next < 0)
                {
                    applyBend (0);
                    endGlide();
                    returnPosition = 0;
                }
                else
                {
                    const int limited = juce::jmin (next, wheelMax);
                    applyBend (limited);

                    if (limited == 0 || limited == wheelMax)
                        endGlide();

                    returnPosition = limited;
                }
            }
            else
            {
                applyBend (wheel);

                if (wheel == 0 || wheel == wheelMax)
                    endGlide();

                returnPosition = wheel;
            }
        }

        lastWheel = wheel;
    }

    if (! followWheel && bendSuspended && ((returnDown && wheel > 8160) || (! returnDown && wheel < 8224)))
    {
        followWheel = true;
        bendSuspended = false;
        applyBend (wheelCentre);
    }
}

void ChordEngine::afterChordStart()
{
    if (noLastBendNow())
    {
        applyBend (wheelCentre);

        if (std::abs (wheel - wheelCentre) < 33)
        {
            followWheel = true;
            bendSuspended = false;
        }
        else
        {
            bendSuspended = true;
            returnDown = wheel < wheelCentre;
            followWheel = false;
        }

        returnPhase = false;
    }
    else
    {
        followWheel = true;
        returnPhase = false;
        handlePitchWheel (wheel);
    }
}

void ChordEngine::endGlide()
{
    if (mode == 3)
    {
        endRealTimeGlide();
        return;
    }

    followWheel = false;
    bendSuspended = false;

    if (mode == 2 && source != nullptr && voicedLists != nullptr && isValidNote (upTargetTrigger) && isValidNote (currentTrigger) && triggerMap[upTargetTrigger] >= 0 && triggerMap[currentTrigger] >= 0)
    {
        // The target becomes the new home: the voices keep their keys and rest at its pitches.
        homeTrigger = upTargetTrigger;
        homeList = &voicedLists[triggerMap[upTargetTrigger]];
        copyInto (veltroRebased, voicedLists[triggerMap[currentTrigger]]);
        source = &veltroRebased;

        matchSoundingPitches (veltroRebased, *homeList);
    }

    performance->bendEnded = true;
}

//==============================================================================
void ChordEngine::realTimeNoteOn (int note)
{
    realTimeKeyDown[(size_t) note] = true;

    if (rtCollectingHome != 0)
    {
        if (! containsNumber (rtNotes, note))
            startRealTimeNote (note, true);
    }
    else
    {
        collectNote (note);
    }
}

void ChordEngine::realTimeNoteOff (int note)
{
    realTimeKeyDown[(size_t) note] = false;

    if (pedalDown)
        return;

    if (rtCollectingHome != 0)
        stopRealTimeNote (note, true);
    else
        removeCollectedNote (note);

    // With the pedal up and no key held, nothing may keep sounding (a glide that
    // ended with the pedal up would otherwise leave its chord on for good).
    if (! rtNotes.empty() && std::none_of (realTimeKeyDown.begin(), realTimeKeyDown.end(), [] (bool b) { return b; }))
        releaseRealTime();
}

void ChordEngine::startRealTimeNote (int note, bool update)
{
    if (! isValidNote (note))
        return;

    if ((int) rtNotes.size() >= maxRealTimeNotes)
        stopRealTimeNote (rtNotes.front().noteNumber, true);

    int channel = 1;

    for (int c = 2; c <= 16; ++c)
    {
        if (! channelInUse[(size_t) (c - 1)])
        {
            channel = c;
            channelInUse[(size_t) (c - 1)] = true;
            break;
        }
    }

    rtNotes.push_back ({ note, channel, 0 });

    const juce::uint8 bytes[] { (juce::uint8) (0x90 | (channel - 1)), (juce::uint8) note,
                                (juce::uint8) juce::jlimit (1, 127, (int) noteVelocity) };
    appendInOrder (output, lastOutputTime, bytes, 3, samplePosition);

    sortBySoundingPitch (rtNotes);

    if (update)
        publishRealTime();

    if (! revoicing)
        afterChordStart();
}

void ChordEngine::stopRealTimeNote (int note, bool update)
{
    for (auto it = rtNotes.begin(); it != rtNotes.end(); ++it)
    {
        if (it->noteNumber != note)
            continue;

        const int index = channelIndex (it->channel);
        const juce::uint8 bytes[] { (juce::uint8) (0x80 | index), (juce::uint8) note, 0 };
        appendInOrder (output, lastOutputTime, bytes, 3, samplePosition);

        if (index > 0)
            channelInUse[(size_t) index] = false;

        rtNotes.erase (it);
        sortBySoundingPitch (rtNotes);

        if (update)
            publishRealTime();

        return;
    }
}

void ChordEngine::collectNote (int note)
{
    if (containsNumber (rtCollected, note))
        return;

    if ((int) rtCollected.size() >= maxRealTimeNotes)
        removeCollectedNote (rtCollected.front().noteNumber);

    rtCollected.push_back ({ note, 1, 0 });
    rtTargetChanged = true;
    performance->rtLists.setCollectedChord (rtCollected);
    performance->bendEnded = false;
    ++performance->statusCount;
    ++performance->bendCount;
}

void ChordEngine::removeCollectedNote (int note)
{
    if (removeFirstWithNumber (rtCollected, note))
        rtTargetChanged = true;

    if (rtTargetChanged)
    {
        performance->rtLists.setCollectedChord (rtCollected);
        performance->bendEnded = false;
        performance->bend = wheelCentre;
        ++performance->statusCount;
        ++performance->bendCount;
    }
}

void ChordEngine::releaseRealTime()
{
    copyInto (scratchNotes, rtNotes);

    for (auto& note : scratchNotes)
        stopRealTimeNote (note.noteNumber, false);

    rtCollected.clear();
    publishRealTime();
    rtCollectingHome = 1;
    performance->rtLists.collectingHome = true;
}

void ChordEngine::revoiceRealTime()
{
    if (rtCollected.empty())
    {
        rtMatched.clear();
        return;
    }

    const juce::ScopedValueSetter<bool> guard (revoicing, true);

    sortBySoundingPitch (rtCollected);

    if (rtHome.empty())
    {
        copyInto (rtMatched, rtCollected);
        copyInto (scratchReference, rtCollected);
    }
    else if (rtCollected.size() < rtHome.size())
    {
        voiceLeader->voice (rtCollected, rtHome, rtMatched);
        copyInto (scratchReference, rtHome);
    }
    else
    {
        copyInto (rtMatched, rtCollected);

        if (rtHome.size() < rtCollected.size())
            voiceLeader->voice (rtHome, rtCollected, scratchReference);
        else
            copyInto (scratchReference, rtHome);
    }

    copyInto (scratchNotes, rtNotes);

    if (rtNotes.size() > rtMatched.size())
    {
        for (auto& playing : scratchNotes)
        {
            if (rtNotes.size() <= rtMatched.size())
                break;

            if (! removeFirstSoundingAt (scratchReference, playing))
                stopRealTimeNote (playing.noteNumber, false);
        }
    }
    else if (rtNotes.size() < rtMatched.size())
    {
        for (auto& voice : scratchReference)
        {
            if (rtNotes.size() >= rtMatched.size())
                break;

            const int pitch = soundingPitch (voice);

            if (! removeFirstSoundingOrPlayedAt (scratchNotes, ChordNote (pitch)))
                startRealTimeNote (pitch, false);
        }
    }
}

void ChordEngine::publishRealTime()
{
    if (performance->bendEnded)
    {
        performance->bend = wheelCentre;
        followWheel = true;
        returnPhase = false;
        performance->bendEnded = false;
    }

    if (rtNotes.empty())
    {
        performance->chordSounding = false;
        source = downList = upList = nullptr;
        currentTrigger = -1;
        homeList = nullptr;
        rtCollected.clear();
        rtHome.clear();
        rtMatched.clear();
        performance->rtLists.clearSoundingChord();
        performance->rtLists.clearCollectedChord();
    }
    else
    {
        source = &rtNotes;

        if (rtMatched.empty())
        {
            downList = upList = &rtNotes;
            performance->rtLists.clearCollectedChord();
        }
        else
        {
            downList = upList = &rtMatched;
            performance->rtLists.setCollectedChord (rtMatched);
            performance->bendEnded = false;
        }

        performance->rtLists.setSoundingChord (rtNotes);
        performance->chordSounding = true;
    }

    ++performance->statusCount;
    ++performance->bendCount;
}

void ChordEngine::endRealTimeGlide()
{
    if (rtCollectingHome != 0)
    {
        followWheel = false;
        bendSuspended = false;

        if (! rtNotes.empty())
        {
            copyInto (rtHome, rtNotes);

            if (! pedalDown)
                copyInto (rtCollected, rtHome);

            rtCollectingHome = 0;
            performance->rtLists.collectingHome = false;
        }

        performance->bendEnded = true;
    }
    else if (! rtCollected.empty())
    {
        followWheel = false;
        bendSuspended = false;
        copyInto (rtHome, rtCollected);

        if (pedalDown)
            rtCollected.clear();

        matchSoundingPitches (rtNotes, rtMatched);

        revoiceRealTime();
        performance->bendEnded = true;
    }
    else
    {
        if (source != nullptr)
        {
            for (auto& note : *source)
            {
                const int index = channelIndex (note.channel);
                const juce::uint8 bytes[] { (juce::uint8) (0x80 | index), (juce::uint8) note.noteNumber, 0 };

                if (isValidNote (note.noteNumber))
                    appendInOrder (output, lastOutputTime, bytes, 3, samplePosition);

                if (index > 0)
                    channelInUse[(size_t) index] = false;
            }
        }

        rtNotes.clear();
        rtCollectingHome = 1;
        performance->rtLists.collectingHome = true;
        publishRealTime();
    }
}

void ChordEngine::sortBySoundingPitch (NoteList& list) noexcept
{
    // Insertion sort: stable like sortChordNotes, and never allocates (std::stable_sort may).
    for (size_t i = 1; i < list.size(); ++i)
    {
        const auto note = list[i];
        auto j = i;

        while (j > 0 && soundingPitch (list[j - 1]) > soundingPitch (note))
        {
            list[j] = list[j - 1];
            --j;
        }

        list[j] = note;
    }
}
