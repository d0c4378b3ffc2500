#pragma once

#include "engine/chords/ChordTable.h"
#include "engine/state/Parameters.h"
#include "foundation/midi/TextLog.h"

#include <juce_audio_basics/juce_audio_basics.h>

#include <array>
#include <optional>

/** The host parameters that play like MIDI input: "pbParam", the on-screen
    wheel's position, and the eight "chordTrigger" switches, which play their
    slots' trigger notes with "chordTriggerVelocity" - 1.

    Audio thread only; the parameter values are JUCE atomics.
*/
class ParameterInput
{
public:
    /** The parameters must outlive this object. */
    explicit ParameterInput (Parameters& params);

    /** The 14-bit wheel value (0..16383) when "pbParam" has moved since the
        last call, else nothing. Also decides whether the host's wheel is
        ignored in this block: when the parameter moved, or while the on-screen
        wheel is held (guiDrivesBend).
    */
    std::optional<int> takeWheelChange (bool guiDrivesBend);

    /** True in a block in which the parameter drives the bend (see takeWheelChange). */
    bool drivesBend() const noexcept { return parameterDrivesBend; }

    /** For each trigger switch that changed since the last call, a note-on (on)
        or note-off (off, velocity 100) of its slot's trigger note on channel 1,
        added to midi at sample position 0. Each is logged when log is given.
    */
    void addTriggerNotes (const ChordTable& table, juce::MidiBuffer& midi, Zel::Midi::TextLog* log);

    /** Takes every switch as off, so that a switch still on plays again later. */
    void forgetTriggers() noexcept { triggerState.fill (false); }

    /** The 14-bit wheel value of a "pbParam" position -8192..8191: -8192 gives 0,
        -1 and 1 the centre 8192, 8191 gives 16383.
    */
    static int wheelFromParameter (int position) noexcept;

private:
    Parameters& params;
    int lastPosition = 0;
    bool parameterDrivesBend = false;
    std::array<bool, Parameters::numChordTriggers> triggerState {};

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ParameterInput)
};
