/*
 * Plays the REAL TIME chord: keys sound at once on pool channels while the home chord is being
 * collected, and are gathered silently as the target once the pedal has captured the home. noteOn
 * and noteOff branch on collectingHome to start and stop (the sounding list) or to collect and
 * removeCollected (the collected list). capture and release switch modes with the pedal; revoice
 * makes the sounding voices as many as the voiced target; endGlide makes the reached chord the new
 * home. publish mirrors the lists into PerformanceState, tells the listener what bends, and bumps
 * statusCount and bendCount so the views follow.
 */
#include "engine/playing/RealTimeVoices.h"

#include "engine/playing/BendGlide.h"

namespace
{
/** Copies without giving up the destination's reserved storage. */
void copyInto (ChordNoteList& dest, const ChordNoteList& src)
{
    // A list copied onto itself is left as it is.
    if (&dest != &src)
        dest.assign (src.begin(), src.end());
}
} // namespace

RealTimeVoices::RealTimeVoices (MemberChannelPool& channelPool, MidiOutputWriter& outputWriter,
                                PerformanceState& performanceState, VoiceLeader* leader, Listener& owner)
    : channels (channelPool)
    , output (outputWriter)
    , performance (performanceState)
    , voiceLeader (leader)
    , listener (owner)
{
    // Every list gets its room once here, so copies and appends of up to maxNotes entries on the
    // audio thread stay inside it.
    for (auto* list : { &sounding, &home, &collected, &matched, &scratchNotes, &scratchReference })
        list->reserve ((size_t) chordNoteListCapacity);
}

void RealTimeVoices::reset()
{
    sounding.clear();
    home.clear();
    collected.clear();
    matched.clear();
    targetChanged = false;
    setCollectingHome (true);
    keyDown.fill (false);
    // Channels are freed without note-offs; the caller ends the sound.
    channels.releaseAll();
}

void RealTimeVoices::setCollectingHome (bool shouldCollectHome) noexcept
{
    collectingHome = shouldCollectHome;
    // Mirrored so the views can show which mode the engine is in.
    performance.rtLists.collectingHome = shouldCollectHome;
}

//==============================================================================
void RealTimeVoices::noteOn (int note, int velocity)
{
    // Masking keeps the index inside the 128 entries: note 130 marks entry 2.
    keyDown[(size_t) (note & 0x7f)] = true;

    if (collectingHome)
    {
        // A key pressed again while it sounds does not start a second voice.
        if (! containsNoteNumber (sounding, note))
            start (note, velocity, true);
    }
    else
    {
        collect (note);
    }
}

void RealTimeVoices::noteOff (int note, bool pedalDown)
{
    keyDown[(size_t) (note & 0x7f)] = false;

    // With the pedal down the note keeps sounding; only the key state changes.
    if (pedalDown)
        return;

    if (collectingHome)
        stop (note, true);
    else
        removeCollected (note);

    // With the pedal up and no key held, nothing may keep sounding (a glide that
    // ended with the pedal up would otherwise leave its chord on for good).
    if (! sounding.empty() && std::none_of (keyDown.begin(), keyDown.end(), [] (bool down) { return down; }))
        release();
}

void RealTimeVoices::capture()
{
    // With nothing sounding the pedal captures nothing and playing stays in collecting mode.
    if (sounding.empty())
        return;

    copyInto (home, sounding);
    setCollectingHome (false);
}

void RealTimeVoices::release()
{
    // stop erases from sounding, so the loop walks a copy.
    copyInto (scratchNotes, sounding);

    for (auto& note : scratchNotes)
        stop (note.noteNumber, false);

    // Cleared before publish; publish with nothing sounding then clears every list and view.
    collected.clear();
    publish();
    setCollectingHome (true);
}

bool RealTimeVoices::takeTargetChanged() noexcept
{
    // Reads and clears in one step, so each change triggers a single re-voice.
    return std::exchange (targetChanged, false);
}

//==============================================================================
void RealTimeVoices::start (int note, int velocity, bool update)
{
    if (! isValidNoteNumber (note))
        return;

    // A sixteenth note first ends the lowest sounding one, so the pool never runs out.
    if ((int) sounding.size() >= maxNotes)
        stop (sounding.front().noteNumber, true);

    // Sounding is appended unsorted and re-sorted below, so getSounding stays ordered by pitch.
    const int channel = channels.takeLowestFree();
    sounding.push_back ({ note, channel, 0 });
    output.noteOn (channel, note, juce::jlimit (1, 127, velocity));
    sortChordNotes (sounding);

    if (update)
        publish();

    // Suppressed while revoicing, which would otherwise re-evaluate the bend mid-way.
    if (! revoicing)
        listener.realTimeNoteStarted();
}

void RealTimeVoices::stop (int note, bool update)
{
    // Only the first entry with this number stops; returning right after erase avoids using the
    // invalidated iterator.
    for (auto it = sounding.begin(); it != sounding.end(); ++it)
    {
        if (it->noteNumber != note)
            continue;

        output.noteOff (it->channel, note, 0);
        channels.release (it->channel);

        sounding.erase (it);
        sortChordNotes (sounding);

        if (update)
            publish();

        return;
    }
}

