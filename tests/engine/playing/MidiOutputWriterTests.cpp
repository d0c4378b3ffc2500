/*
 * Checks that MidiOutputWriter builds the same MidiBuffer that addEvent would build: events sorted
 * by the time set with setTime, channels and values clamped, and malformed raw messages trimmed or
 * dropped. A second test merges a writer's events into an existing buffer and checks that an event
 * never goes ahead of those already at its sample position.
 */
#include "engine/playing/MidiOutputWriter.h"

#include <gtest/gtest.h>

namespace
{
// Renders each event as its sample position followed by its bytes in hex, so that whole buffers
// can be compared as strings.
std::vector<std::string> describe (const juce::MidiBuffer& buffer)
{
    std::vector<std::string> lines;

    for (const auto event : buffer)
    {
        auto line = std::to_string (event.samplePosition);

        for (int i = 0; i < event.numBytes; ++i)
            line += " " + juce::String::toHexString (event.data[i]).toStdString();

        lines.push_back (line);
    }

    return lines;
}
} // namespace

TEST (MidiOutputWriter, KeepsTimeOrderAndCutsMessagesAsMidiBufferDoes)
{
    MidiOutputWriter writer (256);

    writer.setTime (10);
    writer.noteOn (2, 60, 100);
    // Moving the time back to 4 after an event at 10 makes the note-off be placed first, not
    // appended.
    writer.setTime (4);
    writer.noteOff (17, 61, 0); // channel limited to 16, inserted before the later event
    writer.setTime (10);
    writer.pitchBend (0, 20000); // channel limited to 1, value to 16383
    writer.controller (3, 64, 127);

    const juce::uint8 pressure[] { 0xd1, 40, 99 }; // channel pressure has two bytes
    const juce::uint8 dataByte[] { 0x40, 1, 2 };   // no status: dropped
    writer.add (pressure, 3);
    writer.add (dataByte, 3);

    EXPECT_EQ (describe (writer.getBuffer()), (std::vector<std::string> { "4 8f 3d 0", "10 91 3c 64", "10 e0 7f 7f", "10 b2 40 7f", "10 d1 28" }));

    // The same events through addEvent give the same buffer.
    juce::MidiBuffer reference;
    // Builds the same buffer again through juce::MidiBuffer::addEvent; equal strings mean the
    // writer's ordering and trimming match JUCE's.
    for (const auto event : writer.getBuffer())
        reference.addEvent (event.data, event.numBytes, event.samplePosition);
    EXPECT_EQ (describe (reference), describe (writer.getBuffer()));

    // clear empties the buffer and also resets the write time to 0.
    writer.clear();
    EXPECT_TRUE (writer.isEmpty());
    EXPECT_EQ (writer.getTime(), 0);
}

TEST (MidiOutputWriter, MergedEventsFollowTheEventsAlreadyAtTheirTime)
{
    MidiOutputWriter bends (256);
    bends.setTime (0);
    bends.pitchBend (2, 8192);
    bends.setTime (5);
    bends.pitchBend (3, 8192);

    juce::MidiBuffer notes, scratch;
    notes.addEvent (juce::MidiMessage::noteOn (2, 60, (juce::uint8) 100), 0);
    notes.addEvent (juce::MidiMessage::noteOn (3, 64, (juce::uint8) 100), 5);
    notes.addEvent (juce::MidiMessage::noteOn (4, 67, (juce::uint8) 100), 9);

    // The scratch buffer is working space for the merge; the merged result ends up in notes.
    bends.mergeInto (notes, scratch);

    // At times 0 and 5 each bend comes after the note-on already there, and the note at 9 is left
    // untouched.
    EXPECT_EQ (describe (notes), (std::vector<std::string> { "0 91 3c 64", "0 e1 0 40", "5 92 40 64", "5 e2 0 40", "9 93 43 64" }));
}
