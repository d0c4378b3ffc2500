#pragma once

#include "engine/chords/ChordNote.h"

/** The wheel-to-offsets glide: how a pitch-wheel value becomes each voice's
    pitch offset and the 14-bit bend that sounds it, and the state of the
    glide between wheel events (following the wheel, a no-return glide running,
    waiting for the wheel to come back to the centre, ended).

    At the wheel's centre every voice sounds its own resting pitch, at either end
    its partner in the target chord (the down target below the centre, the up
    target above it), and in between it glides in proportion.

    A plain class: no MIDI buffers, no atomics, no allocation. The chord engine
    owns one on the audio thread and is told through Listener what to sound.
*/
class BendGlide
{
public:
    static constexpr int wheelCentre = 8192;
    static constexpr int wheelMax = 16383;

    /** A no-return glide starts once the wheel is further than this from the centre. */
    static constexpr int returnPhaseDistance = 5000;

    /** In a no-return glide, moving the wheel back advances the glide by the
        wheel's movement divided by this (two thirds of it).
    */
    static constexpr float returnStepDivisor = 1.5f;

    /** A chord started unbent while the wheel was off-centre follows the wheel
        again once it is back above this (after a downward start) ...
    */
    static constexpr int resumeAboveAfterDownward = 8160;

    /** ... or below this (after an upward start). */
    static constexpr int resumeBelowAfterUpward = 8224;

    /** Closer than this to the centre, a chord started unbent follows the wheel at once. */
    static constexpr int centredDistance = 33;

    //==============================================================================
    /** One voice at one bend value. */
    struct VoiceBend
    {
        float offset; ///< semitones from the voice's key
        int value;    ///< 14-bit bend, 0..16383, centre 8192
    };

    /** The interval in semitones from the voice's key to its partner's sounding
        pitch, limited to -range..range.
    */
    static int targetOffset (const ChordNote& voice, const ChordNote& partner, int range) noexcept;

    /** The voice's offset in semitones at bend value `bend`: targetOffset at 0 and
        at 16383, restingOffset at the centre, in proportion in between.
    */
    static float offsetAt (int bend, float restingOffset, int targetOffset) noexcept;

    /** The 14-bit bend that sounds `offset` semitones with a bend range of `range`
        semitones: the inverse of the MPE decoding (8191 steps above the centre,
        8192 below), truncated towards zero and limited to 0..16383.
    */
    static int bendValueFor (float offset, int range) noexcept;

    /** Voice and partner at bend value `bend` with a bend range of `range`
        semitones (at least 1). The voice's resting offset is its own offset,
        limited to the range.
    */
    static VoiceBend bendVoice (int bend, const ChordNote& voice, const ChordNote& partner, int range) noexcept;

    //==============================================================================
    /** What the glide asks of its owner while it handles the wheel. */
    class Listener
    {
    public:
        virtual ~Listener() = default;

        /** Sound every voice at this bend value (0..16383). */
        virtual void applyBend (int bendValue) = 0;

        /** A no-return glide reached the end of the wheel's range. The owner
            usually calls stop(); the glide has already applied the final bend.
        */
        virtual void glideReachedEnd() = 0;
    };

    /** The value of the last pitch-wheel event, limited to 0..16383. */
    void setWheel (int value) noexcept;
    int getWheel() const noexcept { return wheel; }

    /** Handles the wheel value set last: follows it, runs a no-return glide
        (when noReturnBend is on and a chord sounds) or waits for it to come
        back near the centre.
    */
    void follow (bool noReturnBend, bool chordSounding, Listener& listener);

    /** Back to following the wheel with no no-return glide running. */
    void resetFollowing() noexcept;

    /** The end of a glide: neither following the wheel nor waiting for it. */
    void stop() noexcept;

    /** A chord has started unbent: it follows the wheel at once when the wheel
        is at the centre, else it waits until the wheel comes back.
    */
    void startUnbent() noexcept;

    bool isFollowing() const noexcept { return followWheel; }
    bool isReturning() const noexcept { return returnPhase; }
    bool isSuspended() const noexcept { return bendSuspended; }

private:
    void followReturnPhase (Listener& listener);

    int lastWheel = wheelCentre;
    int wheel = wheelCentre;
    int returnPosition = 0;
    bool bendSuspended = false;
    bool returnPhase = false;
    bool returnDown = false;
    bool followWheel = false;
};