void RealTimeVoices::collect (int note)
{
    if (containsNoteNumber (collected, note))
        return;

    if ((int) collected.size() >= maxNotes)
        removeCollected (collected.front().noteNumber);

    // Collected notes do not sound, so they take no pool channel.
    collected.push_back ({ note, 1, 0 });
    targetChanged = true;
    performance.rtLists.setCollectedChord (collected);
    performance.bendEnded = false;
    ++performance.statusCount;
    ++performance.bendCount;
}

void RealTimeVoices::removeCollected (int note)
{
    if (removeFirstWithNumber (collected, note))
        targetChanged = true;

    // Also runs while an earlier change is still untaken, even if the note was not collected; the
    // bend returns to the wheel centre.
    if (targetChanged)
    {
        performance.rtLists.setCollectedChord (collected);
        performance.bendEnded = false;
        performance.bend = BendGlide::wheelCentre;
        ++performance.statusCount;
        ++performance.bendCount;
    }
}

//==============================================================================
void RealTimeVoices::revoice (int velocity)
{
    // No target: matched is emptied, so publish reports the sounding notes as their own target.
    if (collected.empty())
    {
        matched.clear();
        return;
    }

    // revoicing is restored to its previous value when the method returns.
    const juce::ScopedValueSetter<bool> guard (revoicing, true);

    sortChordNotes (collected);

    // The smaller chord is voiced to the larger; scratchReference is the home
    // chord as it pairs with the target, voice by voice.
    if (home.empty())
    {
        copyInto (matched, collected);
        copyInto (scratchReference, collected);
    }
    else if (collected.size() < home.size())
    {
        voiceLeader->voice (collected, home, matched);
        copyInto (scratchReference, home);
    }
    else
    {
        copyInto (matched, collected);

        if (home.size() < collected.size())
            voiceLeader->voice (home, collected, scratchReference);
        else
            copyInto (scratchReference, home);
    }

    // start and stop change sounding, so the walks below use a copy.
    copyInto (scratchNotes, sounding);

    if (sounding.size() > matched.size())
    {
        // Too many voices: from the lowest up, a note that has a voice at its pitch in the
        // reference (taking that voice) is kept; the others stop until the counts agree.
        for (auto& playing : scratchNotes)
        {
            if (sounding.size() <= matched.size())
                break;

            if (! removeFirstSoundingAt (scratchReference, playing))
                stop (playing.noteNumber, false);
        }
    }
    else if (sounding.size() < matched.size())
    {
        // Too few voices: each reference pitch not already among the sounding notes starts a new
        // note until the counts agree.
        for (auto& voice : scratchReference)
        {
            if (sounding.size() >= matched.size())
                break;

            const int pitch = voice.getSoundingPitch();

            if (! removeFirstSoundingOrPlayedAt (scratchNotes, ChordNote (pitch)))
                start (pitch, velocity, false);
        }
    }
}

void RealTimeVoices::publish()
{
    if (sounding.empty())
    {
        listener.realTimeChordChanged (nullptr, nullptr);

        performance.chordSounding = false;
        collected.clear();
        home.clear();
        matched.clear();
        performance.rtLists.clearSoundingChord();
        performance.rtLists.clearCollectedChord();
    }
    else
    {
        // The target is the voiced chord, or the sounding notes when no target is voiced.
        listener.realTimeChordChanged (&sounding, matched.empty() ? &sounding : &matched);

        if (matched.empty())
        {
            performance.rtLists.clearCollectedChord();
        }
        else
        {
            performance.rtLists.setCollectedChord (matched);
            performance.bendEnded = false;
        }

        performance.rtLists.setSoundingChord (sounding);
        performance.chordSounding = true;
    }

    ++performance.statusCount;
    ++performance.bendCount;
}

bool RealTimeVoices::endGlide (bool pedalDown, int velocity)
{
    if (collectingHome)
    {
        // Nothing collected yet: the reached chord is the home of the next target.
        if (! sounding.empty())
        {
            // Nothing collected: the sounding chord becomes the home; with the pedal up it is also
            // the target, so later keys add to it.
            copyInto (home, sounding);

            if (! pedalDown)
                copyInto (collected, home);

            setCollectingHome (false);
        }

        performance.bendEnded = true;
        return true;
    }

    if (! collected.empty())
    {
        // The target becomes the new home; the voices rest at its pitches.
        copyInto (home, collected);

        // With the pedal down the target is emptied so new keys collect the next one; with it up
        // the reached chord stays the target.
        if (pedalDown)
            collected.clear();

        // The voices are moved to the matched pitches first, then revoice fixes their count
        // against the new home.
        matchSoundingPitches (sounding, matched);
        revoice (velocity);
        performance.bendEnded = true;
        return true;
    }

    // A glide with nothing to glide to ends everything.
    for (auto& note : sounding)
    {
        // Invalid note numbers send no note-off, but their channel is still freed.
        if (isValidNoteNumber (note.noteNumber))
            output.noteOff (note.channel, note.noteNumber, 0);

        channels.release (note.channel);
    }

    sounding.clear();
    setCollectingHome (true);
    publish();
    // False tells the caller every note was ended and nothing remains to bend.
    return false;
}
