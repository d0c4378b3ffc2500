/*
 * Builds short channel messages, or raw events cut to their status length, and appends them at the
 * writer's current time. append writes header and bytes straight onto the buffer's storage while
 * times rise, and uses addEvent for an earlier time. mergeInto reuses append to interleave two
 * buffers in one pass.
 */
#include "engine/playing/MidiOutputWriter.h"

namespace
{
constexpr juce::uint8 noteOffStatus = 0x80;
constexpr juce::uint8 noteOnStatus = 0x90;
constexpr juce::uint8 controllerStatus = 0xb0;
constexpr juce::uint8 pitchWheelStatus = 0xe0;
constexpr int maxBendValue = 16383;

/** The length of a message by its first byte, as juce::MidiBuffer::addEvent counts it. */
int lengthOfEvent (const juce::uint8* data, int maxBytes) noexcept
{
    const auto first = (unsigned int) data[0];

    // A system exclusive message runs to its 0xF7 inclusive, or to maxBytes if none comes; for
    // example, F0 7E F7 gives 3.
    if (first == 0xf0 || first == 0xf7)
    {
        int i = 1;

        while (i < maxBytes)
            if (data[i++] == 0xf7)
                break;

        return i;
    }

    if (first == 0xff)
    {
        // A lone 0xFF counts as one byte; otherwise the length is the value read after it, plus
        // two, plus the bytes that value took, capped at maxBytes.
        if (maxBytes == 1)
            return 1;

        const auto var = juce::MidiMessage::readVariableLengthValue (data + 1, maxBytes - 1);
        return juce::jmin (maxBytes, var.value + 2 + var.bytesUsed);
    }

    if (first >= 0x80)
        return juce::jmin (maxBytes, juce::MidiMessage::getMessageLengthFromFirstByte ((juce::uint8) first));

    // A leading data byte gives length 0, so append drops the event.
    return 0;
}
} // namespace

MidiOutputWriter::MidiOutputWriter (int reservedBytes)
{
    buffer.ensureSize ((size_t) reservedBytes);
}

void MidiOutputWriter::clear() noexcept
{
    buffer.clear();
    time = 0;
    lastTime = 0;
}

void MidiOutputWriter::noteOn (int channel, int noteNumber, int velocity)
{
    addShort (noteOnStatus, channel, noteNumber, velocity);
}

void MidiOutputWriter::noteOff (int channel, int noteNumber, int velocity)
{
    addShort (noteOffStatus, channel, noteNumber, velocity);
}

void MidiOutputWriter::controller (int channel, int number, int value)
{
    addShort (controllerStatus, channel, number, value);
}

void MidiOutputWriter::pitchBend (int channel, int value)
{
    const int v = juce::jlimit (0, maxBendValue, value);
    // The 14-bit value is sent low 7 bits first: 8192 becomes 0x00 then 0x40.
    addShort (pitchWheelStatus, channel, v & 0x7f, v >> 7);
}

void MidiOutputWriter::addShort (juce::uint8 status, int channel, int first, int second)
{
    const juce::uint8 bytes[] { (juce::uint8) (status | (juce::jlimit (1, 16, channel) - 1)),
                                (juce::uint8) (first & 0x7f),
                                (juce::uint8) (second & 0x7f) };
    append (buffer, lastTime, bytes, 3, time);
}

void MidiOutputWriter::add (const juce::uint8* data, int numBytes)
{
    if (data == nullptr || numBytes <= 0)
        return;

    append (buffer, lastTime, data, lengthOfEvent (data, numBytes), time);
}

void MidiOutputWriter::append (juce::MidiBuffer& target, int& lastTime, const juce::uint8* data, int numBytes, int time)
{
    // The event header stores the byte count in 16 bits.
    if (numBytes <= 0 || numBytes > 0xffff)
        return;

    // An earlier time than the last one appended needs addEvent's ordered insert. An empty buffer
    // always takes the fast path.
    if (! target.isEmpty() && time < lastTime)
    {
        target.addEvent (data, numBytes, time);
        return;
    }

    // In time order: straight to the end, without addEvent's search from the start.
    juce::uint8 header[sizeof (juce::int32) + sizeof (juce::uint16)];
    // A 32-bit sample position then a 16-bit byte count, the header layout MidiBuffer reads back.
    juce::writeUnaligned<juce::int32> (header, (juce::int32) time);
    juce::writeUnaligned<juce::uint16> (header + sizeof (juce::int32), (juce::uint16) numBytes);
    target.data.addArray (static_cast<const juce::uint8*> (header), (int) sizeof (header));
    target.data.addArray (data, numBytes);
    lastTime = time;
}

void MidiOutputWriter::mergeInto (juce::MidiBuffer& dest, juce::MidiBuffer& scratch) const
{
    // One pass over both buffers rather than one addEvent per event: addEvent
    // searches from the start, and a busy wheel makes hundreds of bends a block.
    if (buffer.isEmpty())
        return;

    scratch.clear();
    int scratchTime = 0;
    auto existing = dest.cbegin();

    for (const auto event : buffer)
    {
        // Events of dest at or before this position go first, so an equal-time event from here
        // lands after them.
        for (; existing != dest.cend() && (*existing).samplePosition <= event.samplePosition; ++existing)
        {
            const auto earlier = *existing;
            append (scratch, scratchTime, earlier.data, earlier.numBytes, earlier.samplePosition);
        }

        append (scratch, scratchTime, event.data, event.numBytes, event.samplePosition);
    }

    // The rest of dest follows in its own order.
    for (; existing != dest.cend(); ++existing)
    {
        const auto later = *existing;
        append (scratch, scratchTime, later.data, later.numBytes, later.samplePosition);
    }

    // clearQuick keeps dest's storage for the copy back.
    dest.data.clearQuick();
    dest.data.addArray (scratch.data.begin(), scratch.data.size());
}
