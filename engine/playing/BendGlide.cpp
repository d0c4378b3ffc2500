/*
 * Maps the pitch wheel to per-voice offsets and 14-bit bends, and runs the glide state machine
 * that decides, per wheel event, which bend value the owner sounds. The static functions
 * interpolate linearly between a voice's resting offset at 8192 and its partner's interval at 0 or
 * 16383, and turn offsets back into bend values. follow() reads the value stored by setWheel and
 * answers through the Listener. followWheel, bendSuspended, returnPhase and returnDown select the
 * state: following, waiting for the wheel near the centre, or a no-return glide tracked by
 * returnPosition.
 */
#include "engine/playing/BendGlide.h"

#include <juce_core/juce_core.h>

int BendGlide::targetOffset (const ChordNote& voice, const ChordNote& partner, int range) noexcept
{
    // Example: voice key 60, partner key 63 with offset 0, range 2: the interval 3 is limited to
    // 2.
    return juce::jlimit (-range, range, partner.noteNumber + partner.offset - voice.noteNumber);
}

float BendGlide::offsetAt (int bend, float restingOffset, int targetOffset) noexcept
{
    const auto h = (float) targetOffset;

    // Two linear halves meeting at the resting offset. Example: resting 0, target 4, bend 4096: (0
    // - 4) * 4096 / 8192 + 4 = 2.
    if (bend < wheelCentre)
        return (restingOffset - h) * (float) bend / (float) wheelCentre + h;

    return (h - restingOffset) * (float) (bend - wheelCentre) / (float) (wheelMax - wheelCentre) + restingOffset;
}

int BendGlide::bendValueFor (float offset, int range) noexcept
{
    const auto r = (float) range;
    // Example with range 2: offset 1 gives 8191 / 2 + 8192 = 12287.5, truncated to 12287; offset
    // -1 gives 1 * 8192 / 2 = 4096; offset 0 takes the lower branch and gives 8192.
    const auto value = offset > 0.0f ? (int) (offset * (float) (wheelMax - wheelCentre) / r + (float) wheelCentre)
                                     : (int) ((offset + r) * (float) wheelCentre / r);
    return juce::jlimit (0, wheelMax, value);
}

BendGlide::VoiceBend BendGlide::bendVoice (int bend, const ChordNote& voice, const ChordNote& partner, int range) noexcept
{
    // Resting offsets beyond the range (doubled voices, a reached glide) must
    // not push the sent value out of 0..16383.
    const auto resting = (float) juce::jlimit (-range, range, voice.offset);
    const auto offset = offsetAt (bend, resting, targetOffset (voice, partner, range));
    return { offset, bendValueFor (offset, range) };
}

//==============================================================================
void BendGlide::setWheel (int value) noexcept
{
    wheel = juce::jlimit (0, wheelMax, value);
}

void BendGlide::resetFollowing() noexcept
{
    followWheel = true;
    returnPhase = false;
}

void BendGlide::stop() noexcept
{
    // returnPhase is left as it is; with followWheel and bendSuspended both false, follow() does
    // nothing until resetFollowing or startUnbent.
    followWheel = false;
    bendSuspended = false;
}

void BendGlide::startUnbent() noexcept
{
    // Within 32 of 8192, that is 8160 to 8224, counts as centred.
    if (std::abs (wheel - wheelCentre) < centredDistance)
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

void BendGlide::follow (bool noReturnBend, bool chordSounding, Listener& listener)
{
    if (followWheel)
    {
        if (! noReturnBend || ! chordSounding)
        {
            // A wheel followed plainly leaves any no-return glide behind: one
            // started later (the switch turned on again) counts from here.
            returnPhase = false;
            lastWheel = wheel;
            listener.applyBend (wheel);
            return;
        }

        if (! returnPhase)
        {
            listener.applyBend (wheel);

            // Beyond 5000 from the centre (below 3192 or above 13192) the glide enters its
            // no-return phase, recording where and on which side.
            if (std::abs (wheel - wheelCentre) > returnPhaseDistance)
            {
                returnPhase = true;
                returnPosition = wheel;
                returnDown = wheel < wheelCentre;
            }
        }
        else
        {
            followReturnPhase (listener);
        }

        // Kept so the next return-phase step measures only the movement since this event.
        lastWheel = wheel;
    }

    // A suspended chord resumes at the centre bend, not at the wheel value; the following wheel
    // event then moves it.
    if (! followWheel && bendSuspended && ((returnDown && wheel > resumeAboveAfterDownward) || (! returnDown && wheel < resumeBelowAfterUpward)))
    {
        followWheel = true;
        bendSuspended = false;
        listener.applyBend (wheelCentre);
    }
}

void BendGlide::followReturnPhase (Listener& listener)
{
    const int p = returnPosition;

    // At p or further out the glide simply follows the wheel.
    if (! ((returnDown && wheel > p) || (! returnDown && wheel < p)))
    {
        listener.applyBend (wheel);

        if (wheel == 0 || wheel == wheelMax)
            listener.glideReachedEnd();

        returnPosition = wheel;
        return;
    }

    // Moved back towards the centre: the glide still moves onwards.
    const auto step = (int) ((float) std::abs (lastWheel - wheel) / returnStepDivisor);
    // Example: downward glide at p 3000, wheel moving from 3000 to 3600: step 600 / 1.5 = 400,
    // next 2600, still heading towards 0.
    const int next = returnDown ? p - step : p + step;

    // Only a downward glide can pass 0; an upward one is capped at 16383 below.
    if (next < 0)
    {
        listener.applyBend (0);
        listener.glideReachedEnd();
        returnPosition = 0;
        return;
    }

    const int limited = juce::jmin (next, wheelMax);
    listener.applyBend (limited);

    if (limited == 0 || limited == wheelMax)
        listener.glideReachedEnd();

    returnPosition = limited;
}
