#pragma once

#include <juce_audio_basics/juce_audio_basics.h>

/** Writes MIDI into a juce::MidiBuffer in time order, every message stamped
    with the writer's current time: the one place where the engine and the
    router build MIDI bytes (notes, controllers, per-channel pitch bends).

    Events that come in time order go straight to the end of the buffer, which
    keeps a busy block linear; an earlier one is inserted after the events
    already at its time, as juce::MidiBuffer::addEvent does. Messages are cut to
    the length their status byte gives, as addEvent cuts them.

    Audio thread, one owner: nothing allocates while the buffer has room.
*/
class MidiOutputWriter
{
public:
    /** Room for a busy block's output. */
    static constexpr int defaultReservedBytes = 15008;

    explicit MidiOutputWriter (int reservedBytes = defaultReservedBytes);

    /** Empties the buffer (keeping its storage) and sets the time to 0. */
    void clear() noexcept;

    /** Sample position given to every message written from now on. */
    void setTime (int samplePosition) noexcept { time = samplePosition; }
    int getTime() const noexcept { return time; }

    /** Channel messages. Channels are limited to 1..16; note numbers,
        velocities and controller values keep their low 7 bits.
    */
    void noteOn (int channel, int noteNumber, int velocity);
    void noteOff (int channel, int noteNumber, int velocity);
    void controller (int channel, int number, int value);

    /** A pitch-wheel message; value is the 14-bit bend, limited to 0..16383. */
    void pitchBend (int channel, int value);

    /** An event as it came, at the current time. */
    void add (const juce::uint8* data, int numBytes);
    void add (const juce::MidiMessage& message) { add (message.getRawData(), message.getRawDataSize()); }

    juce::MidiBuffer& getBuffer() noexcept { return buffer; }
    const juce::MidiBuffer& getBuffer() const noexcept { return buffer; }
    bool isEmpty() const noexcept { return buffer.isEmpty(); }

    /** Adds every event written here to dest, each after the events that dest
        already holds at its sample position (so same-time events keep the
        order in which the buffers are merged). scratch receives the merged
        events on the way; give it room for both buffers to stay allocation-free.
    */
    void mergeInto (juce::MidiBuffer& dest, juce::MidiBuffer& scratch) const;

private:
    void addShort (juce::uint8 status, int channel, int first, int second);

    /** Appends to target at time, tracking its last time in lastTime. */
    static void append (juce::MidiBuffer& target, int& lastTime, const juce::uint8* data, int numBytes, int time);

    juce::MidiBuffer buffer;
    int time = 0;
    int lastTime = 0;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MidiOutputWriter)
};
