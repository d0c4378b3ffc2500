/*
 * Turns the host's pitch-bend parameter and chord-trigger switches into MIDI-style input once per
 * audio block. takeWheelChange compares the rounded parameter with the last position it saw and
 * records in parameterDrivesBend whether the parameter or the host's wheel steers the bend.
 * addTriggerNotes compares each switch with triggerState and writes a note-on or note-off for its
 * slot's trigger note into the block's buffer.
 */
#include "engine/playing/ParameterInput.h"

#include "engine/playing/BendGlide.h"

namespace
{
constexpr int releaseVelocity = 100;
}

ParameterInput::ParameterInput (Parameters& parameters)
    : params (parameters)
    , lastPosition (juce::roundToInt (parameters.pitchBend->get()))
{
}

int ParameterInput::wheelFromParameter (int p) noexcept
{
    int w = BendGlide::wheelCentre;

    // The negative half maps -8192..-1 onto 0..8192 ((-1 + 8192) * 8192 / 8191 = 8192), the
    // positive half maps 1..8191 onto 8192..16383 (8192 + 8190 * 8191 / 8190 = 16383); zero keeps
    // the centre.
    if (p < 0)
        w = (p + 8192) * 8192 / 8191;
    else if (p > 0)
        w = 8192 + (p - 1) * 8191 / 8190;

    return juce::jlimit (0, BendGlide::wheelMax, w);
}

std::optional<int> ParameterInput::takeWheelChange (bool guiDrivesBend)
{
    const int p = juce::roundToInt (params.pitchBend->get());

    if (p == lastPosition)
    {
        // Unmoved: the parameter drives the bend only while the on-screen wheel is held.
        parameterDrivesBend = guiDrivesBend;
        return std::nullopt;
    }

    lastPosition = p;
    parameterDrivesBend = true;
    return wheelFromParameter (p);
}

void ParameterInput::addTriggerNotes (const ChordTable& table, juce::MidiBuffer& midi, Zel::Midi::TextLog* log)
{
    for (size_t i = 0; i < triggerState.size(); ++i)
    {
        const bool on = params.chordTrigger[i]->get();

        if (on == triggerState[i])
            continue;

        // Recorded before the slot checks, so a switch on a missing slot or invalid note does not
        // fire later without being toggled again.
        triggerState[i] = on;

        if ((int) i >= table.getNumSlots())
            continue;

        const int t = table.getSlots()[i].triggerNote;

        if (t < 0 || t > 127)
            continue;

        // Played like a key on channel 1, dispatched with the host's events.
        const int velocity = on ? juce::jlimit (0, 127, params.triggerVelocity->get() - 1) : releaseVelocity;
        midi.addEvent (on ? juce::MidiMessage::noteOn (1, t, (juce::uint8) velocity)
                          : juce::MidiMessage::noteOff (1, t, (juce::uint8) velocity),
                       0);

        if (log != nullptr)
            log->addGuiNote (on, t, velocity);
    }
}
